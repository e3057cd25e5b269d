/*
 * Keeps one program-wide list of animatable component properties: registration adds to it through
 * a checked insert, and lookups scan it by qualified name.
 */
#include "engine/anim/AnimatedProperty.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace engine {
namespace {

// Stable addresses: clips keep pointers to the properties they animate.
std::vector<std::unique_ptr<AnimatedProperty>>& Properties() {
    // Created on the first call, so properties can be registered from static initialisers whatever
    // order those run in.
    static std::vector<std::unique_ptr<AnimatedProperty>> properties;
    return properties;
}

}  // namespace

const AnimatedProperty& AnimatedProperty::Add(AnimatedProperty property) {
    if (property.channels < 1 || property.channels > 4)
        throw std::invalid_argument("animated property " + property.QualifiedName() +
                                    " needs 1 to 4 channels");
    const std::string qualified = property.QualifiedName();
    // A repeated name is assigned into the existing object, not a new one, so pointers already
    // held by clip tracks stay valid and see the new accessors.
    for (auto& p : Properties())
        if (p->QualifiedName() == qualified) {
            *p = std::move(property);
            return *p;
        }
    Properties().push_back(std::make_unique<AnimatedProperty>(std::move(property)));
    return *Properties().back();
}

const AnimatedProperty* AnimatedProperty::Find(const std::string& qualifiedName) {
    for (const auto& p : Properties())
        if (p->QualifiedName() == qualifiedName) return p.get();
    return nullptr;
}

std::vector<std::string> AnimatedProperty::Names() {
    std::vector<std::string> names;
    for (const auto& p : Properties())
        names.push_back(p->QualifiedName());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine

#include "game/TrackDataRules.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/data/DataRules.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Collider.h"
#include "game/DataReport.h"
#include "game/Mechanics/FinishMultiplier/Multiplier.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Gates/GateSetup.h"
#include "game/Mechanics/Gates/Operation.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/Person.h"

using Custom::Scripts::Mechanics::Gates::Operation;

namespace {

// What a gate's value may be, by operation. The division of a Divide gate has no guard, and a value below 1
// makes no sense as a share to keep; past the upper bounds a gate asks for more riders than any scooter
// holds (a multiply by two billion once hung the game).
struct AmountRange {
    int32_t min, max;
};
AmountRange RangeOf(Operation op) {
    switch (op) {
        case Operation::Plus:
        case Operation::Minus:
            return {0, 100};
        case Operation::Multiply:
            return {0, 10};
        case Operation::Divide:
            return {1, 10};
    }
    return {0, 0};
}

void CheckGateSetup(const engine::FileObject& at, const Custom::Scripts::Mechanics::Gates::GateSetup& gate,
                    DataReport& r) {
    for (const char* side : {"_left", "_right"}) {
        const std::string op = std::string(side) + "Operation", amount = std::string(side) + "Amount";
        const int32_t value = DescribedValue<int32_t>(gate, amount.c_str());
        const Operation operation = DescribedValue<Operation>(gate, op.c_str());
        const AmountRange range = RangeOf(operation);
        if (operation == Operation::Divide && value < 1)
            r.Field(at, gate, amount,
                    "a Divide entrance needs a value of at least 1, not " + std::to_string(value));
        else if (value < range.min || value > range.max)
            r.Field(at, gate, amount,
                    std::string("a ") + ToString(operation) + " entrance takes a value from " +
                        std::to_string(range.min) + " to " + std::to_string(range.max) + ", not " +
                        std::to_string(value));
    }
}

// The router finds these components on a tagged collider's object or above it, and trusts they are there.
template <class T>
void CheckTagged(const engine::FileObject& at, const std::string& tag, const char* tagged,
                 const char* component, DataReport& r) {
    if (tag != tagged) return;
    // Inactive objects count too, so a component on an object that is switched off at load is not
    // reported as absent.
    if (!at.object->GetComponentInParent<T>(/*includeInactive=*/true))
        r.Object(at, std::string("a collider tagged \"") + tagged + "\" needs " +
                         (std::string("AEIOU").find(component[0]) != std::string::npos ? "an " : "a ") +
                         component + " on its object or above it");
}

}  // namespace

void CheckTrackData(const engine::LoadedFile& file, engine::ErrorSink& errors) {
    const int rig = engine::ProjectSettings::Current().LayerIndex("Rig");
    DataReport r(file, errors);
    for (const engine::FileObject& at : engine::FileObjects(file)) {
        // Gates come before the collider test below, because that test skips the rest for an
        // object with no collider.
        for (const auto* gate : at.object->GetComponents<Custom::Scripts::Mechanics::Gates::GateSetup>())
            CheckGateSetup(at, *gate, r);
        // Ragdoll bones never reach the router, whatever they are tagged.
        if (!at.object->GetComponent<engine::Collider>() || at.object->Layer() == rig) continue;
        const std::string& tag = at.object->Tag();
        // The four tags differ, so at most one of these calls gets past its tag test.
        CheckTagged<Custom::Scripts::Mechanics::Person>(at, tag, "PersonHitbox", "Person", r);
        CheckTagged<Custom::Scripts::Mechanics::Obstacle>(at, tag, "Obstacle", "Obstacle", r);
        CheckTagged<Custom::Scripts::Mechanics::Gates::GateEntrance>(at, tag, "Gate", "GateEntrance", r);
        CheckTagged<Custom::Scripts::Mechanics::FinishMultiplier::Multiplier>(at, tag, "Multiplier",
                                                                              "Multiplier", r);
    }
}

void RegisterTrackDataRules() {
    // A static local is initialised once, so later calls skip the Add and the rule is not
    // registered twice.
    static const bool registered = [] {
        engine::DataRules::Add(CheckTrackData);
        return true;
    }();
    (void)registered;
}

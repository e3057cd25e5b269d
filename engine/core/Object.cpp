/*
 * Gives each live Object a slot in one shared table and turns an index and generation pair back
 * into a pointer. Construction takes the most recently freed slot or appends one; destruction
 * bumps the slot's generation, so handles taken earlier stop resolving. FailEmpty builds the error
 * for a reference that resolves to nothing.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

// Slot 0 is never used, so a zero index is the empty handle.
struct HandleTable {
    std::vector<Slot> slots = std::vector<Slot>(1);
    uint32_t firstFree = 0;
    size_t live = 0;
};

// Built on first use, so an Object constructed during static initialisation finds it ready, and it
// outlives that object.
HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& t = Table();
    if (t.firstFree) {
        _handleIndex = t.firstFree;
        t.firstFree = t.slots[_handleIndex].nextFree;
    } else {
        _handleIndex = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    // Taken only after emplace_back, which may move the slots.
    Slot& s = t.slots[_handleIndex];
    s.object = this;
    _handleGeneration = s.generation;
    ++t.live;
}

Object::~Object() {
    HandleTable& t = Table();
    Slot& s = t.slots[_handleIndex];
    s.object = nullptr;
    // A slot freed at generation 1 goes to 2, so an old handle with generation 1 no longer
    // matches, even after reuse.
    ++s.generation;
    s.nextFree = t.firstFree;
    t.firstFree = _handleIndex;
    --t.live;
}

Object* Object::Resolve(uint32_t index, uint32_t generation) {
    const HandleTable& t = Table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

size_t Object::LiveCount() {
    return Table().live;
}

void RefBase::FailEmpty(const char* typeName) const {
    std::string where = _origin ? _origin->component + "." + _origin->field : std::string("a reference");
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeName, nullptr, nullptr, &status),
                                                     std::free);
    const std::string type = status == 0 && demangled ? demangled.get() : typeName;
    throw FatalError("missing reference: " + where + " (" + type + ") is empty or its target was destroyed");
}

}  // namespace engine

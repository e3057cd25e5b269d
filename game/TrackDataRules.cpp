#include "game/TrackDataRules.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/data/DataRules.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/LoadedFile.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Collider.h"
#include "game/Gameplay/Scooter.h"
#include "game/Gameplay/StandUsageToSize.h"
#include "game/Mechanics/FinishMultiplier/Multiplier.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Gates/GateSetup.h"
#include "game/Mechanics/Gates/Operation.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/StandUsage.h"

using Custom::Scripts::Mechanics::StandUsage;
using Custom::Scripts::Mechanics::Gates::Operation;
using Game::Scripts::Gameplay::StandUsageToSize;

namespace {

// One object of the file, named as the loader names it: its id path through template instances.
struct Located {
    engine::SceneObject* object;
    std::string where;
};

void Collect(const engine::IdScope& scope, const std::string& prefix, std::vector<Located>& out,
             std::unordered_set<const engine::SceneObject*>& seen) {
    for (const auto& e : scope.entries) {
        const std::string id = prefix.empty() ? std::to_string(e.id) : prefix + "/" + std::to_string(e.id);
        // An instance's root may be listed again inside the instance: report it once, under the outer id.
        if (engine::SceneObject* o = e.object.Get(); o && seen.insert(o).second) out.push_back({o, id});
        if (e.instance) Collect(*e.instance, id, out, seen);
    }
}

// The value of a described field, read as the loader wrote it.
template <class V>
const V& Described(const engine::Component& c, const char* field) {
    return *static_cast<const V*>(c.Type().FindField(field)->access(const_cast<engine::Component*>(&c)));
}

class Reporter {
public:
    Reporter(const engine::LoadedFile& file, engine::ErrorSink& errors) : _file(file), _errors(errors) {}

    void Add(const Located& at, const engine::Component& c, const std::string& field,
             const std::string& what) {
        _errors.Add(_file.displayName + ": object " + at.where + " \"" + at.object->Name() +
                    "\": component " + c.TypeName() + ": field " + field + ": " + what);
    }
    void AddObject(const Located& at, const std::string& what) {
        _errors.Add(_file.displayName + ": object " + at.where + " \"" + at.object->Name() + "\": " + what);
    }

private:
    const engine::LoadedFile& _file;
    engine::ErrorSink& _errors;
};

void CheckGateSetup(const Located& at, const Custom::Scripts::Mechanics::Gates::GateSetup& gate,
                    Reporter& r) {
    for (const char* side : {"_left", "_right"}) {
        const std::string op = std::string(side) + "Operation", amount = std::string(side) + "Amount";
        if (Described<Operation>(gate, op.c_str()) == Operation::Divide &&
            Described<int32_t>(gate, amount.c_str()) == 0)
            r.Add(at, gate, amount, "a Divide entrance needs a value other than 0");
    }
}

void CheckScooter(const Located& at, const Game::Scripts::Gameplay::Scooter& scooter, Reporter& r) {
    const auto& table = Described<std::vector<StandUsageToSize>>(scooter, "_standsSetup");
    for (const auto& [usage, name] : engine::EnumNames<StandUsage>::names) {
        // The last row for a layer is the one play uses.
        const StandUsageToSize* row = nullptr;
        for (const StandUsageToSize& entry : table)
            if (entry.StandUsage == usage) row = &entry;
        if (!row)
            r.Add(at, scooter, "_standsSetup", std::string("no size for the stand layer ") + name);
        else if (row->Size < 1)
            r.Add(at, scooter, "_standsSetup",
                  std::string("size ") + std::to_string(row->Size) + " for the stand layer " + name +
                      " (at least 1)");
    }
}

// The router finds these components on a tagged collider's object or above it, and trusts they are there.
template <class T>
void CheckTagged(const Located& at, const std::string& tag, const char* tagged, const char* component,
                 Reporter& r) {
    if (tag != tagged) return;
    if (!at.object->GetComponentInParent<T>(/*includeInactive=*/true))
        r.AddObject(at, std::string("a collider tagged \"") + tagged + "\" needs a " + component +
                            " on its object or above it");
}

}  // namespace

void CheckTrackData(const engine::LoadedFile& file, engine::ErrorSink& errors) {
    std::vector<Located> objects;
    std::unordered_set<const engine::SceneObject*> seen;
    Collect(file.ids, "", objects, seen);
    const int rig = engine::ProjectSettings::Current().LayerIndex("Rig");
    Reporter r(file, errors);
    for (const Located& at : objects) {
        for (const auto* gate : at.object->GetComponents<Custom::Scripts::Mechanics::Gates::GateSetup>())
            CheckGateSetup(at, *gate, r);
        for (const auto* scooter : at.object->GetComponents<Game::Scripts::Gameplay::Scooter>())
            CheckScooter(at, *scooter, r);
        // Ragdoll bones never reach the router, whatever they are tagged.
        if (!at.object->GetComponent<engine::Collider>() || at.object->Layer() == rig) continue;
        const std::string& tag = at.object->Tag();
        CheckTagged<Custom::Scripts::Mechanics::Person>(at, tag, "PersonHitbox", "Person", r);
        CheckTagged<Custom::Scripts::Mechanics::Obstacle>(at, tag, "Obstacle", "Obstacle", r);
        CheckTagged<Custom::Scripts::Mechanics::Gates::GateEntrance>(at, tag, "Gate", "GateEntrance", r);
        CheckTagged<Custom::Scripts::Mechanics::FinishMultiplier::Multiplier>(at, tag, "Multiplier",
                                                                              "Multiplier", r);
    }
}

void RegisterTrackDataRules() {
    static const bool registered = [] {
        engine::DataRules::Add(CheckTrackData);
        return true;
    }();
    (void)registered;
}

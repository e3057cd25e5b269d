#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace Custom::Scripts::Mechanics {

class StandPosition;

/// A person: waiting on the track, riding the scooter on a slot or a hang point, or thrown off it.
/// This holds the part the level end relies on: the slot binding, the ragdoll-on-slot mark and leaving
/// the scooter.
class Person : public engine::Component {
public:
    /// True for a rider turned ragdoll that is still held on its slot (and so still counted).
    bool IsInfinitelyRagdolled() const { return _isInfinitelyRagdoll; }
    /// The slot this person was seated on; kept after it leaves.
    const engine::Ref<StandPosition>& GetStandPosition() const { return _standPosition; }

    /// Binds the person to `standPosition` and seats it there.
    void SetInitStandPosition(engine::Ref<StandPosition> standPosition);
    /// Leaves the scooter into `droppedPeopleContainer`: the slot is freed and the person is re-parented
    /// keeping its world pose.
    void FlyAway(engine::Node& droppedPeopleContainer);

private:
    bool _isInfinitelyRagdoll = false;
    engine::Ref<StandPosition> _standPosition;
};

}  // namespace Custom::Scripts::Mechanics

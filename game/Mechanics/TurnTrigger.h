#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Custom::Scripts::Mechanics {

/// A marker on the track that can point to the next marker along it.
class TurnTrigger : public engine::Component {
public:
    /// The next marker in the chain, or empty for the last one and before linking.
    const engine::Ref<TurnTrigger>& NextTrigger() const { return _nextTrigger; }
    /// Links the next marker.
    void SetNextTrigger(TurnTrigger* nextTrigger) { _nextTrigger = nextTrigger; }

private:
    engine::Ref<TurnTrigger> _nextTrigger;
};

}  // namespace Custom::Scripts::Mechanics

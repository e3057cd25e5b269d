#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/Pointer.h"
#include "game/UIState.h"

namespace engine {
class Scene;
}
class Level;
namespace Custom::Scripts::Mechanics {
class Obstacle;
class PeopleHolder;
class Person;
class ScooterCollisionTracker;
namespace Gates {
class GateEntrance;
}
}  // namespace Custom::Scripts::Mechanics
namespace Custom::Scripts::Player {
class ScooterMovement;
}

/// The built-in player of --autoplay: it reads the level in play and moves the one pointer as a finger would,
/// so the game cannot tell it from a person. It taps the start button, drags the scooter toward waiting
/// people and the better side of each gate pair, away from obstacles, and taps "ContinueButton" on the end
/// screens.
class AutoPlayer {
public:
    /// Where the player wants the scooter, and why, for the trace and the tests.
    struct Plan {
        float targetX = 0.0f;  ///< world x the scooter is steered to
        std::string reason;    ///< "gate", "person", "avoid" or "hold"
    };

    /// This frame's pointer for `scene`: called after the frame's pointer edges were cleared.
    void Update(engine::Scene& scene, engine::PointerState& pointer);

    /// The decision of the last steering frame.
    const Plan& LastPlan() const { return _plan; }

    /// What the player looks at in the level in play, gathered from the scene.
    struct Track {
        engine::Ref<Custom::Scripts::Player::ScooterMovement> movement;
        engine::Ref<Custom::Scripts::Mechanics::PeopleHolder> holder;
        engine::Ref<Custom::Scripts::Mechanics::ScooterCollisionTracker> sensor;
        std::vector<engine::Ref<Custom::Scripts::Mechanics::Gates::GateEntrance>> gates;
        std::vector<engine::Ref<Custom::Scripts::Mechanics::Obstacle>> obstacles;
        std::vector<engine::Ref<Custom::Scripts::Mechanics::Person>> people;
    };

    /// What a lane across the road is worth: the weights trade riders won or lost at gates, obstacles and
    /// people waiting against the cost of steering at all. Penalties and costs are subtracted, worths added.
    struct LaneScoring {
        /// World units between two candidate lanes.
        float laneStep = 0.25f;
        /// Cost per unit away from the scooter's lane: don't weave for nothing.
        float weavePerUnit = 0.5f;
        /// A lane through an obstacle that ends the run.
        float fatalPenalty = 1000.0f;
        /// A lane through any other obstacle.
        float obstaclePenalty = 40.0f;
        /// Clearance kept beside an obstacle, on top of the scooter's half width.
        float obstacleMargin = 0.25f;
        /// Per rider a gate adds (or, negative, takes).
        float riderWorth = 20.0f;
        /// Share of an opening's width the sensor keeps in from its sides.
        float openingInset = 0.4f;
        /// A person straight ahead at the scooter.
        float personWorth = 8.0f;
        /// How far beyond the scooter's half width a person is still met.
        float personReach = 0.4f;
        /// Multiple of the look-ahead at which a person would be worth nothing.
        float personFade = 1.5f;
        /// Weight of a person met dead centre; one at the edge of reach weighs 1 less.
        float personCentring = 1.5f;
        /// How much a later lane must beat the best so far by (ties keep the earlier lane).
        float tieMargin = 1e-3f;
    };

    /// Chooses where to steer in the level in play; empty when no scooter is steerable.
    static std::optional<Plan> Choose(engine::Scene& scene);
    /// The same choice on a track gathered earlier (what has gone or is hidden since is left out).
    static std::optional<Plan> ChooseOn(const Track& track);
    /// Gathers the scooter and the track's elements.
    static Track Gather(engine::Scene& scene);

private:
    void Tap(engine::Vec2 at, engine::PointerState& pointer);
    void Steer(engine::Scene& scene, engine::PointerState& pointer);

    Plan _plan;
    bool _releaseNext = false;  // a tap lifts the finger on the following frame
    int _waitFrames = 30;       // frames before the next tap: the first lets the start screen be seen
    bool _dragging = false;
    Track _track;
    const Level* _trackLevel = nullptr;
    int _framesToGather = 0;
    UIState _lastState = UIState::Start;
};

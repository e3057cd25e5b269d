#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/Core/AllAtOnceDisposer.h"
#include "game/Mechanics/PeopleHolder.h"

/// The root of every level template: reports the scooter's progress to the progress bar and turns the
/// finish (or a fatal hit) into the next state, counting the riders that made it.
class Level : public engine::Component {
public:
    /// Riders counted when the scooter crossed the finish line.
    int32_t Multipliers() const { return _multipliers; }
    /// How many times the game's coins per rider this level pays: more than 1 on a bonus level.
    int32_t AwardFactor() const { return _awardFactor; }
    /// The level's own name for its title (the bonus level's), or empty: the title shows its number.
    const std::string& Title() const { return _title; }
    /// Ends the run: a loss, or a finish that counts the riders left.
    void FinishLevel(bool win);

    /// Takes the scooter's starting position.
    void OnStart() override;
    /// Sends the progress fraction to the progress bar.
    void OnUpdate() override;
    /// Releases its subscriptions.
    void OnDestroy() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<Level>& f);

private:
    engine::Ref<Custom::Scripts::Mechanics::PeopleHolder> _peopleHolder;
    engine::Ref<engine::Node> _finishLine;
    Custom::Scripts::Core::AllAtOnceDisposer _trash;
    float _initScooterZ = 0;
    int32_t _multipliers = 0;
    int32_t _awardFactor = 1;
    std::string _title;
};

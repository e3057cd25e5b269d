#include "game/Level.h"

#include "game/Player/ScooterMovement.h"
#include "game/UIManager.h"
#include "game/UIProgress.h"

using Custom::Scripts::Player::ScooterMovement;

void Level::Describe(engine::Fields<Level>& f) {
    f.RequiredField("_peopleHolder", &Level::_peopleHolder);
    f.RequiredField("_finishLine", &Level::_finishLine);
    f.Field("_awardFactor", &Level::_awardFactor);
    f.Field("_title", &Level::_title);
}

void Level::OnStart() {
    _initScooterZ = ScooterMovement::Instance->GetNode().Position().z;
}

void Level::OnUpdate() {
    const float scooterZ = ScooterMovement::Instance->GetNode().Position().z;
    // Not clamped: the bar is told when the scooter rolls on past the line.
    const float fraction = (scooterZ - _initScooterZ) / (_finishLine->Position().z - _initScooterZ);
    UIProgress::Instance->UpdateProg(fraction);
}

void Level::OnDestroy() {
    _trash.Dispose();
}

void Level::FinishLevel(bool win) {
    if (!win) {
        UIManager::Instance->ChangeState(UIState::Lose);
        return;
    }
    // Ragdolls still pinned to a slot do not count: they are sent off before the count.
    _peopleHolder->DropAllRagdolls();
    const int standing = _peopleHolder->CountAllStandingPeople();
    const int hanging = _peopleHolder->CountHangingPeople();
    _multipliers = standing + hanging;
    UIManager::Instance->ChangeState(_multipliers != 0 ? UIState::RewardCount : UIState::Finish);
}

/*
 * Makes the game's component types known to the engine, then adds the game's data checks. Each
 * type is paired with a text name in the engine's registry, and those names leave out the
 * namespaces. The calls at the end add data rules; the game and effect rules find components by
 * C++ type and read their private fields by name, so a renamed field has to be renamed in the
 * rules as well.
 */
#include "game/GameComponents.h"

#include "engine/core/Reflect.h"
#include "game/Animations/FollowOnZAxis.h"
#include "game/Animations/MainPersonIkHandler.h"
#include "game/AppManager.h"
#include "game/CameraMovement.h"
#include "game/Core/CameraSettings.h"
#include "game/Core/PlayerDataManager.h"
#include "game/CustomAttribution.h"
#include "game/EffectDataRules.h"
#include "game/FixedJoystick.h"
#include "game/FloatingJoystick.h"
#include "game/GameDataRules.h"
#include "game/GameManager.h"
#include "game/Gameplay/Scooter.h"
#include "game/Joystick.h"
#include "game/Level.h"
#include "game/LevelsContainer.h"
#include "game/Mechanics/FinishMultiplier/Multiplier.h"
#include "game/Mechanics/FinishMultiplier/MultiplierWidget.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Gates/GateSetup.h"
#include "game/Mechanics/Gates/GateWidget.h"
#include "game/Mechanics/HangPosition.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/ScooterCollisionTracker.h"
#include "game/Mechanics/SpeedController.h"
#include "game/Mechanics/StandPosition.h"
#include "game/Mechanics/TurnTrigger.h"
#include "game/Mechanics/TurnTriggerContainer.h"
#include "game/PlayDataRules.h"
#include "game/Player/LayerCollisionTracker.h"
#include "game/Player/MainGroundCollisionTracker.h"
#include "game/Player/PersonAnimationEventListener.h"
#include "game/Player/ScooterMovement.h"
#include "game/SelectionButton.h"
#include "game/SelectionGroupScrollRect.h"
#include "game/ShopDataRules.h"
#include "game/SkinCatalog.h"
#include "game/SkinPainter.h"
#include "game/SpeedUpgrade.h"
#include "game/TrackDataRules.h"
#include "game/UIButtonHaptic.h"
#include "game/UIButtonSkin.h"
#include "game/UIButtonSound.h"
#include "game/UICallouts.h"
#include "game/UICoins.h"
#include "game/UIControls.h"
#include "game/UICountOff.h"
#include "game/UIElement.h"
#include "game/UIFlyText.h"
#include "game/UILevelTitle.h"
#include "game/UILoadingScreen.h"
#include "game/UILoseScreen.h"
#include "game/UIManager.h"
#include "game/UIPopText.h"
#include "game/UIProgress.h"
#include "game/UIRiderCount.h"
#include "game/UISkinCard.h"
#include "game/UISkinShop.h"
#include "game/UITrophyRoad.h"
#include "game/UIUpgrade.h"
#include "game/UIWinScreen.h"
#include "game/ViewClearance.h"

// A new component needs its header among the includes and a line here. The name is a separate
// literal, so renaming a class does not change the name it is registered under.
void RegisterGameComponents() {
    using engine::Registry;
    Registry::Register<AppManager>("AppManager");
    Registry::Register<CustomAttribution>("CustomAttribution");
    Registry::Register<Game::Scripts::Core::PlayerDataManager>("PlayerDataManager");
    Registry::Register<GameManager>("GameManager");
    Registry::Register<LevelsContainer>("LevelsContainer");
    Registry::Register<Level>("Level");
    Registry::Register<UIElement>("UIElement");
    // CheckGameData wants an entry in _stateViews for each of the five states the game enters, and
    // reports every missing state as a separate fault.
    Registry::Register<UIManager>("UIManager");
    Registry::Register<UIProgress>("UIProgress");
    Registry::Register<UICoins>("UICoins");
    Registry::Register<UICountOff>("UICountOff");
    Registry::Register<UILevelTitle>("UILevelTitle");
    Registry::Register<UIFlyText>("UIFlyText");
    Registry::Register<UIPopText>("UIPopText");
    Registry::Register<UICallouts>("UICallouts");
    Registry::Register<UIRiderCount>("UIRiderCount");
    Registry::Register<UILoseScreen>("UILoseScreen");
    Registry::Register<UILoadingScreen>("UILoadingScreen");
    Registry::Register<UIControls>("UIControls");
    Registry::Register<UIButtonHaptic>("UIButtonHaptic");
    Registry::Register<UIButtonSound>("UIButtonSound");
    Registry::Register<UIButtonSkin>("UIButtonSkin");
    // Both components of _coinsSpeeds must be above zero to pass the game rules: (0, 5) is
    // reported, (1, 5) is not.
    Registry::Register<UIWinScreen>("UIWinScreen");
    Registry::Register<UIUpgrade>("UIUpgrade");
    Registry::Register<UITrophyRoad>("UITrophyRoad");
    Registry::Register<SkinCatalog>("SkinCatalog");
    Registry::Register<SkinPainter>("SkinPainter");
    Registry::Register<UISkinCard>("UISkinCard");
    Registry::Register<UISkinShop>("UISkinShop");
    Registry::Register<SpeedUpgrade>("SpeedUpgrade");
    Registry::Register<Joystick>("Joystick");
    // The derived joysticks have names of their own beside the base. FixedJoystick describes no
    // fields itself and takes over those of Joystick.
    Registry::Register<FloatingJoystick>("FloatingJoystick");
    Registry::Register<FixedJoystick>("FixedJoystick");
    Registry::Register<SelectionButton>("SelectionButton");
    Registry::Register<SelectionGroupScrollRect>("SelectionGroupScrollRect");
    // With the namespace left out, a second class called PeopleHolder in another namespace would
    // need a different string here to stay distinguishable by name.
    Registry::Register<Custom::Scripts::Mechanics::PeopleHolder>("PeopleHolder");
    Registry::Register<Custom::Scripts::Mechanics::StandPosition>("StandPosition");
    Registry::Register<Custom::Scripts::Mechanics::HangPosition>("HangPosition");
    Registry::Register<Custom::Scripts::Mechanics::Person>("Person");
    Registry::Register<Custom::Scripts::Player::ScooterMovement>("ScooterMovement");
    Registry::Register<Custom::Scripts::Mechanics::Obstacle>("Obstacle");
    Registry::Register<Custom::Scripts::Mechanics::Gates::GateEntrance>("GateEntrance");
    // The game rules look at both sides of every gate in a file: Plus 1 or Multiply 2 counts as
    // adding riders, Multiply 1 does not. One such gate is enough to make an empty _people or
    // _spawnPositions on a people holder a fault.
    Registry::Register<Custom::Scripts::Mechanics::Gates::GateSetup>("GateSetup");
    Registry::Register<Custom::Scripts::Mechanics::Gates::GateWidget>("GateWidget");
    Registry::Register<Custom::Scripts::Mechanics::FinishMultiplier::Multiplier>("Multiplier");
    Registry::Register<Custom::Scripts::Mechanics::FinishMultiplier::MultiplierWidget>("MultiplierWidget");
    Registry::Register<Custom::Scripts::Player::LayerCollisionTracker>("LayerCollisionTracker");
    Registry::Register<Custom::Scripts::Player::MainGroundCollisionTracker>("MainGroundCollisionTracker");
    // An empty _fovCurve is a fault only while _fovStep is not zero, so a controller that never
    // widens the view may leave the curve out.
    Registry::Register<Custom::Scripts::Mechanics::SpeedController>("SpeedController");
    Registry::Register<Custom::Scripts::Animations::MainPersonIkHandler>("MainPersonIkHandler");
    Registry::Register<Custom::Scripts::Player::PersonAnimationEventListener>("PersonAnimationEventListener");
    Registry::Register<CameraMovement>("CameraMovement");
    Registry::Register<ViewClearance>("ViewClearance");
    // A settings component whose only framing is for Start gets four faults, one for each other
    // state the game enters.
    Registry::Register<Custom::Scripts::Core::CameraSettings>("CameraSettings");
    Registry::Register<Custom::Scripts::Mechanics::TurnTrigger>("TurnTrigger");
    Registry::Register<Custom::Scripts::Mechanics::TurnTriggerContainer>("TurnTriggerContainer");
    Registry::Register<Custom::Scripts::Animations::FollowOnZAxis>("FollowOnZAxis");
    Registry::Register<Custom::Scripts::Mechanics::ScooterCollisionTracker>("ScooterCollisionTracker");
    // Without a people holder all three stand layers need a size of at least 1; with one that
    // cannot extend and whose driver slot is in neither side list, only Main does. If a layer has
    // rows of 2 and then 0, the 0 is judged, because the last row counts.
    Registry::Register<Game::Scripts::Gameplay::Scooter>("Scooter");
    RegisterTrackDataRules();
    // The check is added while a function-local static is initialised, so a repeated call adds
    // nothing.
    RegisterGameDataRules();
    RegisterPlayDataRules();
    // Guarded against repeated calls in the same way. Its confetti check moves the Finish framing
    // to where the level is won: a finish line at z 200 and a scooter starting at z 5 shift it by
    // 195 along z before the view is tested.
    RegisterEffectDataRules();
    RegisterShopDataRules();
}

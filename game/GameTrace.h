#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

#include "game/Mechanics/Gates/Operation.h"
#include "game/Mechanics/ObstacleType.h"
#include "game/Mechanics/PersonType.h"
#include "game/Mechanics/StandUsage.h"
#include "game/UIState.h"

/// Every game event of the `--trace` file, one function each. A line reads `{"frame", "time", "event",
/// fields...}` with the fields in the order listed beside each function. Whole-game tests read these
/// words, so a new event is a new function here and a renamed field changes the file's format. Nothing is
/// written while no trace file is open. The same file also holds the engine services' lines ("save",
/// "haptic", "analytics", "sound") and the built-in player's ("autoplay"), written where those are made.
namespace GameTrace {

// The events take the game's own enumerations and write their names.
using Custom::Scripts::Mechanics::ObstacleType;
using Custom::Scripts::Mechanics::PersonType;
using Custom::Scripts::Mechanics::StandUsage;
using Custom::Scripts::Mechanics::Gates::Operation;

/// Where a picked-up person went: a main slot, a side or extended slot, a hang point, or nowhere new.
enum class PickupPlace { Main, Side, Extended, Hang, None };

/// What the speed controller was asked to do.
enum class SpeedRequest { Start, Gain, Drop, RewardCount };

// ---- Game flow and UI ----

/// "state" {new, old}: the state machine entered `newState`.
void State(UIState newState, UIState oldState);
/// "transition" {state}: the camera's glide into `state` has ended.
void Transition(UIState state);
/// "level" {number, template}: the level shown to the player as `number` was spawned from `templateName`.
void Level(int64_t number, std::string_view templateName);
/// "counter" {text}: what the coin counter now shows.
void Counter(std::string_view text);
/// "coins" {spawned}: the win screen sent `spawned` coins flying.
void Coins(int spawned);
/// "collect" {coins}: the last coin arrived; the balance is `coins`.
void Collect(int32_t coins);
/// "upgrade" {owned, price, coins}: an upgrade level was bought.
void Upgrade(int32_t owned, int32_t price, int32_t coins);
/// "skin" {action: "buy", index, name, price, coins}: the skin at `index` was bought; the balance is `coins`.
void SkinBought(int index, std::string_view name, int32_t price, int32_t coins);
/// "skin" {action: "select", index, name}: the skin at `index` is now the one in use.
void SkinSelected(int index, std::string_view name);
/// "paint" {object, skin, PART: "#rrggbb"...}: `object` now wears `skin`; each part with the colour its first
/// renderer shows.
void Paint(std::string_view object, std::string_view skin,
           const std::vector<std::pair<std::string, engine::Color>>& parts);
/// "finish" {riders}: the scooter crossed the finish line with `riders` counted.
void Finish(int32_t riders);

// ---- The scooter ----

/// "steer" {x, z}: a drag ended with the scooter at `x`, `z`.
void Steer(float x, float z);
/// "jump": a jump pad threw the scooter.
void Jump();
/// "land" {shakes}: the scooter landed; `shakes` camera shakes are running.
void Land(std::size_t shakes);
/// "fall": the scooter left the ground without a jump.
void Fall();
/// "fall" {seconds, ends: "level"}: a fall lasted `seconds` with no ground below, so the level ends as lost.
void FallEndsLevel(float seconds);
/// "speed" {request}: the speed controller's new ramp.
void Speed(SpeedRequest request);
/// "obstacle" {type}: the scooter hit an obstacle.
void Obstacle(ObstacleType type);
/// "nitro": the scooter used a nitro pad.
void Nitro();
/// "gate" {operation, value, before, after, entrance}: a gate changed the riders from `before` to `after`.
void Gate(Operation operation, int32_t value, int before, int after, std::string_view entrance);
/// "multiplier" {value}: the scooter entered a finish multiplier.
void Multiplier(int32_t value);
/// "explode": the scooter blew apart.
void Explode();
/// "resize" {usage, size}: the scooter grows or shrinks to `size` for the outermost layer in use.
void Resize(StandUsage usage, int32_t size);
/// "zoom" {distance}: the camera glides to `distance`.
void Zoom(float distance);
/// "blocked" {object}: the scenery object named `object` came between the camera and the scooter.
void Blocked(std::string_view object);

// ---- Riders ----

/// "riders" {standing, hanging, usage}: the rider counts or the outermost layer in use changed.
void Riders(int standing, int hanging, StandUsage usage);
/// "pickup" {placed}: a touched person found no new place (or was already aboard).
void Pickup(PickupPlace placed);
/// "pickup" {placed, slot}: a touched person boarded onto the stand slot named `slot`.
void Pickup(PickupPlace placed, std::string_view slot);
/// "riders land" {told}: `told` people on the scooter were told it landed.
void RidersLand(int told);
/// "ragdoll" {leg, slot}: a rider became a ragdoll pinned by one leg to the slot named `slot`.
void Ragdoll(bool rightLeg, std::string_view slot);
/// "fly" {type}: a person was thrown off.
void Fly(PersonType type);
/// "grapple" {point}: a person jumps to the hang point named `point`.
void Grapple(std::string_view point);
/// "hop" {stage}: a rider hopped onto the finish stage named `stage`.
void Hop(std::string_view stage);

}  // namespace GameTrace

#include "game/GameTrace.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Trace.h"

namespace GameTrace {
namespace {

void Emit(std::string_view event, const nlohmann::ordered_json& fields = nullptr) {
    engine::Trace::Instance().Event(event, fields);
}

// In the order of the enumerations.
constexpr const char* kPlaceNames[] = {"main", "side", "extended", "hang", "none"};
constexpr const char* kRequestNames[] = {"start", "gain", "drop", "rewardCount"};

const char* PlaceName(PickupPlace placed) {
    return kPlaceNames[static_cast<int>(placed)];
}

const char* RequestName(SpeedRequest request) {
    return kRequestNames[static_cast<int>(request)];
}

}  // namespace

void State(UIState newState, UIState oldState) {
    Emit("state", {{"new", ToString(newState)}, {"old", ToString(oldState)}});
}

void Transition(UIState state) {
    Emit("transition", {{"state", ToString(state)}});
}

void Level(int64_t number, std::string_view templateName) {
    Emit("level", {{"number", number}, {"template", templateName}});
}

void Counter(std::string_view text) {
    Emit("counter", {{"text", text}});
}

void Coins(int spawned) {
    Emit("coins", {{"spawned", spawned}});
}

void Collect(int32_t coins) {
    Emit("collect", {{"coins", coins}});
}

void Upgrade(int32_t owned, int32_t price, int32_t coins) {
    Emit("upgrade", {{"owned", owned}, {"price", price}, {"coins", coins}});
}

void Finish(int32_t riders) {
    Emit("finish", {{"riders", riders}});
}

void Steer(float x, float z) {
    Emit("steer", {{"x", x}, {"z", z}});
}

void Jump() {
    Emit("jump");
}

void Land(std::size_t shakes) {
    Emit("land", {{"shakes", shakes}});
}

void Fall() {
    Emit("fall");
}

void FallEndsLevel(float seconds) {
    Emit("fall", {{"seconds", seconds}, {"ends", "level"}});
}

void Speed(SpeedRequest request) {
    Emit("speed", {{"request", RequestName(request)}});
}

void Obstacle(ObstacleType type) {
    Emit("obstacle", {{"type", ToString(type)}});
}

void Nitro() {
    Emit("nitro");
}

void Gate(Operation operation, int32_t value, int before, int after, std::string_view entrance) {
    Emit("gate", {{"operation", ToString(operation)},
                  {"value", value},
                  {"before", before},
                  {"after", after},
                  {"entrance", entrance}});
}

void Multiplier(int32_t value) {
    Emit("multiplier", {{"value", value}});
}

void Explode() {
    Emit("explode");
}

void Resize(StandUsage usage, int32_t size) {
    Emit("resize", {{"usage", ToString(usage)}, {"size", size}});
}

void Zoom(float distance) {
    Emit("zoom", {{"distance", distance}});
}

void Blocked(std::string_view object) {
    Emit("blocked", {{"object", object}});
}

void Riders(int standing, int hanging, StandUsage usage) {
    Emit("riders", {{"standing", standing}, {"hanging", hanging}, {"usage", ToString(usage)}});
}

void Pickup(PickupPlace placed) {
    Emit("pickup", {{"placed", PlaceName(placed)}});
}

void Pickup(PickupPlace placed, std::string_view slot) {
    Emit("pickup", {{"placed", PlaceName(placed)}, {"slot", slot}});
}

void RidersLand(int told) {
    Emit("riders land", {{"told", told}});
}

void Ragdoll(bool rightLeg, std::string_view slot) {
    Emit("ragdoll", {{"leg", rightLeg ? "right" : "left"}, {"slot", slot}});
}

void Fly(PersonType type) {
    Emit("fly", {{"type", ToString(type)}});
}

void Grapple(std::string_view point) {
    Emit("grapple", {{"point", point}});
}

void Hop(std::string_view stage) {
    Emit("hop", {{"stage", stage}});
}

}  // namespace GameTrace

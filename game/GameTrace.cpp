/*
 * Turns game events into lines of the trace file. Each public function packs its arguments into an
 * ordered JSON object and hands it, with the event's word, to one local helper that passes both to
 * the engine's trace. Enumerations go out as words, through their ToString or the two tables here.
 * Nothing is kept between calls, so the order of lines is the order of the calls.
 */
#include "game/GameTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/platform/Trace.h"

namespace GameTrace {
namespace {

// The ordered JSON type keeps fields as inserted, where the plain one would sort them by name. An
// event without fields passes null, not an empty object.
void Emit(std::string_view event, const nlohmann::ordered_json& fields = nullptr) {
    engine::Trace::Instance().Event(event, fields);
}

// In the order of the enumerations.
constexpr const char* kPlaceNames[] = {"main", "side", "extended", "hang", "none"};
constexpr const char* kRequestNames[] = {"start", "gain", "drop", "rewardCount"};

// The value indexes the table unchecked, so a new enumerator needs its word at the same position:
// Hang is 3 and gives "hang".
const char* PlaceName(PickupPlace placed) {
    return kPlaceNames[static_cast<int>(placed)];
}

const char* RequestName(SpeedRequest request) {
    return kRequestNames[static_cast<int>(request)];
}

// As the data files write a colour, so a test compares the trace with the catalogue's text.
std::string Hex(const engine::Color& c) {
    // Clamping first keeps each channel to two hex digits: 0.5 becomes 127.5, rounds to 128 and
    // prints as 80, while 1.2 prints as ff.
    auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

}  // namespace

void State(UIState newState, UIState oldState) {
    Emit("state", {{"new", ToString(newState)}, {"old", ToString(oldState)}});
}

void Transition(UIState state) {
    Emit("transition", {{"state", ToString(state)}});
}

// GameManager adds 1 in 64 bits, so a saved 2147483647 is written as 2147483648 instead of
// wrapping.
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

void SkinBought(int index, std::string_view name, int32_t price, int32_t coins) {
    Emit("skin", {{"action", "buy"}, {"index", index}, {"name", name}, {"price", price}, {"coins", coins}});
}

void SkinSelected(int index, std::string_view name) {
    Emit("skin", {{"action", "select"}, {"index", index}, {"name", name}});
}

void Paint(std::string_view object, std::string_view skin,
           const std::vector<std::pair<std::string, engine::Color>>& parts) {
    // Part names become keys beside "object" and "skin"; a repeated name keeps its first position
    // and takes the last colour.
    nlohmann::ordered_json fields = {{"object", object}, {"skin", skin}};
    for (const auto& [part, color] : parts)
        fields[part] = Hex(color);
    Emit("paint", fields);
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

// Shares its word with the plain fall; only the "ends" field tells them apart.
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

// Called once the gate has been applied, so lines written meanwhile come first. A divide by 0
// takes nobody and shows equal counts.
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

// Written as the resize begins, with the size already raised to at least 1.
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

// The other overload leaves "slot" out entirely.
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

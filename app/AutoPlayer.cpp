#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Input.h"
#include "engine/platform/Trace.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/ScooterCollisionTracker.h"
#include "game/Player/ScooterMovement.h"
#include "game/UIManager.h"

using Custom::Scripts::Mechanics::Obstacle;
using Custom::Scripts::Mechanics::ObstacleType;
using Custom::Scripts::Mechanics::PeopleHolder;
using Custom::Scripts::Mechanics::Person;
using Custom::Scripts::Mechanics::PersonType;
using Custom::Scripts::Mechanics::ScooterCollisionTracker;
using Custom::Scripts::Mechanics::Gates::GateData;
using Custom::Scripts::Mechanics::Gates::GateEntrance;
using Custom::Scripts::Mechanics::Gates::Operation;
using Custom::Scripts::Player::ScooterMovement;

namespace {

// How far ahead the player looks, in world units along the track. A lane change takes about half a second,
// which is 5-9 units at the game's speeds; gates are chosen earlier so the scooter is settled when it
// arrives.
constexpr float kGateLookAhead = 32.0f;
constexpr float kObstacleLookAhead = 16.0f;
constexpr float kPersonLookAhead = 18.0f;
constexpr float kBehind = 1.0f;  // how far behind its node the scooter reaches when its sensor is unknown
// Steering: the share of the distance to the target closed per frame, the pixels of drag per world unit when
// the drag's scale is unknown, and the most a finger moves in a frame.
constexpr float kCloseShare = 0.2f;
constexpr float kDragGain = 30.0f;
constexpr float kMaxDragStep = 40.0f;
// Frames between taps on an end screen, so its animations can finish and a missed tap is tried again.
constexpr int kTapInterval = 45;
// How opaque the groups above a button must make it before it is tapped.
constexpr float kShownAlpha = 0.99f;
// Frames between two gatherings of the track's elements within one level.
constexpr int kGatherInterval = 60;

struct Span {
    float from = 0.0f;
    float to = 0.0f;
    bool Contains(float x) const { return x >= from && x <= to; }
};

// The extent across (x) and along (z) the track of an object's box colliders, or a unit square round its node
// when it has none. Track objects stand square to the road, so rotations are left out.
struct Extent {
    Span x;
    Span z;
};

Extent ExtentOf(engine::SceneObject& object) {
    Extent e{{1e9f, -1e9f}, {1e9f, -1e9f}};
    for (engine::BoxCollider* box : object.GetComponentsInChildren<engine::BoxCollider>()) {
        engine::Node& node = box->GetNode();
        const engine::Vec3 scale = node.LossyScale();
        const engine::Vec3 centre = node.Position() + box->Center() * scale;
        const engine::Vec3 half = glm::abs(box->Size() * scale) / 2.0f;
        e.x = {std::min(e.x.from, centre.x - half.x), std::max(e.x.to, centre.x + half.x)};
        e.z = {std::min(e.z.from, centre.z - half.z), std::max(e.z.to, centre.z + half.z)};
    }
    if (e.x.from > e.x.to) {
        const engine::Vec3 p = object.GetNode().Position();
        e = {{p.x - 0.5f, p.x + 0.5f}, {p.z - 0.5f, p.z + 0.5f}};
    }
    return e;
}

Span SpanOf(engine::SceneObject& object) {
    return ExtentOf(object).x;
}

int Apply(const GateData& gate, int riders) {
    switch (gate.Operation) {
        case Operation::Plus:
            return riders + gate.Value;
        case Operation::Minus:
            return std::max(0, riders - gate.Value);
        case Operation::Multiply:
            return riders * gate.Value;
        case Operation::Divide:
            return gate.Value > 0 ? riders / gate.Value : riders;
    }
    return riders;
}

// Live instances only: a scene may also hold unborn templates of the same components.
template <class T>
std::vector<engine::Ref<T>> Live(engine::Scene& scene) {
    std::vector<engine::Ref<T>> out;
    for (T* t : scene.FindAll<T>())
        if (t->Owner().Born()) out.emplace_back(*t);
    return out;
}

template <class T>
engine::Ref<T> FirstLive(engine::Scene& scene) {
    std::vector<engine::Ref<T>> all = Live<T>(scene);
    return all.empty() ? engine::Ref<T>() : all.front();
}

// What a gathered reference still points at, if it is in play (alive and shown).
template <class T>
T* InPlay(const engine::Ref<T>& ref) {
    T* t = ref.Get();
    return t && t->Owner().ActiveInHierarchy() ? t : nullptr;
}

}  // namespace

AutoPlayer::Track AutoPlayer::Gather(engine::Scene& scene) {
    Track t;
    t.movement = FirstLive<ScooterMovement>(scene);
    t.holder = FirstLive<PeopleHolder>(scene);
    t.sensor = FirstLive<ScooterCollisionTracker>(scene);
    t.gates = Live<GateEntrance>(scene);
    t.obstacles = Live<Obstacle>(scene);
    t.people = Live<Person>(scene);
    return t;
}

std::optional<AutoPlayer::Plan> AutoPlayer::Choose(engine::Scene& scene) {
    return ChooseOn(Gather(scene));
}

std::optional<AutoPlayer::Plan> AutoPlayer::ChooseOn(const Track& track) {
    ScooterMovement* movement = InPlay(track.movement);
    PeopleHolder* holder = InPlay(track.holder);
    if (!movement || !holder) return std::nullopt;
    const engine::Vec3 at = movement->GetNode().Position();
    const auto& limits = movement->SideLimits();
    const int riders = holder->CountAllStandingPeople() + holder->CountHangingPeople();

    // The scooter's own size: its trigger is what meets the track's elements, and it reaches behind the
    // scooter's node, so an obstacle beside its tail still counts.
    float halfWidth = 0.7f;
    float rear = at.z - kBehind;
    if (auto* sensor = InPlay(track.sensor)) {
        const Extent body = ExtentOf(sensor->Owner());
        halfWidth = std::max(halfWidth, (body.x.to - body.x.from) / 2.0f);
        rear = std::min(rear, body.z.from);
    }

    // The nearest gate pair ahead: its openings and the count each leaves.
    float gateZ = 1e9f;
    std::vector<GateEntrance*> gates;
    for (const auto& ref : track.gates)
        if (GateEntrance* g = InPlay(ref)) gates.push_back(g);
    for (GateEntrance* g : gates) {
        const float dz = g->GetNode().Position().z - at.z;
        if (dz > 0.0f && dz < kGateLookAhead) gateZ = std::min(gateZ, g->GetNode().Position().z);
    }
    std::vector<std::pair<Span, int>> openings;  // span, riders after it
    Span pair{1e9f, -1e9f};
    int worst = riders;
    for (GateEntrance* g : gates) {
        if (std::abs(g->GetNode().Position().z - gateZ) > 1.0f) continue;
        const Span s = SpanOf(g->Owner());
        const int after = Apply(g->CurrentData(), riders);
        openings.push_back({s, after});
        pair = {std::min(pair.from, s.from), std::max(pair.to, s.to)};
        worst = openings.size() == 1 ? after : std::min(worst, after);
    }
    if (openings.size() == 1) worst = std::min(worst, riders);  // a lone opening can also be missed

    std::vector<std::pair<Span, float>> blocked;  // span the scooter's centre must keep out of, penalty
    for (const auto& ref : track.obstacles) {
        Obstacle* o = InPlay(ref);
        if (!o) continue;
        const Extent e = ExtentOf(o->Owner());
        if (e.z.to < rear - 0.3f || e.z.from > at.z + kObstacleLookAhead) continue;
        Span s = e.x;
        s.from -= halfWidth + 0.25f;
        s.to += halfWidth + 0.25f;
        blocked.push_back({s, o->Type() == ObstacleType::Fatal ? 1000.0f : 40.0f});
    }

    std::vector<engine::Vec3> waiting;
    for (const auto& ref : track.people) {
        Person* p = InPlay(ref);
        if (!p) continue;
        if (p->GetPersonType() != PersonType::Mob || p->IsOnScooter() || p->HasFlownAway() ||
            p->IsInfinitelyRagdolled())
            continue;
        const engine::Vec3 pp = p->GetNode().Position();
        const float dz = pp.z - at.z;
        if (dz >= 0.5f && dz <= kPersonLookAhead) waiting.push_back(pp);
    }

    // Candidate lanes across the road, scored; ties keep the scooter where it is.
    const float step = 0.25f;
    Plan best{at.x, "hold"};
    float bestScore = -1e18f;
    for (float x = limits.From; x <= limits.To + 1e-4f; x += step) {
        float score = -std::abs(x - at.x) * 0.5f;  // don't weave for nothing
        std::string reason = "hold";
        for (const auto& [span, penalty] : blocked)
            if (span.Contains(x)) {
                score -= penalty;
                reason = "avoid";
            }
        if (!openings.empty()) {
            // With the whole sensor inside an opening it cannot clip the other side; between two openings it
            // may meet either, so such a lane is worth the worse of them.
            int result = riders;
            bool inside = false;
            for (const auto& [span, after] : openings) {
                const float inset = std::min(halfWidth, 0.4f * (span.to - span.from));
                if (x > span.from + inset && x < span.to - inset) {
                    result = after;
                    inside = true;
                }
            }
            if (!inside && x > pair.from - halfWidth && x < pair.to + halfWidth) result = worst;
            score += static_cast<float>(result - riders) * 20.0f;
            if (result != riders) reason = "gate";
        }
        const float reach = halfWidth + 0.4f;
        for (const engine::Vec3& pp : waiting) {
            const float side = std::abs(pp.x - x);
            if (side >= reach) continue;
            // Nearer people count more, and a lane straight at one more than one that grazes it.
            const float dz = pp.z - at.z;
            score += 8.0f * (1.0f - dz / (kPersonLookAhead * 1.5f)) * (1.5f - side / reach);
            if (reason == "hold") reason = "person";
        }
        if (score > bestScore + 1e-3f) {
            bestScore = score;
            best = {x, reason};
        }
    }
    return best;
}

void AutoPlayer::Tap(engine::Vec2 at, engine::PointerState& pointer) {
    pointer.Press(at.x, at.y);
    _releaseNext = true;
    _waitFrames = kTapInterval;
}

void AutoPlayer::Steer(engine::Scene& scene, engine::PointerState& pointer) {
    // The track's elements are gathered again only for a new level, or now and then for what a level spawns.
    const Level* level = GameManager::Instance ? GameManager::Instance->CurrentLevel().Get() : nullptr;
    if (level != _trackLevel || --_framesToGather <= 0 || !InPlay(_track.movement)) {
        _track = Gather(scene);
        _trackLevel = level;
        _framesToGather = kGatherInterval;
    }
    const std::optional<Plan> plan = ChooseOn(_track);
    ScooterMovement* movement = InPlay(_track.movement);
    if (!plan || !movement) return;
    if (plan->reason != _plan.reason || std::abs(plan->targetX - _plan.targetX) > 0.2f)
        engine::Trace::Instance().Event("autoplay", {{"target", plan->targetX},
                                                     {"reason", plan->reason},
                                                     {"x", movement->GetNode().Position().x},
                                                     {"z", movement->GetNode().Position().z}});
    _plan = *plan;
    const engine::Vec2 screen = engine::Input::ScreenSize();
    const float error = plan->targetX - movement->GetNode().Position().x;
    if (!_dragging) {
        // The finger comes down low in the middle of the screen, away from every button.
        pointer.Press(screen.x / 2.0f, screen.y * 0.75f);
        _dragging = true;
        return;
    }
    // Close a share of the gap each frame, as far as the drag's scale is known; a steady hand never
    // overshoots.
    const float perPixel = movement->SidewaysPerPixel();
    const float pixels = perPixel > 1e-5f ? error * kCloseShare / perPixel : error * kDragGain;
    const float move = std::clamp(pixels, -kMaxDragStep, kMaxDragStep);
    const float x = pointer.x + move;
    if (x < screen.x * 0.08f || x > screen.x * 0.92f) {
        pointer.Release();  // lift before the edge; the next frame starts a new drag in the middle
        _dragging = false;
        return;
    }
    pointer.Move(x, pointer.y);
}

void AutoPlayer::Update(engine::Scene& scene, engine::PointerState& pointer) {
    if (_releaseNext) {
        pointer.Release();
        _releaseNext = false;
        return;
    }
    const UIManager* ui = UIManager::Instance.Get();
    const UIState state = ui ? ui->GetCurrentState() : UIState::Start;
    // A new screen is looked at before it is tapped.
    if (state != _lastState) _waitFrames = kTapInterval;
    _lastState = state;
    if (_waitFrames > 0) --_waitFrames;
    if (state == UIState::ActionPhase) {
        Steer(scene, pointer);
        return;
    }
    if (_dragging) {
        pointer.Release();
        _dragging = false;
        return;
    }
    if (_waitFrames > 0 || !ui) return;
    engine::UISystem& uiSystem = engine::UISystem::Of(scene);
    const char* button = state == UIState::Start                                ? "StartButton"
                         : (state == UIState::Finish || state == UIState::Lose) ? "ContinueButton"
                                                                                : nullptr;
    if (!button) return;
    // A finger taps what it sees: a button still fading in is waited for.
    if (uiSystem.ShownAlphaOf(button).value_or(0.0f) < kShownAlpha) return;
    if (const std::optional<engine::Vec2> at = uiSystem.ScreenCenterOf(button)) Tap(*at, pointer);
}

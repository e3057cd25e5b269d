#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Input.h"
#include "engine/ui/UISystem.h"
#include "game/Mechanics/Gates/GateEntrance.h"
#include "game/Mechanics/Obstacle.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/ScooterCollisionTracker.h"
#include "game/Mechanics/Person.h"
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
// which is 5-9 units at the game's speeds; gates are chosen earlier so the scooter is settled when it arrives.
constexpr float kGateLookAhead = 32.0f;
constexpr float kObstacleLookAhead = 16.0f;
constexpr float kPersonLookAhead = 18.0f;
constexpr float kBehind = 1.0f;
// Steering: pixels of drag per frame per world unit the scooter is off its target, and the most per frame.
constexpr float kDragGain = 30.0f;
constexpr float kMaxDragStep = 24.0f;
// Frames between taps on an end screen, so its animations can finish and a missed tap is tried again.
constexpr int kTapInterval = 45;

struct Span {
    float from = 0.0f;
    float to = 0.0f;
    bool Contains(float x) const { return x >= from && x <= to; }
};

// The sideways extent of a track object's box colliders, or a unit span round its x when it has none.
Span SpanOf(engine::SceneObject& object) {
    Span s{1e9f, -1e9f};
    for (engine::BoxCollider* box : object.GetComponentsInChildren<engine::BoxCollider>()) {
        engine::Node& node = box->GetNode();
        const engine::Vec3 scale = node.LossyScale();
        const float centre = node.Position().x + box->Center().x * scale.x;
        const float half = std::abs(box->Size().x * scale.x) / 2.0f;
        s.from = std::min(s.from, centre - half);
        s.to = std::max(s.to, centre + half);
    }
    if (s.from > s.to) {
        const float x = object.GetNode().Position().x;
        s = {x - 0.5f, x + 0.5f};
    }
    return s;
}

int Apply(const GateData& gate, int riders) {
    switch (gate.Operation) {
        case Operation::Plus: return riders + gate.Value;
        case Operation::Minus: return std::max(0, riders - gate.Value);
        case Operation::Multiply: return riders * gate.Value;
        case Operation::Divide: return gate.Value > 0 ? riders / gate.Value : riders;
    }
    return riders;
}

// Live instances only: a scene may also hold unborn templates of the same components.
template <class T>
std::vector<T*> Live(engine::Scene& scene) {
    std::vector<T*> out;
    for (T* t : scene.FindAll<T>())
        if (t->Owner().Born()) out.push_back(t);
    return out;
}

template <class T>
T* FirstLive(engine::Scene& scene) {
    const std::vector<T*> all = Live<T>(scene);
    return all.empty() ? nullptr : all.front();
}

}  // namespace

std::optional<AutoPlayer::Plan> AutoPlayer::Choose(engine::Scene& scene) {
    ScooterMovement* movement = FirstLive<ScooterMovement>(scene);
    PeopleHolder* holder = FirstLive<PeopleHolder>(scene);
    if (!movement || !holder) return std::nullopt;
    const engine::Vec3 at = movement->GetNode().Position();
    const auto& limits = movement->SideLimits();
    const int riders = holder->CountAllStandingPeople() + holder->CountHangingPeople();

    // The scooter's own half width: its trigger is what meets the track's elements.
    float halfWidth = 0.7f;
    if (auto* sensor = FirstLive<ScooterCollisionTracker>(scene)) {
        const Span body = SpanOf(sensor->Owner());
        halfWidth = std::max(halfWidth, (body.to - body.from) / 2.0f);
    }

    // The nearest gate pair ahead: its openings and the count each leaves.
    float gateZ = 1e9f;
    for (GateEntrance* g : Live<GateEntrance>(scene)) {
        const float dz = g->GetNode().Position().z - at.z;
        if (dz > 0.0f && dz < kGateLookAhead) gateZ = std::min(gateZ, g->GetNode().Position().z);
    }
    std::vector<std::pair<Span, int>> openings;  // span, riders after it
    Span pair{1e9f, -1e9f};
    int worst = riders;
    for (GateEntrance* g : Live<GateEntrance>(scene)) {
        if (std::abs(g->GetNode().Position().z - gateZ) > 1.0f) continue;
        const Span s = SpanOf(g->Owner());
        const int after = Apply(g->CurrentData(), riders);
        openings.push_back({s, after});
        pair = {std::min(pair.from, s.from), std::max(pair.to, s.to)};
        worst = openings.size() == 1 ? after : std::min(worst, after);
    }
    if (openings.size() == 1) worst = std::min(worst, riders);  // a lone opening can also be missed

    std::vector<std::pair<Span, float>> blocked;  // span the scooter's centre must keep out of, penalty
    for (Obstacle* o : Live<Obstacle>(scene)) {
        const float dz = o->GetNode().Position().z - at.z;
        if (dz < -kBehind || dz > kObstacleLookAhead) continue;
        Span s = SpanOf(o->Owner());
        s.from -= halfWidth + 0.25f;
        s.to += halfWidth + 0.25f;
        blocked.push_back({s, o->Type() == ObstacleType::Fatal ? 1000.0f : 40.0f});
    }

    std::vector<engine::Vec3> waiting;
    for (Person* p : Live<Person>(scene)) {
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
            // With the whole sensor inside an opening it cannot clip the other side; between two openings it may meet
            // either, so such a lane is worth the worse of them.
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
    const std::optional<Plan> plan = Choose(scene);
    ScooterMovement* movement = FirstLive<ScooterMovement>(scene);
    if (!plan || !movement) return;
    _plan = *plan;
    const engine::Vec2 screen = engine::Input::ScreenSize();
    const float error = plan->targetX - movement->GetNode().Position().x;
    if (!_dragging) {
        // The finger comes down low in the middle of the screen, away from every button.
        pointer.Press(screen.x / 2.0f, screen.y * 0.75f);
        _dragging = true;
        return;
    }
    const float move = std::clamp(error * kDragGain, -kMaxDragStep, kMaxDragStep);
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
    if (_waitFrames > 0) --_waitFrames;
    const UIManager* ui = UIManager::Instance.Get();
    const UIState state = ui ? ui->GetCurrentState() : UIState::Start;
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
    const char* button = state == UIState::Start ? "StartButton"
                         : (state == UIState::Finish || state == UIState::Lose) ? "ContinueButton"
                                                                                 : nullptr;
    if (!button) return;
    if (const std::optional<engine::Vec2> at = uiSystem.ScreenCenterOf(button)) Tap(*at, pointer);
}

#pragma once

// Screens and widgets in code: a 540x960 screen with a canvas at the 1080x1920 reference (half size), the
// UI and animation steps, the game's spine (saved progress, state machine, game flow with a one-level
// list), a pointer to drive, and animators with named states to play.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UISystem.h"
#include "game/Animations/MainPersonIkHandler.h"
#include "game/Core/PlayerDataManager.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelsContainer.h"
#include "game/Mechanics/PeopleHolder.h"
#include "game/Mechanics/Person.h"
#include "game/Mechanics/StandPosition.h"
#include "game/Player/ScooterMovement.h"
#include "game/UIManager.h"
#include "game/UIProgress.h"
#include "game/UIState.h"
#include "tests/game/GameTestKit.h"

namespace game::test {

/// An animator controller whose first state is "Idle" (nothing) and whose other states each play a
/// one-second clip that grows the animated object from scale 0 to 1.
inline std::shared_ptr<const engine::AnimatorController> GrowController(
    const std::vector<std::string>& states) {
    std::string clips, stateList = R"({"name": "Idle"})";
    for (const std::string& s : states) {
        clips += std::string(clips.empty() ? "" : ",") + R"({"name": ")" + s +
                 R"(", "tracks": [{"path": "", "scale": [[[0, 0], [1, 1]], [[0, 0], [1, 1]], null]}]})";
        stateList += R"(, {"name": ")" + s + R"(", "clip": ")" + s + R"("})";
    }
    const std::string json =
        R"({"clips": [)" + clips + R"(], "layers": [{"name": "Base", "states": [)" + stateList + "]}]}";
    std::string error;
    auto controller = engine::LoadController(json, "grow", error, {});
    EXPECT_TRUE(controller) << error;
    return controller;
}

/// The fixture: call Spine() before making widgets that need the game flow.
class UITest : public GameTest {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        GameTest::SetUp();
        engine::RegisterUIComponents();
        engine::RegisterAnimationComponents();
        engine::Input::SetScreenSize({540, 960});
        scene->AddSystem<engine::AnimationSystem>(*scene);
        ui = &scene->AddSystem<engine::UISystem>(*scene);
        canvas = &scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
    }

    /// Saved progress, a state machine with `views`, and the game flow with one level of `riders` standing
    /// riders and `coinsPerRider`. Levels are spawned by the first frame's Init.
    void Spine(std::vector<UIStateViewData> views = {}, int coinsPerRider = 10, int riders = 0) {
        using namespace Custom::Scripts;
        scene->CreateObject("Progress").AddComponent<Game::Scripts::Core::PlayerDataManager>();
        auto& uiObject = scene->CreateUnborn("UI");
        manager = &uiObject.AddComponent<UIManager>();
        FieldOf<std::vector<UIStateViewData>>(*manager, "_stateViews") = std::move(views);
        engine::StampRefOrigins(*manager);
        scene->Birth(uiObject);

        // The level reports its progress every frame, so the game scene always has a bar.
        auto& bar = Rect("ProgressBar", nullptr, {0.5f, 1.0f}, {0, -200}, {800, 40});
        progress = &bar.AddComponent<UIProgress>();
        slider = &bar.AddComponent<engine::Slider>();
        FieldOf<engine::Ref<engine::Slider>>(*progress, "_slider") = *slider;
        Born(bar);

        auto& root = scene->CreateUnborn("Level1");
        auto& level = root.AddComponent<Level>();
        auto& scooter = scene->CreateUnborn("Scooter", &root.GetNode());
        // Only there for the level's progress report; its ride needs a speed controller these screens do not.
        scooter.AddComponent<Player::ScooterMovement>().SetEnabled(false);
        auto& holder = scooter.AddComponent<Mechanics::PeopleHolder>();
        std::vector<engine::Ref<Mechanics::StandPosition>> slots;
        for (int i = 0; i < 6; ++i)
            slots.emplace_back(scene->CreateUnborn("Main" + std::to_string(i), &scooter.GetNode())
                                   .AddComponent<Mechanics::StandPosition>());
        FieldOf<std::vector<engine::Ref<Mechanics::StandPosition>>>(holder, "_mainStandPositions") = slots;
        // The driver's slot comes after the riders' ones, so WinLevel() never seats anyone on it.
        auto& driverSlot =
            scene->CreateUnborn("DriverSlot", &scooter.GetNode()).AddComponent<Mechanics::StandPosition>();
        FieldOf<engine::Ref<Mechanics::StandPosition>>(holder, "_mainStandPosition") = driverSlot;
        FieldOf<engine::Ref<Mechanics::Person>>(holder, "_mainPersonPrefab") =
            MakePerson(scene->CreateUnborn("Driver"));
        FieldOf<engine::Ref<engine::Node>>(holder, "_leftHandPosition") = scooter.GetNode();
        FieldOf<engine::Ref<engine::Node>>(holder, "_rightHandPosition") = scooter.GetNode();
        auto& dropped = scene->CreateUnborn("Dropped", &root.GetNode());
        FieldOf<engine::Ref<engine::Node>>(holder, "_droppedPeopleContainer") = dropped.GetNode();
        auto& finish = scene->CreateUnborn("Finish", &root.GetNode());
        finish.GetNode().SetLocalPosition({0, 0, 100});
        FieldOf<engine::Ref<Mechanics::PeopleHolder>>(level, "_peopleHolder") = holder;
        FieldOf<engine::Ref<engine::Node>>(level, "_finishLine") = finish.GetNode();
        for (engine::SceneObject* o : {&root, &scooter})
            for (const auto& c : o->Components())
                engine::StampRefOrigins(*c);
        levelRiders = riders;

        auto& levels = scene->CreateObject("Levels").AddComponent<LevelsContainer>();
        FieldOf<std::vector<engine::Ref<Level>>>(levels, "_listLevels").emplace_back(level);
        auto& gameObject = scene->CreateUnborn("Game");
        game = &gameObject.AddComponent<GameManager>();
        FieldOf<engine::Ref<LevelsContainer>>(*game, "_levelsContainer") = levels;
        FieldOf<int32_t>(*game, "_coinsAddByLvl") = coinsPerRider;
        scene->Birth(gameObject);
    }

    /// A person as the level's scooter takes one: with its animator and hand IK.
    static Custom::Scripts::Mechanics::Person& MakePerson(engine::SceneObject& o) {
        auto& person = o.AddComponent<Custom::Scripts::Mechanics::Person>();
        FieldOf<engine::Ref<engine::Animator>>(person, "_animator") = o.AddComponent<engine::Animator>();
        o.AddComponent<Custom::Scripts::Animations::MainPersonIkHandler>();
        return person;
    }

    /// Ends the current level as won: its riders cross the finish line and the reward count ends.
    void WinLevel() {
        Level& level = *game->CurrentLevel();
        auto slots = level.Owner().GetComponentsInChildren<Custom::Scripts::Mechanics::StandPosition>();
        for (int i = 0; i < levelRiders; ++i) {
            auto& o = scene->CreateUnborn("Rider");
            Custom::Scripts::Mechanics::Person& rider = MakePerson(o);
            scene->Birth(o);
            rider.SetInitStandPosition(slots.at(static_cast<size_t>(i)));
        }
        level.FinishLevel(true);
        if (manager->GetCurrentState() != UIState::Finish) manager->ChangeState(UIState::Finish);
    }

    /// A second screen canvas, unborn: a tree built under it and born at once is laid out before its
    /// components are created, as when a scene is loaded.
    engine::SceneObject& UnbornCanvas(const std::string& name) {
        engine::SceneObject& o = scene->CreateUnborn(name);
        o.AddComponent<engine::Canvas>().SetSortingOrder(1);
        o.AddComponent<engine::RectTransform>();
        return o;
    }

    /// A rect under `parent` (the canvas by default), built unborn so a component added next can be
    /// given its fields before it is created; call Born() on it.
    engine::SceneObject& Rect(const std::string& name, engine::SceneObject* parent = nullptr,
                              engine::Vec2 anchor = {0.5f, 0.5f}, engine::Vec2 position = {0, 0},
                              engine::Vec2 size = {100, 100}) {
        engine::SceneObject& o = scene->CreateUnborn(name, &(parent ? parent : canvas)->GetNode());
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.SetAnchorMin(anchor);
        rect.SetAnchorMax(anchor);
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return o;
    }
    /// Starts the life cycle of a tree made with Rect(), with its reference fields named.
    void Born(engine::SceneObject& root) {
        std::vector<engine::SceneObject*> stack{&root};
        while (!stack.empty()) {
            engine::SceneObject* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->Components())
                engine::StampRefOrigins(*c);
            for (engine::Node* child : o->GetNode().Children())
                stack.push_back(&child->Owner());
        }
        scene->Birth(root);
    }

    /// An animator playing a grow controller with `states`.
    static engine::Animator& Animated(engine::SceneObject& o, const std::vector<std::string>& states) {
        auto& animator = o.AddComponent<engine::Animator>();
        animator.SetController(GrowController(states));
        return animator;
    }
    /// The state layer 0 of an animator is in.
    static bool Playing(const engine::Animator& animator, const std::string& state) {
        return animator.GetCurrentStateInfo(0).IsName(state);
    }

    /// Runs frames; like the app, each begins by forgetting the pointer's edges of the frame before.
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            engine::Input::MutablePointer().BeginFrame();
            scene->Frame(dt);
        }
    }
    /// Pointer actions, each in a frame of its own (the UI handles the pointer after the late updates).
    void Press(engine::Vec2 p) {
        auto& pointer = engine::Input::MutablePointer();
        pointer.BeginFrame();
        pointer.Press(p.x, p.y);
        scene->Frame(kDt);
    }
    void Move(engine::Vec2 p) {
        auto& pointer = engine::Input::MutablePointer();
        pointer.BeginFrame();
        pointer.Move(p.x, p.y);
        scene->Frame(kDt);
    }
    void Release() {
        auto& pointer = engine::Input::MutablePointer();
        pointer.BeginFrame();
        pointer.Release();
        scene->Frame(kDt);
    }

    /// Haptic calls logged so far of one kind ("haptic.light", "haptic.medium" or "haptic.heavy").
    int Haptics(const std::string& kind) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), kind));
    }

    engine::UISystem* ui = nullptr;
    engine::SceneObject* canvas = nullptr;
    UIManager* manager = nullptr;
    GameManager* game = nullptr;
    UIProgress* progress = nullptr;
    engine::Slider* slider = nullptr;
    int levelRiders = 0;
};

}  // namespace game::test

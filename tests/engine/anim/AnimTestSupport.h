#pragma once

// Small scenes for animation tests: a scene with the animation step, controllers and clips from JSON
// text, and a component that records the clip events it receives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/helpers/FreshContext.h"

namespace engine::test {

/// Records clip events by name, with the frame they arrived in.
class EventRecorder : public Component {
public:
    static void Describe(Fields<EventRecorder>& f) {
        f.Method("Hit", &EventRecorder::Hit);
        f.Method("Step", &EventRecorder::Step);
        f.Method("Say", &EventRecorder::Say);
    }
    void Hit() { calls.push_back("Hit@" + std::to_string(Time::FrameCount())); }
    void Step(int n) {
        calls.push_back("Step" + std::to_string(n) + "@" + std::to_string(Time::FrameCount()));
    }
    void Say(std::string s) { calls.push_back("Say:" + s); }

    /// How many calls start with `prefix`.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    std::vector<std::string> calls;
};

inline std::shared_ptr<const AnimatorController> ControllerFromJson(const std::string& json,
                                                                    const NestedAssetLoader& loader = {}) {
    std::string error;
    auto c = LoadController(json, "test", error, loader);
    EXPECT_TRUE(c) << error;
    return c;
}

inline std::shared_ptr<const AnimationClip> ClipFromJson(const std::string& json) {
    std::string error;
    auto c = LoadClip(json, "test", error);
    EXPECT_TRUE(c) << error;
    return c;
}

/// A scene with the animation step, run with fixed frame times that are exact in binary.
class AnimScene : public ::testing::Test {
protected:
    static constexpr float kDt = 0.0625f;

    void SetUp() override { scene.AddSystem<AnimationSystem>(scene); }
    void Run(int frames, float dt = kDt) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(dt);
    }
    /// An object with an animator playing `json` and a child "Bone".
    Animator& MakeAnimated(const std::string& json, const std::string& name = "rig") {
        SceneObject& o = scene.CreateObject(name);
        bone = &scene.CreateObject("Bone", &o.GetNode()).GetNode();
        recorder = &o.AddComponent<EventRecorder>();
        Animator& a = o.AddComponent<Animator>();
        a.SetController(ControllerFromJson(json));
        return a;
    }

    test::FreshContext fresh;
    Scene scene;
    Node* bone = nullptr;
    EventRecorder* recorder = nullptr;
};

}  // namespace engine::test

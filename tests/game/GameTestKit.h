#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Services.h"
#include "engine/platform/Trace.h"
#include "game/GameComponents.h"
#include "tests/engine/platform/ReadLines.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/helpers/FreshContext.h"

namespace game::test {

/// One ordered log that every double writes to, so a test can check the order across services.
using CallLog = std::vector<std::string>;

/// Analytics that logs "analytics.initialize" and "analytics.<status> <progression>".
class LoggingAnalytics final : public engine::Analytics {
public:
    explicit LoggingAnalytics(CallLog& log) : _log(log) {}
    void Initialize() override { _log.push_back("analytics.initialize"); }
    void ProgressionEvent(engine::ProgressionStatus status, std::string_view progression) override {
        _log.push_back("analytics." + std::string(engine::ToString(status)) + " " + std::string(progression));
    }

private:
    CallLog& _log;
};

/// Haptics that logs "haptic.light", "haptic.medium" or "haptic.heavy".
class LoggingHaptics final : public engine::Haptics {
public:
    explicit LoggingHaptics(CallLog& log) : _log(log) {}
    void Play(engine::HapticKind kind) override {
        _log.push_back("haptic." + std::string(engine::ToString(kind)));
    }

private:
    CallLog& _log;
};

/// Sound that logs "on", "off", "music" and the names played while on, in a log of its own so the haptics
/// and analytics logs stay as they were.
class LoggingAudio final : public engine::Audio {
public:
    void Play(std::string_view name) override {
        if (_enabled) log.emplace_back(name);
    }
    void PlayMusic() override { log.emplace_back("music"); }
    void SetEnabled(bool enabled) override {
        _enabled = enabled;
        log.emplace_back(enabled ? "on" : "off");
    }
    bool Enabled() const override { return _enabled; }
    void SetPaused(bool) override {}
    void OnUserGesture() override {}

    std::vector<std::string> log;  ///< every call, in order

private:
    bool _enabled = true;
};

/// The described field `name` of a component, as the loader would set it.
template <class V>
V& FieldOf(engine::Component& component, const std::string& name) {
    const engine::FieldInfo* field = component.Type().FindField(name);
    if (!field) throw std::runtime_error(component.TypeName() + " describes no field " + name);
    if (field->ops != &engine::OpsOf<V>())
        throw std::runtime_error(component.TypeName() + "." + name + " is a " + field->ops->kind);
    return *static_cast<V*>(field->access(&component));
}

/// Calls a bindable method by name, as a button or an animation event would.
inline bool InvokeBound(engine::Component& component, const std::string& method, engine::MethodArg arg = {}) {
    engine::MethodBinding binding{engine::Ref<engine::Component>(component), method, std::move(arg)};
    return binding.Invoke();
}

/// A fresh scene in a fresh context (clock, services, trace), real saved progress in a temporary folder, and
/// logging doubles for analytics and haptics. The context goes with the test.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        ASSERT_TRUE(prefs.Open(dir.Path()).ok);
        InstallServices();
    }
    // The scene goes first: its components may still talk to the services while they are destroyed.
    void TearDown() override { scene.reset(); }

    /// Starts a case of a table afresh: the scene goes, then a new context (clock, trace, services) with the
    /// same saved progress and doubles installed, then a new scene.
    void Restart() {
        scene.reset();
        fresh.reset();  // before the next one, which then puts back the context that was current before
        fresh = std::make_unique<engine::test::FreshContext>();
        InstallServices();
        scene = std::make_unique<engine::Scene>();
    }

    void InstallServices() {
        engine::Services::SetPrefs(&prefs);
        engine::Services::SetAnalytics(&analytics);
        engine::Services::SetHaptics(&haptics);
        engine::Services::SetAudio(&audio);
    }

    /// Starts writing the game's trace to a file of the temporary folder.
    void OpenTrace() { ASSERT_EQ(engine::Trace::Instance().Open(dir / "trace.jsonl"), ""); }
    /// The trace lines written so far whose event is `name`, without frame and time.
    std::vector<nlohmann::json> TraceEvents(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const std::string& line : engine::test::ReadLines(dir / "trace.jsonl")) {
            nlohmann::json j = nlohmann::json::parse(line);
            if (j["event"] != name) continue;
            j.erase("frame");
            j.erase("time");
            j.erase("event");
            out.push_back(j);
        }
        return out;
    }

    /// Runs frames of 1/60 s.
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            scene->Frame(dt);
    }

    engine::test::TempDir dir;
    std::unique_ptr<engine::test::FreshContext> fresh = std::make_unique<engine::test::FreshContext>();
    engine::PrefsStore prefs;
    CallLog calls;
    LoggingAnalytics analytics{calls};
    LoggingHaptics haptics{calls};
    LoggingAudio audio;
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
};

}  // namespace game::test

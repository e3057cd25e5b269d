/*
 * Runs the app's start-up frame by frame and checks what has happened at each point: settings
 * applied on creation, SDKs started on the first frame, then the game scene loaded after a delay.
 * The fixture swaps in a scene loader that records names instead of reading files, and captures
 * log lines, so tests compare plain lists. Tests that replace a service do so before the frames
 * that use it. Attribution is tested apart from the app manager, through its own component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/AttributionComponent.h"
#include "engine/platform/Social.h"
#include "game/AppManager.h"
#include "game/CustomAttribution.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

class AppStartupTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Debug lines must reach the sink too, or the checks that logLines is empty or free of the
        // token would miss them.
        engine::Log::SetMinLevel(engine::LogLevel::Debug);
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
        scene->SetSceneLoader([this](engine::Scene& s, const std::string& name) {
            loads.push_back(name);
            // Leaves a mark in the new scene, so a test can tell that the load went through and
            // not just that it was asked for.
            s.CreateObject("GameSceneRoot");
            return true;
        });
    }

    // A boot scene: the start-up component with its editor-set values, and something else to be replaced.
    AppManager& Boot(float delay) {
        scene->CreateObject("Splash");
        // Created unborn so that the fields below are filled before the component's creation code
        // runs at Birth; the frame rate is already expected to be applied when Boot returns.
        auto& o = scene->CreateUnborn("App");
        auto& app = o.AddComponent<AppManager>();
        FieldOf<int>(app, "_targetFramerate") = 60;
        FieldOf<std::string>(app, "_gameEntrySceneName") = "Game";
        FieldOf<float>(app, "_loadingScreenTime") = delay;
        scene->Birth(o);
        return app;
    }

    Log logLines;
    Log loads;
};

TEST_F(AppStartupTest, CreationFixesFrameRateAndOrientationAndKeepsTheAppAlive) {
    auto& app = Boot(0.5f);
    EXPECT_EQ(AppManager::Instance.Get(), &app);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_EQ(engine::Services::Orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_TRUE(app.Owner().Persistent());
    EXPECT_TRUE(calls.empty()) << "the SDKs start before the first frame, not on creation";
}

TEST_F(AppStartupTest, WithASocialIdTheFirstFrameStartsAnalyticsThenTheSocialLayerThenWaits) {
    engine::SocialSdk social("1234567890");
    engine::Services::SetSocial(&social);
    // Starts as true, so the check below also fails if analytics is never initialized.
    bool socialUpFirst = true;
    struct Watch final : engine::Analytics {
        engine::SocialSdk* social;
        bool* socialUpFirst;
        // Samples the social layer at the very moment analytics starts, which is the only point
        // where the order of the two can be seen.
        void Initialize() override { *socialUpFirst = social->IsInitialized(); }
        void ProgressionEvent(engine::ProgressionStatus, std::string_view) override {}
    } watch;
    watch.social = &social;
    watch.socialUpFirst = &socialUpFirst;
    engine::Services::SetAnalytics(&watch);

    auto& app = Boot(0.5f);
    // The wait is counted from this frame, which starts the SDKs; its own 0.1 s is not part of the
    // delay.
    Frames(1, 0.1f);
    EXPECT_FALSE(socialUpFirst) << "analytics starts before the social layer";
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(social.Activations(), 1);
    EXPECT_TRUE(logLines.empty());

    Frames(4, 0.1f);  // 0.4 s after the start: still the boot scene
    EXPECT_TRUE(loads.empty());
    // The fifth frame after the start brings the wait to 0.5 s, the delay given to Boot.
    Frames(1, 0.1f);
    EXPECT_EQ(loads, (Log{"Game"}));
    EXPECT_EQ(scene->Find("Splash"), nullptr) << "the boot scene went";
    EXPECT_NE(scene->Find("GameSceneRoot"), nullptr);
    // The load clears the boot scene's objects, and the app stays only because it was marked
    // persistent on creation.
    EXPECT_EQ(AppManager::Instance.Get(), &app) << "the app outlives its scene";
    Frames(10, 0.1f);
    EXPECT_EQ(loads.size(), 1u) << "loaded once";
}

TEST_F(AppStartupTest, WithoutASocialIdStartUpCompletesQuietlyWithoutIt) {
    engine::SocialSdk social("");
    engine::Services::SetSocial(&social);
    Boot(0.2f);
    Frames(1, 0.1f);
    EXPECT_EQ(calls, (Log{"analytics.initialize"}));
    EXPECT_FALSE(social.IsInitialized());
    EXPECT_EQ(social.Activations(), 0);
    // Two frames of 0.1 s cover the 0.2 s delay, so the game scene loads even though the social
    // layer never came up.
    Frames(2, 0.1f);
    EXPECT_EQ(loads, (Log{"Game"}));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AppStartupTest, AFailedSocialInitialisationIsOnlyLogged) {
    engine::SocialSdk social("");  // never initialised, as after a failure
    engine::Services::SetSocial(&social);
    auto& app = Boot(0.2f);
    // Called directly, with no frame run, so the one log line comes from the callback and not from
    // the rest of start-up.
    app.InitCallback();
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(social.Activations(), 0);
}

TEST_F(AppStartupTest, AttributionStartsOnceInTheTestEnvironmentWithTheBuildToken) {
    // Declared before the attribution object, whose callback holds a reference to it, so it is
    // destroyed after that object.
    Log attributionLog;
    engine::Attribution attribution([&](const std::string& line) { attributionLog.push_back(line); });
    engine::Services::SetAttribution(&attribution);
    scene->CreateObject("Attribution starter").AddComponent<CustomAttribution>();
    EXPECT_FALSE(attribution.IsStarted()) << "not on creation";
    Frames(3);

    // Must stop the test on failure, since the next line dereferences the started configuration.
    ASSERT_TRUE(attribution.IsStarted());
    const engine::AttributionConfig& config = *attribution.StartedConfig();
    EXPECT_EQ(config.AppToken(), SCOOTER_ATTRIBUTION_TOKEN);
    EXPECT_EQ(config.Environment(), engine::AttributionEnvironment::Sandbox);
    EXPECT_TRUE(config.AllowSuppressLogLevel());
    EXPECT_EQ(config.LogLevel(), engine::AttributionLogLevel::Info);
    EXPECT_TRUE(config.SendInBackground());

    // Starting attribution also leaves an object in the scene under a fixed name, carrying the
    // attribution component.
    engine::SceneObject* holder = scene->Find(std::string(engine::Attribution::kName));
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->GetComponent<engine::AttributionComponent>(), nullptr);

    // The token must not appear whole in either log: the lines attribution hands to its callback,
    // or those sent to the engine's log.
    for (const std::string& line : attributionLog)
        EXPECT_EQ(line.find(SCOOTER_ATTRIBUTION_TOKEN), std::string::npos)
            << "token printed in full: " << line;
    for (const std::string& line : logLines)
        EXPECT_EQ(line.find(SCOOTER_ATTRIBUTION_TOKEN), std::string::npos)
            << "token printed in full: " << line;
}

}  // namespace
}  // namespace game::test

/*
 * Exercises the Services accessors inside a context of its own per test, so what one test installs
 * does not reach the next. Setters take pointers to objects the test owns, and the accessors hand
 * back those same objects, which is why the checks compare addresses. Installed services, the
 * count of ended levels and the quit request belong to the current context, so nesting a second
 * context shows the defaults until it ends.
 */
#include "engine/platform/Services.h"

#include <gtest/gtest.h>

#include "tests/engine/platform/RecordingServices.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/helpers/FreshContext.h"

namespace engine {
namespace {

class ServicesTest : public ::testing::Test {
protected:
    // Built before the test body and destroyed after it, so the whole body runs in this context.
    test::FreshContext fresh;
};

TEST_F(ServicesTest, DefaultsAreHarmless) {
    EXPECT_FALSE(Services::Prefs().IsOpen());
    // 7 is the caller's fallback, returned because the closed store holds no "Coins". The same
    // read after the refused SetInt must give 7 again, not 9.
    EXPECT_EQ(Services::Prefs().GetInt("Coins", 7), 7);
    EXPECT_FALSE(Services::Prefs().SetInt("Coins", 9));
    EXPECT_EQ(Services::Prefs().GetInt("Coins", 7), 7) << "a default store keeps nothing";
    Services::Analytics().Initialize();
    Services::Analytics().ProgressionEvent(ProgressionStatus::Start, "level_1");
    Services::Haptics().Play(HapticKind::Medium);
    EXPECT_EQ(&Services::Attribution(), &Attribution::Instance());
    EXPECT_EQ(&Services::Social(), &SocialSdk::Instance());
    EXPECT_EQ(Services::Orientation(), ScreenOrientation::Unspecified);
}

TEST_F(ServicesTest, InstalledServicesAreUsedUntilReplacedAndOnlyInTheirContext) {
    // Declared before the store, so it is destroyed after it: the folder outlives the open
    // PrefsStore.
    test::TempDir dir;
    PrefsStore prefs;
    ASSERT_TRUE(prefs.Open(dir.Path()).ok);
    test::RecordingAnalytics analytics;
    test::RecordingHaptics haptics;
    Attribution attribution([](const std::string&) {});
    SocialSdk social("app");
    Services::SetPrefs(&prefs);
    Services::SetAnalytics(&analytics);
    Services::SetHaptics(&haptics);
    Services::SetAttribution(&attribution);
    Services::SetSocial(&social);

    // Each call goes through Services and is then checked on the local object, which proves the
    // call was forwarded.
    Services::Prefs().SetInt("Level", 4);
    Services::Analytics().ProgressionEvent(ProgressionStatus::Fail, "level_5");
    Services::Haptics().Play(HapticKind::Light);
    EXPECT_EQ(prefs.GetInt("Level", 0), 4);
    EXPECT_EQ(analytics.events,
              (std::vector<test::RecordingAnalytics::Event>{{ProgressionStatus::Fail, "level_5"}}));
    EXPECT_EQ(haptics.played, (std::vector<HapticKind>{HapticKind::Light}));
    EXPECT_EQ(&Services::Attribution(), &attribution);
    EXPECT_EQ(&Services::Social(), &social);

    Services::SetHaptics(nullptr);
    Services::Haptics().Play(HapticKind::Medium);
    // The size stays at 1 from the Light request above, so the Medium one went elsewhere.
    EXPECT_EQ(haptics.played.size(), 1u) << "nullptr puts the silent default back";
    {
        test::FreshContext other;
        EXPECT_NE(&Services::Prefs(), &prefs) << "another context starts with the defaults";
        EXPECT_NE(&Services::Analytics(), &analytics);
        EXPECT_NE(&Services::Attribution(), &attribution);
    }
    EXPECT_EQ(&Services::Prefs(), &prefs) << "the services come back with their context";
    EXPECT_EQ(&Services::Analytics(), &analytics);
}

TEST_F(ServicesTest, TheLevelLimitAsksToQuitWhenReached) {
    Services::NoteLevelEnded();
    EXPECT_FALSE(Services::QuitRequested()) << "no limit: play on";
    // The limit counts levels that ended before it was set. One has already ended, so a limit of 3
    // is reached after two more, not three.
    Services::SetLevelLimit(3);
    Services::NoteLevelEnded();
    EXPECT_FALSE(Services::QuitRequested());
    Services::NoteLevelEnded();
    EXPECT_EQ(Services::LevelsEnded(), 3);
    EXPECT_TRUE(Services::QuitRequested());
    {
        test::FreshContext other;
        EXPECT_EQ(Services::LevelsEnded(), 0) << "a fresh context has counted nothing";
        EXPECT_FALSE(Services::QuitRequested());
        // A quit can be requested directly, with no limit set and no level ended in this context.
        Services::RequestQuit();
        EXPECT_TRUE(Services::QuitRequested());
    }
    // The inner context neither reset nor added to the outer count.
    EXPECT_EQ(Services::LevelsEnded(), 3);
}

}  // namespace
}  // namespace engine

/*
 * Covers the social layer's start-up: Init runs its callback before returning whether or not there
 * is an identifier, and activations count only once Init has succeeded.
 */
#include "engine/platform/Social.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SocialSdk, InitWithAnIdentifierSucceedsAndCallsBackAtOnce) {
    SocialSdk sdk("123456789");
    EXPECT_FALSE(sdk.IsInitialized());
    EXPECT_FALSE(sdk.ActivateApp()) << "activation before init is ignored";
    int calls = 0;
    bool initializedInCallback = false;
    sdk.Init([&] {
        ++calls;
        initializedInCallback = sdk.IsInitialized();
        // Activating from inside the callback works because the initialized state is set before
        // the callback runs.
        sdk.ActivateApp();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(initializedInCallback);
    EXPECT_TRUE(sdk.IsInitialized());
    // The refused activation before Init is not counted, so the total is 1 and not 2.
    EXPECT_EQ(sdk.Activations(), 1);
}

TEST(SocialSdk, InitWithoutAnIdentifierFailsButStillCallsBack) {
    // Braces are needed: with parentheses this line would declare a function.
    SocialSdk sdk{std::string()};
    EXPECT_EQ(sdk.AppId(), "");
    int calls = 0;
    sdk.Init([&] {
        ++calls;
        EXPECT_FALSE(sdk.IsInitialized());
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sdk.ActivateApp());
    EXPECT_EQ(sdk.Activations(), 0);
}

TEST(SocialSdk, DefaultLayerTakesTheBuildSetting) {
    EXPECT_EQ(SocialSdk().AppId(), std::string(SCOOTER_SOCIAL_APP_ID));
}

}  // namespace
}  // namespace engine

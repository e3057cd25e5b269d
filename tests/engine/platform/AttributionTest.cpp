/*
 * Checks the Attribution layer through its return values and through the lines it hands to a log
 * callback. Start returns an empty string on success and the error text otherwise, and the tests
 * hold that against IsStarted, StartedConfig and the captured lines. Tests that start a layer
 * build their own, while the component test uses the shared Attribution::Instance and so compares
 * counts with a starting value.
 */
#include "engine/platform/Attribution.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AttributionComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Collects log lines in memory. The sink captures this, so the object must stay in place for as
// long as the layer may write; the tests declare it before the layer, so it is destroyed after it.
struct LogCapture {
    std::vector<std::string> lines;
    ServiceLog Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

AttributionConfig GameConfig(std::string token) {
    AttributionConfig config(std::move(token), AttributionEnvironment::Sandbox, true);
    config.SetLogLevel(AttributionLogLevel::Info);
    config.SetSendInBackground(true);
    return config;
}

TEST(Attribution, TokenMustBeTwelveLowercaseLettersAndDigits) {
    struct Case {
        const char* token;
        bool valid;
    };
    const Case cases[] = {
        {"hop0n2scoot9", true},
        {"abcdefghijkl", true},
        {"012345678901", true},
        {"hop0n2scoot", false},    // 11
        {"hop0n2scoot9x", false},  // 13
        {"Hop0n2scoot9", false},   // capital
        {"hop0n-scoot9", false},   // punctuation
        {"hop0n scoot9", false},   // space
        {"", false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Attribution layer(log.Sink());
        EXPECT_EQ(Attribution::IsValidToken(c.token), c.valid) << c.token;
        const std::string error = layer.Start(GameConfig(c.token));
        EXPECT_EQ(error.empty(), c.valid) << c.token << ": " << error;
        EXPECT_EQ(layer.IsStarted(), c.valid) << c.token;
        // At the Info level one line is expected either way: the start itself or the reason it was
        // refused.
        ASSERT_EQ(log.lines.size(), 1u) << c.token;
        if (!c.valid) {
            EXPECT_EQ(log.lines[0], error);
        }
        // The raw token must not appear in the log even when it was refused. The empty token is
        // left out because find("") succeeds on any string.
        if (c.token[0] != '\0') {
            EXPECT_EQ(log.lines[0].find(c.token), std::string::npos) << log.lines[0];
        }
    }
}

TEST(Attribution, StartKeepsTheConfigurationAndLogsTheTokenMasked) {
    LogCapture log;
    Attribution layer(log.Sink());
    ASSERT_EQ(layer.Start(GameConfig("hop0n2scoot9")), "");
    ASSERT_TRUE(layer.StartedConfig().has_value());
    const AttributionConfig& started = *layer.StartedConfig();
    EXPECT_EQ(started.AppToken(), "hop0n2scoot9");
    EXPECT_EQ(started.Environment(), AttributionEnvironment::Sandbox);
    EXPECT_TRUE(started.AllowSuppressLogLevel());
    EXPECT_EQ(started.LogLevel(), AttributionLogLevel::Info);
    EXPECT_TRUE(started.SendInBackground());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("********oot9"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("sandbox"), std::string::npos) << log.lines[0];

    // A second start changes nothing and says so.
    const std::string again =
        layer.Start(AttributionConfig("zzzzzzzzzzzz", AttributionEnvironment::Production, false));
    // The refused start returns a reason and adds a second log line, while the first token stays
    // in force.
    EXPECT_NE(again, "");
    EXPECT_EQ(layer.StartedConfig()->AppToken(), "hop0n2scoot9");
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(Attribution, LogLevelDecidesWhatIsWritten) {
    struct Case {
        AttributionLogLevel level;
        bool allowSuppress;
        AttributionLogLevel effective;
        size_t linesForGoodStart;
        size_t linesForBadStart;
    };
    using L = AttributionLogLevel;
    // Warn drops the line for a good start but keeps the error. Suppress without permission turns
    // into Assert, which here writes neither.
    const Case cases[] = {
        {L::Verbose, false, L::Verbose, 1, 1}, {L::Info, false, L::Info, 1, 1},
        {L::Warn, false, L::Warn, 0, 1},       {L::Suppress, true, L::Suppress, 0, 0},
        {L::Suppress, false, L::Assert, 0, 0},
    };
    for (const Case& c : cases) {
        for (const char* token : {"hop0n2scoot9", "bad"}) {
            LogCapture log;
            Attribution layer(log.Sink());
            AttributionConfig config(token, AttributionEnvironment::Production, c.allowSuppress);
            config.SetLogLevel(c.level);
            EXPECT_EQ(config.LogLevel(), c.effective);
            layer.Start(config);
            const bool good = token[0] == 'h';
            EXPECT_EQ(log.lines.size(), good ? c.linesForGoodStart : c.linesForBadStart)
                << static_cast<int>(c.level) << " " << token;
        }
    }
}

TEST(Attribution, MaskHidesAllButTheLastFourCharacters) {
    EXPECT_EQ(Attribution::MaskToken("hop0n2scoot9"), "********oot9");
    // Four characters are masked whole, so a token this short shows nothing of itself.
    EXPECT_EQ(Attribution::MaskToken("abcd"), "****");
    EXPECT_EQ(Attribution::MaskToken(""), "");
}

TEST(AttributionComponent, SurvivesSceneLoadsAndReportsToTheLayer) {
    Scene scene;
    scene.SetSceneLoader([](Scene&, const std::string&) { return true; });
    // The instance is shared by the whole process, so only the difference from this count is
    // checked.
    const int before = Attribution::Instance().AttachedComponents();
    SceneObject& holder = scene.CreateObject(std::string(Attribution::kName));
    holder.AddComponent<AttributionComponent>();
    scene.CreateObject("Other");
    scene.Frame(0.02f);
    EXPECT_EQ(Attribution::Instance().AttachedComponents(), before + 1);

    // The loader stub adds no objects, so what remains afterwards was carried over by the scene
    // itself.
    ASSERT_TRUE(scene.LoadSceneNow("Game"));
    EXPECT_EQ(scene.Find(std::string(Attribution::kName)), &holder);
    EXPECT_EQ(scene.Find("Other"), nullptr);

    scene.Destroy(holder);
    scene.Frame(0.02f);
    EXPECT_EQ(Attribution::Instance().AttachedComponents(), before);
}

}  // namespace
}  // namespace engine

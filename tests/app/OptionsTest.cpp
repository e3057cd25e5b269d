/*
 * Feeds argument lists straight to ParseOptions and checks the optional it returns. A list that
 * parses yields an Options whose fields are compared with the arguments; a rejected one yields an
 * empty optional, and the error string passed in by reference must then name the option.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every option lands in its own field; a value is taken as given even when it looks like an option.
TEST(Options, EachOptionSetsItsOwnField) {
    std::string error;
    // The valueless --bake-data and -h come last, so an earlier option that consumed too many or
    // too few arguments would upset their checks too.
    const std::optional<Options> o = ParseOptions({"--headless",     "--autoplay",
                                                   "--frames",       "12",
                                                   "--seconds",      "2.5",
                                                   "--fixed-dt",     "0.02",
                                                   "--seed",         "7",
                                                   "--levels",       "3",
                                                   "--window",       "320x640",
                                                   "--assets",       "A",
                                                   "--data-dir",     "D",
                                                   "--input",        "I",
                                                   "--trace",        "--check-data",
                                                   "--screenshot",   "4:s.png",
                                                   "--render-scale", "0.5",
                                                   "--frame-times",  "F",
                                                   "--bake-data",    "-h"},
                                                  error);
    // Stops the test here on failure, since the checks below dereference the optional.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->seconds, 2.5);
    // The comparison is exact: 0.02 has no finite binary form, so the text must parse to the same
    // value as the literal.
    EXPECT_EQ(o->fixedDt, 0.02);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->levels, 3);
    EXPECT_EQ(o->windowWidth, 320);
    EXPECT_EQ(o->windowHeight, 640);
    EXPECT_EQ(o->assetsDir, "A");
    EXPECT_EQ(o->dataDir, "D");
    EXPECT_EQ(o->inputFile, "I");
    EXPECT_EQ(o->traceFile, "--check-data");
    EXPECT_FALSE(o->checkData) << "taken as the trace file's name";
    // Guards the indexing below; "4:s.png" splits at the colon into frame 4 and file s.png.
    ASSERT_EQ(o->screenshots.size(), 1u);
    EXPECT_EQ(o->screenshots[0].frame, 4);
    EXPECT_EQ(o->screenshots[0].file, "s.png");
    EXPECT_EQ(o->renderScale, 0.5f);
    EXPECT_EQ(o->frameTimesFile, "F");
    EXPECT_TRUE(o->bakeData);
    EXPECT_TRUE(o->help);
}

// The scene's scale is a share of the window from a quarter up, or follows the frame time.
TEST(Options, RenderScaleIsAutoOrAShareFromAQuarterToWhole) {
    struct Case {
        const char* value;
        bool accepted;
        std::optional<float> scale;
    };
    // For "auto" the empty scale is the expected result; in rejected rows it is never read.
    const Case cases[] = {
        {"auto", true, std::nullopt},  {"1", true, 1.0f},
        {"0.25", true, 0.25f},         {"0.2", false, std::nullopt},
        {"1.5", false, std::nullopt},  {"", false, std::nullopt},
        {"half", false, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        // The earlier 0.5 must be overridden by the later value, so "auto" has to clear a scale
        // already set, not merely leave a default alone.
        const std::optional<Options> o =
            ParseOptions({"--render-scale", "0.5", "--render-scale", c.value}, error);
        ASSERT_EQ(o.has_value(), c.accepted) << c.value;
        if (o) {
            EXPECT_EQ(o->renderScale, c.scale) << c.value;
        } else {
            EXPECT_NE(error.find("--render-scale"), std::string::npos) << error;
        }
    }
}

}  // namespace

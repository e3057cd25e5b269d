/*
 * Checks the guards that keep deeply nested or very large JSON from exhausting the stack or
 * flooding a message. FindNestingBeyond scans raw text for the offset of the first bracket past a
 * limit, ParseJson turns such text into one error in the sink, and ShownJson and CutText shorten
 * values for messages.
 */
#include "engine/core/JsonLimits.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/data/ErrorSink.h"
#include "engine/data/JsonText.h"

using namespace engine;

namespace {
std::string Nested(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}
}  // namespace

TEST(JsonLimits, NestingIsCountedOutsideStringsOnly) {
    struct Case {
        const char* name;
        std::string text;
        size_t limit;
        // Offset of the first opening bracket that exceeds the limit, or nullopt. With limit 3,
        // the fourth bracket of "[[[[" sits at offset 3.
        std::optional<size_t> at;
    };
    const Case cases[] = {
        {"at the limit", Nested(3), 3, std::nullopt},
        {"one past the limit", Nested(4), 3, 3},
        {"objects count as arrays do", R"({"a": {"b": [{}]}})", 3, 13},
        {"siblings do not add up", "[[], [], [[]]]", 3, std::nullopt},
        {"brackets inside a string", R"(["[[[[{{{{"])", 1, std::nullopt},
        {"an escaped quote keeps the string open", R"(["\"[[[["])", 1, std::nullopt},
        {"an escaped backslash closes it", R"(["\\", [[]]])", 2, 8},
        {"stray closers never go below zero", "]]]][[", 1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNestingBeyond(c.text, c.limit), c.at) << c.name;
}

// A hundred thousand brackets once overflowed the stack in every walk over the parsed value.
TEST(JsonLimits, DeepDataFileIsOneMessageWithItsPlace) {
    for (const std::string& text : {Nested(100000), "{\"objects\": [\n  " + Nested(5000) + "]}"}) {
        ErrorSink errors;
        EXPECT_FALSE(ParseJson(text, "deep.json", errors));
        ASSERT_EQ(errors.Count(), 1u);
        const std::string& m = errors.Messages()[0];
        EXPECT_EQ(m.rfind("deep.json: line ", 0), 0u) << m;
        EXPECT_NE(m.find("nest deeper than 100 levels"), std::string::npos) << m;
    }
    ErrorSink errors;
    // The object is one level and the arrays fill the rest, so this text sits exactly on the limit
    // and must still parse.
    const std::string ok = "{\"a\": " + Nested(kJsonNestingLimit - 1) + "}";
    EXPECT_TRUE(ParseJson(ok, "ok.json", errors)) << errors.Text();
}

TEST(JsonLimits, ShownValuesAreCutWithoutBuildingTheWhole) {
    // Built by the library's own reader, which is not recursive, to show what the message code gets.
    const Json deep = Json::parse(Nested(200000));
    const std::string shown = ShownJson(deep);
    // The cut text is 40 bytes in all: 37 brackets plus the three dots.
    EXPECT_EQ(shown, std::string(37, '[') + "...");

    const Json huge(std::string(20'000'000, 'x'));
    // The opening quote uses one of the 37 kept bytes, leaving 36 for the x's.
    EXPECT_EQ(ShownJson(huge), "\"" + std::string(36, 'x') + "...");
    EXPECT_EQ(ShownJson(Json::parse(R"({"a": [1, 2], "b": null})")), R"({"a":[1,2],"b":null})");
    EXPECT_EQ(ShownJson(Json(1.5)), "1.5");
}

TEST(JsonLimits, CutTextNeverSplitsACharacter) {
    EXPECT_EQ(CutText("short"), "short");
    // The limit includes the dots: 7 letters + 3 = 10.
    EXPECT_EQ(CutText(std::string(50, 'a'), 10), "aaaaaaa...");
    // "é" is two bytes; cutting at 7 would land between them.
    EXPECT_EQ(CutText("aaaaaa\xC3\xA9zzzzzz", 10), "aaaaaa...");
}

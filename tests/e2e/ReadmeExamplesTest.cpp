// The README's own scripted-input example, run as written: it once clicked the start button before the
// start screen existed, and anyone trying it got an error instead of a ride.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

using e2e::Json;

namespace {

// The JSON objects quoted in the README's paragraph on scripted input, in the order written.
std::vector<std::string> ReadmeInputLines() {
    const std::string readme = e2e::ReadFile(std::string(SCOOTER_ASSETS) + "/../README.md");
    const size_t start = readme.find("Scripted input, one JSON object per line:");
    const size_t end = readme.find("Positions are window pixels", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    const std::string paragraph = readme.substr(start, end - start);
    std::vector<std::string> lines;
    const std::regex quoted("`(\\{[^`]*\\})`");
    for (auto it = std::sregex_iterator(paragraph.begin(), paragraph.end(), quoted);
         it != std::sregex_iterator(); ++it)
        lines.push_back((*it)[1]);
    return lines;
}

}  // namespace

TEST(ReadmeExamples, ScriptedInputExampleStartsTheLevelWithoutAnError) {
    const std::vector<std::string> lines = ReadmeInputLines();
    ASSERT_EQ(lines.size(), 4u) << "the README's scripted-input paragraph changed its shape";
    e2e::TempDir dir;
    std::string script;
    for (const std::string& line : lines)
        script += line + "\n";
    e2e::WriteFile(dir / "input.jsonl", script);
    const auto r =
        e2e::RunGame({"--headless", "--seconds", "5", "--fixed-dt", "0.0166667", "--seed", "7", "--data-dir",
                      dir / "data", "--input", dir / "input.jsonl", "--trace", dir / "trace.jsonl"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Nothing said but the start-up notes: the click found its button.
    for (const char* said : {"scooter:", "[warning]", "[error]", "no active UI object"})
        EXPECT_EQ(r.output.find(said), std::string::npos) << r.output;
    const std::vector<Json> trace = e2e::JsonLines(dir / "trace.jsonl");
    EXPECT_FALSE(e2e::FindEvent(trace, "state", {{"new", "ActionPhase"}}).is_null())
        << "the example's click did not start the level";
}

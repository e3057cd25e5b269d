// Broken data files and scripted inputs of many kinds, each put in place of a sound one (tests/data/hostile,
// written by tools/hostile/make_corpus.py): the game must stop with exit 2 and a clear message naming what
// is wrong, within a bounded time and a bounded number of lines, and never die of a signal. Under the
// sanitizer build this also catches what a hostile file does to memory on the way.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

namespace fs = std::filesystem;
using e2e::Json;

namespace {

const std::string kCorpus = SCOOTER_TEST_DATA "/hostile";
// A broken file gives its message and stops at once; a minute is far past any honest run, even sanitized.
constexpr int kSecondsAllowed = 60;
// Twenty messages and the line saying how many more, plus the game's closing line.
constexpr size_t kMostLines = 22;

struct Case {
    Json entry;
    std::string Name() const { return entry["name"]; }
};

// Names the case in test output instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.Name();
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Json& c : Json::parse(e2e::ReadFile(kCorpus + "/cases.json")))
        cases.push_back({c});
    return cases;
}

// The lines a run printed, without the start-up notes.
std::vector<std::string> Said(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.rfind("[info]", 0) != 0) lines.push_back(line);
    return lines;
}

// Puts what the case says in place of `target`: its file, or a folder, a symbolic-link loop or a pipe.
void PutInPlace(const Json& entry, const fs::path& target) {
    fs::create_directories(target.parent_path());
    fs::remove(target);
    const std::string make = entry.value("make", "");
    if (make == "folder") {
        fs::create_directory(target);
    } else if (make == "link-loop") {
        fs::create_symlink(target, target);
    } else if (make == "fifo") {
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    } else if (make != "missing") {
        fs::copy_file(kCorpus + "/" + entry["file"].get<std::string>(), target);
    }
}

// Runs the game under a time limit: a hang is killed and shows as exit 137.
e2e::RunResult RunBounded(const std::vector<std::string>& args) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen timeout -s KILL " + std::to_string(kSecondsAllowed) + " " +
                      e2e::Quote(SCOOTER_BIN);
    for (const auto& a : args)
        cmd += " " + e2e::Quote(a);
    cmd += " 2>&1";
    e2e::RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    const int status = pclose(p);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    // The shell reports a child's signal as 128 + the signal.
    if (r.exitCode > 128 && r.exitCode != 137) r.signal = r.exitCode - 128;
    return r;
}

void ExpectRefused(const std::vector<std::string>& args, const Json& entry) {
    const e2e::RunResult r = RunBounded(args);
    const std::vector<std::string> lines = Said(r.output);
    std::string shown;
    for (size_t i = 0; i < lines.size() && i < 5; ++i)
        shown += "\n  " + lines[i].substr(0, 300);
    EXPECT_EQ(r.signal, 0) << shown;
    EXPECT_NE(r.exitCode, 137) << "still running after " << kSecondsAllowed << " s";
    EXPECT_EQ(r.exitCode, 2) << shown;
    EXPECT_NE(r.output.find(entry["says"].get<std::string>()), std::string::npos)
        << "expected \"" << entry["says"].get<std::string>() << "\" in:" << shown;
    EXPECT_LE(lines.size(), kMostLines) << shown;
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 1200u) << line.substr(0, 200);
}

class HostileData : public ::testing::TestWithParam<Case> {};

TEST_P(HostileData, IsRefusedWithOneClearMessage) {
    const Json& entry = GetParam().entry;
    e2e::TempDir dir;
    if (entry["kind"] == "input") {
        const fs::path script = dir.Path() / "input.jsonl";
        PutInPlace(entry, script);
        ExpectRefused(
            {"--headless", "--frames", "300", "--input", script.string(), "--data-dir", dir / "data"}, entry);
        return;
    }
    const fs::path assets = dir.Path() / "assets";
    fs::copy(SCOOTER_ASSETS, assets, fs::copy_options::recursive);
    PutInPlace(entry, assets / entry["at"].get<std::string>());
    ExpectRefused({"--check-data", "--assets", assets.string()}, entry);
    // A file the game reads as it starts stops the game itself, with the checker's message.
    if (entry["play"])
        ExpectRefused(
            {"--headless", "--seconds", "6", "--assets", assets.string(), "--data-dir", dir / "data"}, entry);
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileData, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.Name();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/e2e/GameRecords.h"
#include "tests/e2e/RunGame.h"

namespace {

// FNV-1a, 64 bits: stable across compilers and libraries, unlike std::hash.
std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// The hash of the trace of fifteen levels in a row under the built-in player with a fixed seed and frame
// time. Any change to how the game plays, however small, changes it. Change this value only on purpose,
// in the same commit as the change of behaviour, and say in its message why the game now plays differently.
constexpr std::uint64_t kFifteenLevelTraceHash = 0xb662606952f1c02cull;

TEST(Determinism, FifteenLevelAutoplayTraceMatchesThePinnedHash) {
    e2e::TempDir dir;
    const std::string trace = dir / "trace.jsonl";
    const e2e::RunResult run =
        e2e::RunGame({"--headless", "--autoplay", "--levels", "15", "--fixed-dt", "0.0166667", "--seed", "7",
                      "--data-dir", dir / "data", "--trace", trace});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = e2e::ReadFile(trace);
    ASSERT_FALSE(text.empty()) << "no trace written";
    EXPECT_EQ(Fnv1a64(text), kFifteenLevelTraceHash) << std::hex << "the trace hashes to 0x" << Fnv1a64(text)
                                                     << " (" << std::dec << text.size() << " bytes)";
}

}  // namespace

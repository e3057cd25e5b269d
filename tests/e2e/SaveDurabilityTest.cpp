// Saved progress survives being killed at any moment: a writer hammering the store is killed with SIGKILL
// at random moments and the game started on what it left; the game itself is killed in the middle of
// recovering a damaged file. Every start must find each key at its last committed value, recover damage
// from the backup with one message, and keep the damaged file aside.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/RunGame.h"

using e2e::RunGame;
using e2e::TempDir;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The writer stores write number i under kKeys[i % 3] (see tests/helpers/PrefsWriter.cpp).
const char* const kKeys[] = {"Level", "Coins", "UpgradeElement"};
constexpr int kKeyCount = 3;

using Values = std::map<std::string, std::int64_t>;

// A seed from the environment replays a failed run; otherwise a fresh one, printed with every failure.
unsigned TestSeed() {
    if (const char* fixed = std::getenv("SCOOTER_KILL_SEED")) return static_cast<unsigned>(std::stoul(fixed));
    return std::random_device{}();
}

using e2e::SpawnProgram;

void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    e2e::Reap(pid);
}

// The keys stored in a database file, read as the next start would find them: from a copy (with its
// journal, which a read-write connection rolls back if it is hot), so the test never repairs the files the
// game is about to open. Empty when the file is missing or is no database.
Values RawValues(const fs::path& db) {
    static int copies = 0;
    const fs::path copy = fs::temp_directory_path() / ("scooter-e2e-read-" + std::to_string(getpid()) + "-" +
                                                       std::to_string(copies++) + ".db");
    const fs::path copyJournal = copy.string() + "-journal";
    std::error_code ec;
    Values values;
    if (!fs::copy_file(db, copy, ec)) return values;
    if (fs::exists(db.string() + "-journal")) fs::copy_file(db.string() + "-journal", copyJournal, ec);
    sqlite3* conn = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(conn, "SELECT key, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                values[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                    sqlite3_column_int64(stmt, 1);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(conn);
    fs::remove(copy, ec);
    fs::remove(copyJournal, ec);
    return values;
}

std::string Show(const Values& values) {
    std::ostringstream out;
    for (const auto& [k, v] : values)
        out << k << "=" << v << " ";
    return out.str();
}

// Lines of the game's output that talk about saved progress.
std::vector<std::string> ProgressLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find("progress") != std::string::npos) lines.push_back(line);
    return lines;
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("progress.db.damaged-") && !name.ends_with("-journal"))
            found.push_back(e.path());
    }
    return found;
}

// True when a write was cut off in the middle: a journal or a half-built file is still there.
bool WriteWasCutOff(const fs::path& dir) {
    for (const char* leftover : {"progress.db-journal", "progress.db.bak-journal", "progress.db.new"})
        if (fs::exists(dir / leftover)) return true;
    return false;
}

// Runs the writer for `count` writes from `first` to the end, leaving kKeys at their last three values.
Values WriteToTheEnd(const fs::path& dir, std::int64_t first, std::int64_t count) {
    const pid_t pid =
        SpawnProgram({PREFS_WRITER_BIN, dir.string(), std::to_string(first), std::to_string(count)});
    EXPECT_EQ(e2e::Reap(pid), 0) << "the writer did not finish";
    Values values;
    for (std::int64_t i = first; i < first + count; ++i)
        values[kKeys[i % kKeyCount]] = i;
    return values;
}

// Starts the game on the folder for two frames, as a player's next start would.
e2e::RunResult StartGame(const fs::path& dir) {
    return RunGame({"--headless", "--frames", "2", "--data-dir", dir.string()});
}

}  // namespace

TEST(SaveDurability, WriterKilledAtRandomMomentsLeavesEveryKeyAtItsLastCommittedValue) {
    const unsigned seed = TestSeed();
    SCOPED_TRACE("SCOOTER_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    TempDir dir;
    const fs::path data = dir.Path() / "data";

    constexpr int kRounds = 30;
    constexpr std::int64_t kPerRound = 1000000;  // more than a round can write, so values never repeat
    Values committed;
    int cutOff = 0;
    int inFlightLanded = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int64_t first = (round + 1) * kPerRound;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = SpawnProgram(
            {PREFS_WRITER_BIN, data.string(), std::to_string(first), std::to_string(kPerRound)}, fds[1]);
        close(fds[1]);
        // From the moment it starts, so some kills land in its own opening of the store.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 250000)(rng)));
        KillAndReap(pid);
        std::string reported;
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            reported.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        if (WriteWasCutOff(data)) ++cutOff;

        // The last write the writer reported is committed; the one after it may have been too.
        std::int64_t next = first;
        std::istringstream lines(reported);
        for (std::string line; std::getline(lines, line);) {
            if (line == "open") continue;
            const std::int64_t i = std::stoll(line);
            ASSERT_EQ(i, next) << reported;
            committed[kKeys[i % kKeyCount]] = i;
            ++next;
        }

        const e2e::RunResult started = StartGame(data);
        ASSERT_EQ(started.exitCode, 0) << started.output;
        EXPECT_TRUE(ProgressLines(started.output).empty())
            << "a killed write must not look like damage: " << started.output;

        const Values live = RawValues(data / "progress.db");
        Values expected = committed;
        const std::string inFlightKey = kKeys[next % kKeyCount];
        if (live.count(inFlightKey) != 0 && live.at(inFlightKey) == next) {
            expected[inFlightKey] = next;
            ++inFlightLanded;
        }
        ASSERT_EQ(Show(live), Show(expected)) << "writer reported up to " << next - 1;
        committed = expected;
        // The start refreshed the backup, so damage now would lose nothing.
        EXPECT_EQ(Show(RawValues(data / "progress.db.bak")), Show(expected));
        EXPECT_TRUE(AsideFiles(data).empty());
    }
    std::printf(
        "[   INFO   ] %d of %d kills cut a write off mid-way; %d came after a commit the writer had not "
        "reported yet (while it refreshed the backup)\n",
        cutOff, kRounds, inFlightLanded);
    EXPECT_GT(cutOff, 0) << "no kill landed in the middle of a write, so nothing was tested";
    EXPECT_FALSE(committed.empty());
}

TEST(SaveDurability, DamagedProgressComesBackFromTheBackupWithOneMessage) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    const Damage damages[] = {
        {"replaced by text", [](const fs::path& db) { e2e::WriteFile(db.string(), "Level=9 Coins=9999\n"); }},
        {"cut in half", [](const fs::path& db) { fs::resize_file(db, fs::file_size(db) / 2); }},
        {"cut inside the header", [](const fs::path& db) { fs::resize_file(db, 60); }},
        {"table page zeroed",
         [](const fs::path& db) {
             std::string bytes = e2e::ReadFile(db.string());
             ASSERT_GE(bytes.size(), 8192u);
             std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\0');
             e2e::WriteFile(db.string(), bytes);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        const Values saved = WriteToTheEnd(data, 40, 7);
        damage.apply(data / "progress.db");
        const std::string damagedBytes = e2e::ReadFile((data / "progress.db").string());

        const e2e::RunResult recovered = StartGame(data);
        ASSERT_EQ(recovered.exitCode, 0) << recovered.output;
        const std::vector<std::string> lines = ProgressLines(recovered.output);
        ASSERT_EQ(lines.size(), 1u) << recovered.output;
        const std::vector<fs::path> aside = AsideFiles(data);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("kept it as " + aside[0].string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("restored progress from " + (data / "progress.db.bak").string()),
                  std::string::npos)
            << lines[0];
        EXPECT_EQ(e2e::ReadFile(aside[0].string()), damagedBytes) << "the damaged file is kept as it was";
        EXPECT_EQ(Show(RawValues(data / "progress.db")), Show(saved));

        const e2e::RunResult again = StartGame(data);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_TRUE(ProgressLines(again.output).empty()) << again.output;
        EXPECT_EQ(Show(RawValues(data / "progress.db")), Show(saved));
        EXPECT_EQ(AsideFiles(data).size(), 1u);
    }
}

TEST(SaveDurability, GameKilledWhileRecoveringDamagedProgressNeverLosesIt) {
    const unsigned seed = TestSeed();
    SCOPED_TRACE("SCOOTER_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    const Values saved = WriteToTheEnd(data, 70, 5);

    constexpr int kRounds = 24;
    std::set<std::string> damagedContents;
    int interrupted = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A fresh damage each round, unless the last kill left the live file missing.
        if (fs::exists(data / "progress.db")) {
            const std::string garbage = "damaged in round " + std::to_string(round);
            e2e::WriteFile((data / "progress.db").string(), garbage);
            damagedContents.insert(garbage);
        }
        const size_t asideBefore = AsideFiles(data).size();
        const pid_t pid =
            SpawnProgram({SCOOTER_BIN, "--headless", "--frames", "2", "--data-dir", data.string()});
        bool ended = false;
        if (round % 2 == 0) {
            // The moment recovery is under way: the damaged file has just been set aside, or the restored
            // one is being built.
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (AsideFiles(data).size() == asideBefore && !fs::exists(data / "progress.db.new") &&
                   Clock::now() < deadline) {
                int status = 0;
                if ((ended = waitpid(pid, &status, WNOHANG) == pid)) break;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            // Every other time at once: on a file system in memory the whole recovery takes microseconds.
            if (round % 4 == 2) {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
            }
        } else {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 80000)(rng)));
        }
        if (!ended) KillAndReap(pid);
        const bool building = fs::exists(data / "progress.db.new");
        const bool liveSound = RawValues(data / "progress.db") == saved;
        if (!liveSound && (building || AsideFiles(data).size() > asideBefore)) ++interrupted;
        // Whatever the kill left, the backup still holds everything.
        EXPECT_EQ(Show(RawValues(data / "progress.db.bak")), Show(saved));
    }

    const e2e::RunResult last = StartGame(data);
    ASSERT_EQ(last.exitCode, 0) << last.output;
    EXPECT_LE(ProgressLines(last.output).size(), 1u) << last.output;
    EXPECT_EQ(Show(RawValues(data / "progress.db")), Show(saved));
    const e2e::RunResult clean = StartGame(data);
    EXPECT_TRUE(ProgressLines(clean.output).empty()) << clean.output;
    EXPECT_EQ(Show(RawValues(data / "progress.db")), Show(saved));

    // Each damaged file that was set aside is kept as it was, and none twice.
    std::set<std::string> keptContents;
    for (const fs::path& aside : AsideFiles(data)) {
        const std::string bytes = e2e::ReadFile(aside.string());
        EXPECT_EQ(damagedContents.count(bytes), 1u) << aside << " holds " << bytes;
        EXPECT_TRUE(keptContents.insert(bytes).second) << "kept twice: " << bytes;
    }
    std::printf("[   INFO   ] %d of %d kills cut a recovery off before the restored file was in place\n",
                interrupted, kRounds);
    EXPECT_GT(interrupted, 0) << "no kill landed inside a recovery, so nothing was tested";
}

// Whole-game starts on saved progress in every state a player's folder can be in: damaged in many ways,
// sound but odd, read-only, locked by another process, something else in place of the file, a full disk,
// two games started together. Each run must end by itself without a signal, say what happened in one line
// where something did, and never lose or reset progress that was sound.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/BoundedRun.h"
#include "tests/e2e/RunGame.h"
#include "tests/helpers/SmallDisk.h"

namespace fs = std::filesystem;
using e2e::BoundedResult;
using e2e::RunBounded;
using e2e::TempDir;

namespace {

// Long enough for a level under the sanitizers on a busy machine; a hang goes far past it.
constexpr std::chrono::seconds kRunLimit(180);
// These repeat the literals in SaveProgress's SQL and must change together with them; CheckOutcome
// measures lost progress against them.
constexpr std::int64_t kLevel = 4;
constexpr std::int64_t kCoins = 250;

// Runs one or more statements on `db`, creating the file if it is missing, which SaveProgress and
// the cases that replace the database rely on. A failed ASSERT leaves just this helper; the
// calling test carries on.
void Sql(const fs::path& db, const std::string& sql) {
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so it is released with SQLite's own function, which accepts
    // null when there was no error.
    sqlite3_free(error);
    sqlite3_close(conn);
}

// A key's integer value as a fresh reader finds it (nullopt: no file, no database, no such key, no integer).
std::optional<std::int64_t> Stored(const fs::path& db, const char* key) {
    sqlite3* conn = nullptr;
    std::optional<std::int64_t> value;
    // Opened read-only so that looking never creates a file: a missing progress.db stays missing
    // and gives nullopt.
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // SQLite can hold text or a real number in an INTEGER column. The typeof test turns 'four'
        // or 2.5 into "no row" instead of letting the column read convert them to a number.
        if (sqlite3_prepare_v2(conn, "SELECT value FROM prefs WHERE key = ?1 AND typeof(value) = 'integer'",
                               -1, &stmt, nullptr) == SQLITE_OK) {
            // SQLITE_STATIC makes no copy of the key, which is fine as `key` outlives the
            // statement.
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        }
        // The statement must go before the connection, since sqlite3_close refuses while one is
        // open. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(stmt);
    }
    // Reached after a failed open as well, because SQLite usually hands out a connection even then
    // and it has to be released.
    sqlite3_close(conn);
    return value;
}

// A data folder whose progress.db and backup both hold Level 4 and Coins 250, as the game writes them.
void SaveProgress(const fs::path& data) {
    fs::create_directories(data);
    Sql(data / "progress.db",
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
        "INSERT INTO prefs VALUES('Level', 4), ('Coins', 250)");
    // Copied after Sql has closed its connection, so the backup is a complete database with the
    // same bytes.
    fs::copy_file(data / "progress.db", data / "progress.db.bak");
}

// The match is a plain, case-sensitive substring test on whole lines. Searching for "progress"
// therefore also finds lines that merely contain the path of progress.db.
std::vector<std::string> Lines(const std::string& output, const std::string& containing) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find(containing) != std::string::npos) lines.push_back(line);
    return lines;
}

// Finds the databases the game has set aside. A folder that cannot be listed gives an empty result
// instead of an exception.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // A journal carrying the same prefix is left out, so one damaged database counts as one
        // file even when its journal was moved with it.
        if (name.starts_with("progress.db.damaged-") && !name.ends_with("-journal"))
            found.push_back(e.path());
    }
    return found;
}

std::string Bytes(const fs::path& path) {
    return e2e::ReadFile(path.string());
}

void Overwrite(const fs::path& path, const std::string& bytes) {
    e2e::WriteFile(path.string(), bytes);
}

// Another process holding a lock on a database: `begin` and a change it never commits, for `hold` or
// until the holder is destroyed.
class LockHolder {
public:
    // Forks a child that takes the lock, then blocks until the child reports through a pipe that
    // it holds it. Without that handshake the game could start first and find the file free.
    LockHolder(const fs::path& db, const char* begin, std::chrono::milliseconds hold) {
        int ready[2];
        // With no pipe there is no child: `_pid` stays -1 and Ready() is false, which the test
        // asserts on.
        if (pipe(ready) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            close(ready[0]);
            sqlite3* conn = nullptr;
            // A child that fails at any step exits without writing its byte. The parent then reads
            // end of file and Ready() stays false.
            if (sqlite3_open(db.c_str(), &conn) != SQLITE_OK) _exit(3);
            if (sqlite3_exec(conn, begin, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(4);
            // The value -1 is never committed, so finding it in the file later would mean that the
            // unfinished transaction had leaked.
            if (sqlite3_exec(conn, "UPDATE prefs SET value = -1", nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(5);
            // Sent after both the lock and the change are in place, so the parent cannot go on too
            // early.
            if (write(ready[1], "r", 1) != 1) _exit(6);
            if (hold.count() > 0) {
                std::this_thread::sleep_for(hold);
                _exit(0);  // the uncommitted change goes with the process
            }
            // Holds the transaction open until the destructor's SIGKILL arrives.
            pause();
            _exit(0);
        }
        // The parent must drop its own copy of the write end, or the read below would wait forever
        // for a child that died without writing.
        close(ready[1]);
        char c = 0;
        _ready = read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    ~LockHolder() {
        // kill with -1 would signal every process this user may signal, so a failed pipe or fork
        // has to stop here.
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
        // Once the child is reaped its file locks are gone, so the database can be read right
        // after the holder's scope ends. A child that exited by itself after `hold` is collected
        // here too.
        waitpid(_pid, nullptr, 0);
    }
    bool Ready() const { return _ready; }

private:
    pid_t _pid = -1;
    bool _ready = false;
};

/// What a start on a damaged or odd folder must come to.
enum class Outcome {
    Restored,  // damage set aside, the backup's progress restored, then played on and saved
    Sound,     // played and saved as on any start
    NotSaved,  // played with the file's progress, said it cannot save, the file left exactly as it was
    Refused,   // exit 2 with one line naming the file; nothing touched
};

// One row of the table: `damage` is applied to a folder SaveProgress has just filled, before the
// game starts. `kept` comes last so that a row may leave it out and have both keys checked; an
// explicit fourth `{}` checks neither.
struct SaveCase {
    const char* name;
    Outcome outcome;
    std::function<void(const fs::path& data)> damage;
    // Keys whose value must never drop below what was saved (a key stored as garbage has nothing to keep).
    std::vector<const char*> kept = {"Level", "Coins"};
};

void Truncate(const fs::path& db, std::uintmax_t size) {
    fs::resize_file(db, size);
}

// The table of folder states, built once on first use. The names go to SCOPED_TRACE, so a failure
// says which row it came from.
const std::vector<SaveCase>& Cases() {
    using std::chrono::milliseconds;
    static const std::vector<SaveCase> cases = {
        {"cut in half", Outcome::Restored,
         [](const fs::path& d) { Truncate(d / "progress.db", fs::file_size(d / "progress.db") / 2); }},
        {"cut inside the header", Outcome::Restored,
         [](const fs::path& d) { Truncate(d / "progress.db", 60); }},
        {"empty", Outcome::Restored, [](const fs::path& d) { Truncate(d / "progress.db", 0); }},
        {"random bytes", Outcome::Restored,
         [](const fs::path& d) {
             // A fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 rng(26);
             std::string bytes(16384, '\0');
             for (char& b : bytes)
                 b = static_cast<char>(rng());
             Overwrite(d / "progress.db", bytes);
         }},
        {"random bytes after a sound header", Outcome::Restored,
         [](const fs::path& d) {
             std::string bytes = Bytes(d / "progress.db");
             std::mt19937 rng(7);
             // The first 100 bytes are SQLite's file header. Keeping them lets the file pass for a
             // database until its pages are read.
             for (size_t i = 100; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(rng());
             Overwrite(d / "progress.db", bytes);
         }},
        {"a text file", Outcome::Restored,
         [](const fs::path& d) { Overwrite(d / "progress.db", "Level=9\n"); }},
        {"another table", Outcome::Restored,
         [](const fs::path& d) {
             // The old file has to go first: Sql opens whatever is there, and `prefs` would
             // survive next to the new table. The result is a sound database that simply lacks the
             // game's table.
             fs::remove(d / "progress.db");
             Sql(d / "progress.db", "CREATE TABLE settings(name TEXT, value TEXT)");
         }},
        {"prefs of another shape", Outcome::Restored,
         [](const fs::path& d) {
             // Here the table name is right but the columns are not: the key is not a primary key
             // and the value is text.
             fs::remove(d / "progress.db");
             Sql(d / "progress.db",
                 "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('Level', 'x')");
         }},
        {"table page zeroed", Outcome::Restored,
         [](const fs::path& d) {
             std::string bytes = Bytes(d / "progress.db");
             // With SQLite's usual page size of 4096 bytes, the first page and the schema in it
             // stay intact while the pages holding the rows become zeros. The damage shows up when
             // the table is read, not when the file is opened.
             std::fill(bytes.begin() + 4096, bytes.end(), '\0');
             Overwrite(d / "progress.db", bytes);
         }},
        {"header of a newer writer", Outcome::Restored,
         [](const fs::path& d) {
             std::string bytes = Bytes(d / "progress.db");
             // Byte 18 of the header is the format version needed for writing, where SQLite knows
             // 1 and 2. With 3 it treats the file as read-only, yet the expected outcome is a
             // restore, not a run without saving.
             bytes[18] = '\x03';
             Overwrite(d / "progress.db", bytes);
         }},
        {"garbage journal beside garbage", Outcome::Restored,
         [](const fs::path& d) {
             Overwrite(d / "progress.db", "garbage");
             // SQLite looks for a journal under this name when it opens the database, so the
             // leftover must not get in the way of the restored file.
             Overwrite(d / "progress.db-journal", std::string(4096, '\x11'));
         }},
        {"huge integers", Outcome::Sound,
         [](const fs::path& d) {
             // This is 2 to the power of 40. Cut to 32 bits it would become 0, below the 250 coins
             // that `kept` demands, so such a loss is caught.
             Sql(d / "progress.db", "UPDATE prefs SET value = 1099511627776 WHERE key = 'Coins'");
         }},
        {"negative values",
         Outcome::Sound,
         [](const fs::path& d) {
             // With no WHERE clause both keys drop to the lowest 32-bit integer. That lies below
             // the saved values from the start, so this row checks no kept keys.
             Sql(d / "progress.db",
                 "UPDATE prefs SET value = -2147483648; INSERT INTO prefs VALUES('UpgradeElement', -9)");
         },
         {}},
        {"a huge blob under another key", Outcome::Sound,
         [](const fs::path& d) {
             Sql(d / "progress.db", "INSERT INTO prefs VALUES('Junk', zeroblob(8000000))");
         }},
        {"a huge key", Outcome::Sound,
         [](const fs::path& d) {
             // Two million zero bytes in hexadecimal make a key of four million characters.
             Sql(d / "progress.db", "INSERT INTO prefs VALUES(hex(zeroblob(2000000)), 1)");
         }},
        {"wrong types",
         Outcome::Sound,
         [](const fs::path& d) {
             // The column's INTEGER type does not stop SQLite from storing text, a blob or 2.5.
             // Level is unreadable as an integer beforehand, so just Coins must be kept, but the
             // run still has to leave a proper Level behind.
             Sql(d / "progress.db",
                 "UPDATE prefs SET value = 'four' WHERE key = 'Level';"
                 "INSERT INTO prefs VALUES('HapticEnabled', x'0102'), ('UpgradeElement', 2.5)");
         },
         {"Coins"}},
        {"a hundred thousand other keys", Outcome::Sound,
         [](const fs::path& d) {
             // Counts from 1 to 100000 and adds the keys k1 to k100000 in one statement, beside
             // the two real ones.
             Sql(d / "progress.db",
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                 "INSERT INTO prefs SELECT 'k' || i, i FROM n");
         }},
        {"damaged backup beside a sound file", Outcome::Sound,
         [](const fs::path& d) { Overwrite(d / "progress.db.bak", "not a database"); }},
        {"a folder in place of the backup", Outcome::Sound,
         [](const fs::path& d) {
             fs::remove(d / "progress.db.bak");
             // The backup cannot be written as a file here, yet the run must stay silent and save
             // to progress.db as usual.
             fs::create_directory(d / "progress.db.bak");
         }},
        {"a folder in place of the lock", Outcome::Sound,
         [](const fs::path& d) { fs::create_directory(d / "progress.lock"); }},
        {"a folder in its place", Outcome::Refused,
         [](const fs::path& d) {
             fs::remove(d / "progress.db");
             fs::create_directory(d / "progress.db");
         }},
        {"a link to itself", Outcome::Refused,
         [](const fs::path& d) {
             fs::remove(d / "progress.db");
             // The relative target is the link's own name, so resolving it loops and every attempt
             // to open it fails.
             fs::create_symlink("progress.db", d / "progress.db");
         }},
        {"a named pipe in its place", Outcome::Refused,
         [](const fs::path& d) {
             fs::remove(d / "progress.db");
             // Opening a named pipe for reading normally blocks until a writer appears, so a game
             // that simply opened it would hang until kRunLimit.
             ASSERT_EQ(mkfifo((d / "progress.db").c_str(), 0644), 0);
         }},
    };
    return cases;
}

// Arguments for winning one level with a fixed seed and step. There is no frame limit, so
// kRunLimit is what bounds a stuck run. The level count must stay at index 3, because the
// full-disk test overwrites it there.
std::vector<std::string> PlayOneLevel(const fs::path& data) {
    return {"--headless", "--autoplay", "--levels", "1",          "--fixed-dt",
            "0.0166667",  "--seed",     "7",        "--data-dir", data.string()};
}

// Checks what a start on a damaged folder left behind.
void CheckOutcome(const SaveCase& c, const fs::path& data, const BoundedResult& run,
                  const std::string& liveBefore) {
    // `liveBefore` holds the bytes of progress.db after the damage and before the run, or nothing
    // if it was not a regular file. A failed ASSERT ends just this check, not the calling test.
    const fs::path db = data / "progress.db";
    ASSERT_FALSE(run.timedOut) << e2e::Describe(run);
    ASSERT_EQ(run.signal, 0) << e2e::Describe(run);
    // Collected once for all outcomes: the cases below differ in how many such lines they allow
    // and in what the first one says.
    const std::vector<std::string> said = Lines(run.output, "progress");
    switch (c.outcome) {
        case Outcome::Refused:
            EXPECT_EQ(run.exitCode, 2) << e2e::Describe(run);
            ASSERT_EQ(said.size(), 1u) << run.output;
            EXPECT_NE(said[0].find("cannot read saved progress " + db.string()), std::string::npos)
                << said[0];
            // Refusing must leave the good backup alone, as it holds the one readable copy of the
            // progress.
            EXPECT_EQ(Stored(data / "progress.db.bak", "Level"), kLevel);
            EXPECT_EQ(Stored(data / "progress.db.bak", "Coins"), kCoins);
            EXPECT_TRUE(AsideFiles(data).empty());
            return;
        case Outcome::NotSaved:
            EXPECT_EQ(run.exitCode, 0) << e2e::Describe(run);
            // At least one line, not exactly one, because such a run may speak again when it ends.
            ASSERT_GE(said.size(), 1u) << run.output;
            EXPECT_NE(said[0].find("will not be saved"), std::string::npos) << run.output;
            EXPECT_EQ(Bytes(db), liveBefore) << "the file must be left exactly as it was";
            EXPECT_TRUE(AsideFiles(data).empty());
            return;
        case Outcome::Restored:
            EXPECT_EQ(run.exitCode, 0) << e2e::Describe(run);
            ASSERT_EQ(said.size(), 1u) << run.output;
            EXPECT_NE(said[0].find("restored progress from"), std::string::npos) << said[0];
            // Exactly one, so the index below is valid and the damage was not set aside twice.
            ASSERT_EQ(AsideFiles(data).size(), 1u);
            EXPECT_EQ(Bytes(AsideFiles(data)[0]), liveBefore) << "the damaged file is kept as it was";
            break;
        case Outcome::Sound:
            EXPECT_EQ(run.exitCode, 0) << e2e::Describe(run);
            EXPECT_TRUE(said.empty()) << run.output;
            EXPECT_TRUE(AsideFiles(data).empty());
            break;
    }
    // Played on from what was saved: nothing lost, nothing reset.
    for (const char* key : c.kept) {
        // Any key other than "Level" is measured against the coins, so a new name in `kept` needs
        // its own saved value here.
        const std::int64_t saved = std::string(key) == "Level" ? kLevel : kCoins;
        const std::optional<std::int64_t> now = Stored(db, key);
        ASSERT_TRUE(now.has_value()) << key;
        // Play may add to a value but not lower it: Level 4 may become 5, while a reset to 1
        // fails.
        EXPECT_GE(*now, saved) << key;
    }
    // Also covers the rows whose `kept` leaves Level out: whatever was there before, an integer
    // must be there now.
    EXPECT_TRUE(Stored(db, "Level").has_value()) << "the level played was saved";
}

}  // namespace

TEST(DamagedSaves, EveryKindOfDamageEndsCleanlyAndNeverLosesSoundProgress) {
    for (const SaveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row, so files set aside in one cannot be counted in the next.
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        SaveProgress(data);
        c.damage(data);
        // The error code keeps the link to itself from throwing. Testing for a regular file also
        // keeps Bytes away from the named pipe, where reading could block.
        std::error_code ec;
        const std::string liveBefore =
            fs::is_regular_file(data / "progress.db", ec) ? Bytes(data / "progress.db") : "";
        const BoundedResult run = RunBounded(PlayOneLevel(data), kRunLimit);
        CheckOutcome(c, data, run, liveBefore);
        // A refused folder still has the obstacle in place, so a second start would be refused
        // again.
        if (c.outcome == Outcome::Refused) continue;
        // The next start finds everything in order.
        const BoundedResult next =
            RunBounded({"--headless", "--frames", "2", "--data-dir", data.string()}, kRunLimit);
        EXPECT_EQ(next.exitCode, 0) << e2e::Describe(next);
        if (c.outcome != Outcome::NotSaved) {
            EXPECT_TRUE(Lines(next.output, "progress").empty()) << next.output;
        }
    }
}

// A lock that goes away within 800 milliseconds must cost nothing, while one held throughout must
// lead to a run that does not save. BEGIN IMMEDIATE still lets others read; BEGIN EXCLUSIVE, with
// the usual rollback journal, keeps readers out too.
TEST(DamagedSaves, LockedFileIsWaitedForThenPlayedWithoutSavingAndLeftAsItWas) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        const char* begin;
        milliseconds hold;  // 0: held through the whole run
    };
    const Case cases[] = {
        {"write lock for a moment", "BEGIN IMMEDIATE", milliseconds(800)},
        {"exclusive lock for a moment", "BEGIN EXCLUSIVE", milliseconds(800)},
        {"write lock throughout", "BEGIN IMMEDIATE", milliseconds(0)},
        {"exclusive lock throughout", "BEGIN EXCLUSIVE", milliseconds(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        SaveProgress(data);
        const std::string before = Bytes(data / "progress.db");
        BoundedResult run;
        {
            // The inner scope ends the lock before CheckOutcome runs, since Stored could not read
            // a database that is still locked exclusively.
            LockHolder lock(data / "progress.db", c.begin, c.hold);
            ASSERT_TRUE(lock.Ready());
            run = RunBounded(PlayOneLevel(data), kRunLimit);
        }
        // The empty braces are the unused `damage`, not `kept`, which therefore keeps its default
        // of both keys.
        const SaveCase expected{c.name, c.hold.count() > 0 ? Outcome::Sound : Outcome::NotSaved, {}};
        CheckOutcome(expected, data, run, before);
        if (c.hold.count() == 0) {
            EXPECT_NE(run.output.find("locked by another process"), std::string::npos) << run.output;
            // Exact values, because nothing may have been written: neither progress from the game
            // nor the holder's -1.
            EXPECT_EQ(Stored(data / "progress.db", "Level"), kLevel);
            EXPECT_EQ(Stored(data / "progress.db", "Coins"), kCoins);
        }
    }
}

TEST(DamagedSaves, ReadOnlyFileIsPlayedWithoutSavingAndLeftAsItWas) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    SaveProgress(data);
    fs::permissions(data / "progress.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root writes through permission bits, so the game runs as a user that owns the folder but not the
    // right to write the file.
    const bool root = geteuid() == 0;
    if (root) {
        // The other user needs execute permission on the outer folder to pass through it to
        // `data`.
        fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
        for (const auto& e : fs::recursive_directory_iterator(data))
            ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
        // The recursive walk covers what is inside `data` but not the folder itself, which the
        // game needs to own to create files beside progress.db.
        ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
    }
    const std::string before = Bytes(data / "progress.db");
    // A checkout inside a private folder (mktemp -d makes them 0700) keeps the game and its assets from
    // that user: the child says so with its own code instead of failing to start.
    constexpr int kUnreachable = 121;
    const BoundedResult run = RunBounded(PlayOneLevel(data), kRunLimit, [root] {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. Failure exits with 120, which CheckOutcome reports as a wrong exit code.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(120);
        // access judges by the real user, which setuid has changed as well when called by root, so
        // this asks what the game itself would be allowed to reach.
        if (access(SCOOTER_BIN, X_OK) != 0 || access(SCOOTER_ASSETS, R_OK | X_OK) != 0) _exit(kUnreachable);
    });
    if (run.exitCode == kUnreachable)
        GTEST_SKIP() << "the game or its assets cannot be reached by an unprivileged user from here";
    CheckOutcome({"read-only", Outcome::NotSaved, {}}, data, run, before);
    const std::vector<std::string> said = Lines(run.output, "progress");
    // CheckOutcome's own assertion returns from that function alone, so the index below needs its
    // guard here.
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].find("cannot be written"), std::string::npos) << said[0];
    // The opening message says "will not be saved", which does not contain "not saved", so this
    // counts the closing message alone.
    EXPECT_EQ(Lines(run.output, "not saved").size(), 1u)
        << "the end of the run says what was lost: " << run.output;
}

// Neither game finds a data folder, so both race to create the folder, the database and the
// backup. The race is repeated for 20 pairs, as a single try could miss a bad interleaving.
TEST(DamagedSaves, TwoFirstStartsAtOnceShareOneStore) {
    constexpr int kPairs = 20;
    int bothSaved = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        BoundedResult runs[2];
        // Each thread writes its own element of `runs`, and the join below comes before either is
        // read, so no lock is needed.
        std::thread other([&] { runs[1] = RunBounded(PlayOneLevel(data), kRunLimit); });
        runs[0] = RunBounded(PlayOneLevel(data), kRunLimit);
        other.join();
        for (const BoundedResult& run : runs) {
            EXPECT_EQ(run.exitCode, 0) << e2e::Describe(run);
            EXPECT_TRUE(Lines(run.output, "progress").empty()) << run.output;
            EXPECT_TRUE(Lines(run.output, "error").empty()) << run.output;
        }
        EXPECT_TRUE(AsideFiles(data).empty());
        const std::optional<std::int64_t> level = Stored(data / "progress.db", "Level");
        EXPECT_TRUE(level.has_value());
        // Counted for the printed summary and not asserted. What the test demands is that some
        // level was saved and that the backup agrees with it.
        if (level == 1) ++bothSaved;
        EXPECT_EQ(Stored(data / "progress.db.bak", "Level"), level);
    }
    std::printf("[   INFO   ] %d of %d pairs left the level both had won\n", bothSaved, kPairs);
}

// Lists the level numbers in the order they were started, from the raw trace text.
std::vector<std::int64_t> LevelNumbers(const fs::path& trace) {
    std::vector<std::int64_t> numbers;
    std::istringstream in(e2e::ReadFile(trace.string()));
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("\"event\":\"level\",\"number\":");
        // The searched text is 25 characters long, so the number starts right after it and stoll
        // stops at the first character that is not a digit. This depends on the trace writing
        // these two keys side by side without spaces.
        if (at != std::string::npos) numbers.push_back(std::stoll(line.substr(at + 25)));
    }
    return numbers;
}

// Saves once while there is room, fills the disk, plays two more levels and then frees the space
// to see what survived.
TEST(DamagedSaves, FullDiskKeepsTheRunsProgressSaysSoOnceAndLeavesTheLastSaveSound) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    if (const std::string why = test_helpers::MountSmallDisk(data); !why.empty())
        GTEST_SKIP() << "cannot mount a small file system here: " << why;
    const BoundedResult first = RunBounded(PlayOneLevel(data), kRunLimit);
    ASSERT_EQ(first.exitCode, 0) << e2e::Describe(first);
    const std::optional<std::int64_t> level = Stored(data / "progress.db", "Level");
    const std::optional<std::int64_t> coins = Stored(data / "progress.db", "Coins");
    // Both values are needed later, `*level` by dereference, so a first run that saved nothing
    // must stop the test here.
    ASSERT_TRUE(level && coins);

    const fs::path filler = test_helpers::FillDisk(data);
    const fs::path trace = dir.Path() / "trace.jsonl";  // off the full disk
    std::vector<std::string> args = PlayOneLevel(data);
    // Two levels, so that the second shows whether the first win counted although it could not be
    // saved. After a saved level of 1 the trace must list 2 and 3; a replay would list 2 twice.
    args[3] = "2";
    args.insert(args.end(), {"--trace", trace.string()});
    const BoundedResult full = RunBounded(args, kRunLimit);
    EXPECT_EQ(full.exitCode, 0) << e2e::Describe(full);
    const std::vector<std::string> failed = Lines(full.output, "cannot save progress");
    // Two levels are won but one line is expected, so the failure must not be reported again for
    // each save.
    ASSERT_EQ(failed.size(), 1u) << full.output;
    EXPECT_NE(failed[0].find((data / "progress.db").string()), std::string::npos) << failed[0];
    EXPECT_NE(failed[0].find("full"), std::string::npos) << failed[0];
    EXPECT_EQ(Lines(full.output, "not saved").size(), 1u) << full.output;
    // The won level counts for the rest of the run: the next level is the one after it, not a replay.
    EXPECT_EQ(LevelNumbers(trace), (std::vector<std::int64_t>{*level + 1, *level + 2}));
    EXPECT_EQ(Lines(e2e::ReadFile(trace.string()), "\"event\":\"save\"").size(), 0u)
        << "the trace must not claim a save that did not land";

    // Frees the space before the last start, which must then find a sound store and nothing to
    // report.
    fs::remove(filler);
    EXPECT_EQ(Stored(data / "progress.db", "Level"), level);
    EXPECT_EQ(Stored(data / "progress.db", "Coins"), coins);
    const BoundedResult next =
        RunBounded({"--headless", "--frames", "2", "--data-dir", data.string()}, kRunLimit);
    EXPECT_EQ(next.exitCode, 0) << e2e::Describe(next);
    EXPECT_TRUE(Lines(next.output, "progress").empty()) << next.output;
    EXPECT_TRUE(AsideFiles(data).empty());
    // A mounted folder cannot be removed, so this has to come before `dir` goes out of scope.
    umount(data.c_str());
}

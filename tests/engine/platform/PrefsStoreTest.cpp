/*
 * Exercises a small integer key-value store kept in an SQLite file, with a backup copy beside it,
 * through the failures a player's machine can produce: kills, damage, locks, full disks and wrong
 * permissions. Tests typically build a data folder in a temporary directory, spoil or block
 * something in it, open a store there and compare three views: what Open reports, what the store
 * returns, and what is really in the files. The last view comes from plain byte reads and separate
 * SQLite connections, so a store that merely remembers a value cannot pass for one that saved it.
 * Order matters throughout: a store is closed before its files are tampered with, and locks or
 * fillers are removed at the exact point where recovery is expected. Work that needs a private
 * mount, another user or a sudden death runs in a child process and comes back as a message or an
 * exit status.
 */
#include "engine/platform/PrefsStore.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "engine/platform/DataDir.h"
#include "engine/platform/Trace.h"
#include "tests/engine/platform/InChild.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/helpers/SmallDisk.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::InChild;
using test::TempDir;

// Returns an empty string both for an empty file and for one that cannot be opened, so a caller
// that must tell them apart has to check existence itself.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole content in place. The temporary stream is destroyed at the end of the
// statement, which flushes and closes the file before a store opens it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Opening creates the file when it is absent, and the damage cases that build a new database rely
// on that. A failed ASSERT leaves only this helper, not the test that called it.
void Exec(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Reads a value straight from a file with a connection of its own, bypassing the store.
std::optional<sqlite3_int64> RawValue(const fs::path& path, const std::string& key) {
    // An empty result covers every way of not finding a value: the file cannot be opened, it is no
    // database, it has no prefs table, or the key has no row. The connection is read-only, so
    // looking at a missing file does not create it.
    sqlite3* db = nullptr;
    std::optional<sqlite3_int64> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // SQLite opens files lazily, so a file of garbage usually gets past the open and is first
        // refused here, when the schema has to be read.
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        }
        // Finalizing is needed before the close, which would otherwise refuse with the statement
        // still pending and leave the connection open.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// Finds damaged files that a store moved out of the way. A name ending in "-journal" is skipped,
// so a journal moved along with its database does not count as a second damaged file.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("progress.db.damaged-") && !name.ends_with("-journal"))
            found.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes the result the same on every run.
    std::sort(found.begin(), found.end());
    return found;
}

// The names of everything in a folder, so a test can tell that a repair left nothing stray behind.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Leaves a data folder whose progress.db and backup both hold Level 4 and Coins 250.
void SaveSomeProgress(const fs::path& dir) {
    // The store is local, so its connection is gone when this returns and callers may overwrite,
    // truncate or delete the files at once.
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir).ok);
    ASSERT_TRUE(store.SetInt("Level", 4));
    ASSERT_TRUE(store.SetInt("Coins", 250));
}

// The first store is destroyed at the end of its block, so what the second one returns must have
// come from disk. Level is set twice, to 3 and then 5, to show that a second write replaces the
// row instead of adding to it.
TEST(PrefsStore, KeepsValuesAcrossReopenAndGivesDefaultsOtherwise) {
    TempDir dir;
    {
        PrefsStore store;
        const PrefsOpenResult opened = store.Open(dir.Path());
        ASSERT_TRUE(opened.ok) << opened.error;
        EXPECT_EQ(opened.notice, "");
        EXPECT_EQ(store.GetInt("Level", 7), 7);
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_TRUE(store.SetInt("Level", 3));
        EXPECT_TRUE(store.SetInt("Level", 5));
        EXPECT_TRUE(store.SetInt("Coins", -12));
        // The two ends of the 32-bit range must come back exactly, which proves that the clamping
        // of larger values does not bite one step too early.
        EXPECT_TRUE(store.SetInt("Max", INT32_MAX));
        EXPECT_TRUE(store.SetInt("Min", INT32_MIN));
        EXPECT_EQ(store.GetInt("Level", 0), 5);
    }
    PrefsStore store;
    const PrefsOpenResult reopened = store.Open(dir.Path());
    ASSERT_TRUE(reopened.ok) << reopened.error;
    EXPECT_EQ(reopened.notice, "");
    EXPECT_TRUE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level", 0), 5);
    EXPECT_EQ(store.GetInt("Coins", 0), -12);
    EXPECT_EQ(store.GetInt("Max", 0), INT32_MAX);
    EXPECT_EQ(store.GetInt("Min", 0), INT32_MIN);
    EXPECT_FALSE(store.HasKey("level")) << "keys are case-sensitive";
    EXPECT_EQ(store.GetInt("HapticEnabled", 1), 1);
}

// A store that was never opened must still answer: reads fall back to the caller's default, and a
// write fails with a reason in LastError.
TEST(PrefsStore, ClosedStoreReadsDefaultsAndRefusesWrites) {
    PrefsStore store;
    EXPECT_EQ(store.GetInt("Level", 9), 9);
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_FALSE(store.SetInt("Level", 1));
    EXPECT_NE(store.LastError(), "");
}

TEST(PrefsStore, WriteIsVisibleToAnotherConnectionAndMirroredToTheBackup) {
    TempDir dir;
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir.Path()).ok);
    ASSERT_TRUE(store.SetInt("Coins", 40));
    // Read while the store is still open, so the value must have been committed by SetInt itself
    // and not left for Close.
    EXPECT_EQ(RawValue(dir / "progress.db", "Coins"), 40);
    EXPECT_EQ(RawValue(dir / "progress.db.bak", "Coins"), 40);
    // The second value guards against a backup that is made once and then goes stale: both files
    // must move from 40 to 41.
    ASSERT_TRUE(store.SetInt("Coins", 41));
    EXPECT_EQ(RawValue(dir / "progress.db", "Coins"), 41);
    EXPECT_EQ(RawValue(dir / "progress.db.bak", "Coins"), 41);
}

TEST(PrefsStore, WriteSurvivesTheProcessBeingKilledRightAfter) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No destructor, no close, no exit handlers: only what SetInt already put on disk counts.
        PrefsStore store;
        // Leaves with _exit so that the child does not run the exit handlers and flush the output
        // buffers it inherited from the test runner.
        if (!store.Open(dir.Path()).ok || !store.SetInt("Level", 17)) _exit(3);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by SIGKILL is the one good outcome. A normal exit means the child failed first: status
    // 3 says that the open or the write did not work.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    PrefsStore store;
    const PrefsOpenResult opened = store.Open(dir.Path());
    ASSERT_TRUE(opened.ok) << opened.error;
    // An empty notice shows that a killed process does not leave a file the next run takes for
    // damaged.
    EXPECT_EQ(opened.notice, "");
    EXPECT_EQ(store.GetInt("Level", 0), 17);
}

// Values another program wrote into the file, outside what the game ever writes.
TEST(PrefsStore, ForeignValuesReadClampedOrAsDefault) {
    struct Case {
        const char* sqlValue;
        std::int32_t expected;
    };
    // Keeping just the low 32 bits would go badly wrong here: 2^40 is 256 times 2^32 and would
    // read as 0, and 2147483648 would turn into INT32_MIN. The value 2.5 and the blob keep their
    // own types in an integer column, as does 'abc', so they have no integer to clamp and give the
    // default of -1.
    const Case cases[] = {
        {"1099511627776", INT32_MAX},   // 2^40: clamped, keeps its direction
        {"-1099511627776", INT32_MIN},  //
        {"2147483648", INT32_MAX},      // one past the top
        {"-2147483649", INT32_MIN},     // one past the bottom
        {"2147483647", INT32_MAX},      // exactly the top is kept
        {"2.5", -1},                    // not an integer: default
        {"'abc'", -1},                  //
        {"x'00ff'", -1},                //
        {"'12'", 12},                   // integer affinity turns this text into 12
    };
    // A store is opened and closed first so that the prefs table exists; the INSERT in the loop
    // depends on it.
    TempDir dir;
    {
        PrefsStore created;
        ASSERT_TRUE(created.Open(dir.Path()).ok);
    }
    for (const Case& c : cases) {
        // Every case reuses the key 'k', so REPLACE is needed from the second case on. A new store
        // is then opened so that the value is read from the file.
        Exec(dir / "progress.db",
             std::string("INSERT OR REPLACE INTO prefs VALUES('k', ") + c.sqlValue + ")");
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.Path()).ok);
        EXPECT_EQ(store.GetInt("k", -1), c.expected) << c.sqlValue;
        // The key counts as present even when its value cannot be used and GetInt gives the
        // default, so HasKey and a readable value are separate questions.
        EXPECT_TRUE(store.HasKey("k")) << c.sqlValue;
    }
}

// One way to spoil a progress.db that SaveSomeProgress has written. The name appears in failure
// messages and is also turned into part of the test's name, so it has to be unique within the
// table.
struct Damage {
    const char* name;
    std::function<void(const fs::path& db)> apply;
};

// The entries attack different layers. Some files are not databases, some are cut short, and some
// are sound databases that the store cannot use. The empty file is a special case: SQLite accepts
// zero bytes as a new database, so the store has to recognise by itself that progress was lost. A
// cut at 50 bytes falls inside SQLite's 100-byte header.
const Damage kDamages[] = {
    {"truncated to 4096 bytes", [](const fs::path& db) { fs::resize_file(db, 4096); }},
    {"truncated inside the header", [](const fs::path& db) { fs::resize_file(db, 50); }},
    {"empty file", [](const fs::path& db) { fs::resize_file(db, 0); }},
    {"random bytes",
     [](const fs::path& db) {
         // The fixed seed gives the same bytes on each run, so a failure can be repeated.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& b : bytes)
             b = static_cast<char>(rng());
         WriteBytes(db, bytes);
     }},
    {"a text file", [](const fs::path& db) { WriteBytes(db, "Level=4\nCoins=250\n"); }},
    {"database with the wrong table",
     [](const fs::path& db) {
         // The old file has to go first. Otherwise the new table would merely be added beside the
         // intact prefs table and nothing would be damaged.
         fs::remove(db);
         Exec(db, "CREATE TABLE settings(name TEXT, value TEXT)");
     }},
    {"prefs table of another shape",
     [](const fs::path& db) {
         // Removed first because the old file already has a prefs table and the CREATE would fail.
         // The result is valid SQLite, so an integrity check alone would not reveal that the value
         // column has the wrong type.
         fs::remove(db);
         Exec(db, "CREATE TABLE prefs(key TEXT, value TEXT)");
     }},
    {"page of the table overwritten",
     [](const fs::path& db) {
         std::string bytes = ReadBytes(db);
         ASSERT_GE(bytes.size(), 8192u);
         // Overwrites 104 bytes, from offset 4096 up to but not including 4200. The length and the
         // first 4096 bytes stay as they were, so the header still looks right and the damage
         // shows up only when the later page is read.
         std::fill(bytes.begin() + 4096, bytes.begin() + 4200, '\x5a');
         WriteBytes(db, bytes);
     }},
    // Found by the fuzzer: the header's write version (byte 18) above 2 reads fine but refuses every write.
    {"header says a newer writer",
     [](const fs::path& db) {
         std::string bytes = ReadBytes(db);
         ASSERT_GE(bytes.size(), 100u);
         bytes[18] = '\x03';
         WriteBytes(db, bytes);
     }},
};

// The order is part of the contract: DamageCaseName uses the numeric value as an index into its
// list of suffixes.
enum class BackupState { Sound, Missing, Damaged };

// The first parameter is an index into kDamages, the second the condition of the backup when the
// damaged file is opened.
class PrefsStoreDamage : public ::testing::TestWithParam<std::tuple<size_t, BackupState>> {};

// Runs for each pairing of damage and backup state, 9 times 3 or 27 cases. Whatever the pairing,
// Open must succeed, keep the damaged file and end with a working store; the backup's state
// decides only whether the old values return.
TEST_P(PrefsStoreDamage, SetsTheFileAsideAndRestoresFromASoundBackupOnly) {
    const Damage& damage = kDamages[std::get<0>(GetParam())];
    const BackupState backup = std::get<1>(GetParam());
    TempDir dir;
    SaveSomeProgress(dir.Path());
    damage.apply(dir / "progress.db");
    if (backup == BackupState::Missing) fs::remove(dir / "progress.db.bak");
    if (backup == BackupState::Damaged) WriteBytes(dir / "progress.db.bak", "not a database at all, sorry");
    // Taken after the damage and before Open, because Open moves the file away. It is the
    // reference for the copy set aside.
    const std::string damagedBytes = ReadBytes(dir / "progress.db");

    PrefsStore store;
    const PrefsOpenResult opened = store.Open(dir.Path());
    ASSERT_TRUE(opened.ok) << damage.name << ": " << opened.error;

    const std::vector<fs::path> aside = AsideFiles(dir.Path());
    // Has to be an ASSERT, since the checks below index the first element.
    ASSERT_EQ(aside.size(), 1u) << damage.name;
    EXPECT_EQ(ReadBytes(aside[0]), damagedBytes) << "the damaged file is kept as it was";
    // The repaired file took its place whole: no copy of it is left lying beside it.
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"progress.db", "progress.db.bak", "progress.lock",
                                                        aside[0].filename().string()}))
        << damage.name;
    EXPECT_EQ(opened.notice.find('\n'), std::string::npos) << "one line: " << opened.notice;
    EXPECT_NE(opened.notice.find(aside[0].string()), std::string::npos) << opened.notice;
    if (backup == BackupState::Sound) {
        // The notice must name the backup as the source, so a player can tell restored progress
        // from progress that was never lost.
        EXPECT_NE(opened.notice.find("restored progress from " + (dir / "progress.db.bak").string()),
                  std::string::npos)
            << opened.notice;
        EXPECT_EQ(store.GetInt("Level", 0), 4) << damage.name;
        EXPECT_EQ(store.GetInt("Coins", 0), 250) << damage.name;
    } else {
        EXPECT_NE(opened.notice.find("empty progress"), std::string::npos) << opened.notice;
        // HasKey is asked here because GetInt could not tell a missing row from a row that happens
        // to equal the default.
        EXPECT_FALSE(store.HasKey("Level")) << damage.name;
    }

    // The store works normally afterwards, and its backup is sound again.
    ASSERT_TRUE(store.SetInt("Level", 5));
    store.Close();
    PrefsStore again;
    const PrefsOpenResult reopened = again.Open(dir.Path());
    ASSERT_TRUE(reopened.ok);
    // The repair is announced once. A second notice here would mean that the first Open left
    // something still in need of repair.
    EXPECT_EQ(reopened.notice, "");
    EXPECT_EQ(again.GetInt("Level", 0), 5);
    // Holds for the missing and the damaged backup as well, so the backup must have been rebuilt
    // along the way.
    EXPECT_EQ(RawValue(dir / "progress.db.bak", "Level"), 5);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and wants each name
// to be unique. For example, "truncated to 4096 bytes" with a missing backup becomes
// "truncated_to_4096_bytes_NoBackup".
std::string DamageCaseName(const ::testing::TestParamInfo<PrefsStoreDamage::ParamType>& info) {
    std::string name = kDamages[std::get<0>(info.param)].name;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    static const char* const kBackups[] = {"_SoundBackup", "_NoBackup", "_DamagedBackup"};
    return name + kBackups[static_cast<int>(std::get<1>(info.param))];
}

// The end of Range is exclusive and comes from the size of the table, so a new entry in kDamages
// is tested with all three backup states without a change here.
INSTANTIATE_TEST_SUITE_P(AllDamages, PrefsStoreDamage,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kDamages)),
                                            ::testing::Values(BackupState::Sound, BackupState::Missing,
                                                              BackupState::Damaged)),
                         DamageCaseName);

// A file whose table pages are broken in several places: SQLite's check answers with a header and one
// line per problem, and that answer once went into the notice whole, splitting it over many lines.
TEST(PrefsStore, DamageWithManyProblemsIsStillReportedOnOneLine) {
    // SCOOTER_TEST_DATA is a macro that has to be defined by the build as a string holding the
    // test data folder.
    const fs::path fixture = fs::path(SCOOTER_TEST_DATA) / "prefs" / "malformed_tree.db";
    ASSERT_TRUE(fs::exists(fixture));
    struct Case {
        const char* name;
        bool asLiveFile;  // else as the backup of a damaged live file
    };
    // The same broken file is tried in both roles, since the result of its check can enter the
    // notice from either side. In the first case there is no backup at all and in the second the
    // live file is plain text, so both must end in empty progress.
    for (const Case& c : {Case{"live file", true}, Case{"backup", false}}) {
        TempDir dir;
        fs::copy_file(fixture, dir / (c.asLiveFile ? "progress.db" : "progress.db.bak"));
        if (!c.asLiveFile) WriteBytes(dir / "progress.db", "not a database");
        PrefsStore store;
        const PrefsOpenResult opened = store.Open(dir.Path());
        ASSERT_TRUE(opened.ok) << c.name << ": " << opened.error;
        EXPECT_EQ(opened.notice.find('\n'), std::string::npos) << c.name << ": " << opened.notice;
        // These checks fix the shape of the shortened message: the label stays, the remaining
        // problems are summed up as a count, and the asterisks of SQLite's header line are gone.
        EXPECT_NE(opened.notice.find("integrity check: "), std::string::npos)
            << c.name << ": " << opened.notice;
        EXPECT_NE(opened.notice.find(" more problems)"), std::string::npos)
            << c.name << ": " << opened.notice;
        EXPECT_EQ(opened.notice.find("***"), std::string::npos) << c.name << ": " << opened.notice;
        EXPECT_NE(opened.notice.find("empty progress"), std::string::npos) << c.name << ": " << opened.notice;
        EXPECT_TRUE(store.SetInt("Level", 2)) << c.name;
    }
}

// A damaged schema whose index name holds a line break (found by fuzzing): SQLite quotes the name in its
// message, and the notice once carried the break.
TEST(PrefsStore, DamagedNameWithALineBreakIsStillReportedOnOneLine) {
    const fs::path fixture = fs::path(SCOOTER_TEST_DATA) / "prefs" / "newline_in_index_name.db";
    ASSERT_TRUE(fs::exists(fixture));
    TempDir dir;
    fs::copy_file(fixture, dir / "progress.db");
    PrefsStore store;
    const PrefsOpenResult opened = store.Open(dir.Path());
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(opened.notice.find('\n'), std::string::npos) << opened.notice;
    // The useful part of SQLite's message must survive; removing the line break by dropping the
    // whole message would fail here.
    EXPECT_NE(opened.notice.find("orphan index"), std::string::npos) << opened.notice;
    EXPECT_NE(opened.notice.find("empty progress"), std::string::npos) << opened.notice;
    EXPECT_TRUE(store.SetInt("Level", 2));
}

TEST(PrefsStore, EarlierDamagedFilesAreNeverOverwritten) {
    TempDir dir;
    SaveSomeProgress(dir.Path());
    // Each Open puts a restored progress.db in place, which the next round overwrites with garbage
    // of its own. The rounds follow each other at once, so the names of the files set aside must
    // differ even when they are made almost at the same moment.
    for (int round = 0; round < 3; ++round) {
        WriteBytes(dir / "progress.db", "garbage " + std::to_string(round));
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.Path()).ok);
        EXPECT_EQ(store.GetInt("Coins", 0), 250);
    }
    const std::vector<fs::path> aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (const fs::path& path : aside)
        contents.insert(ReadBytes(path));
    // The contents are numbered so that this proves more than a count: each round's garbage is
    // still there, and none has replaced another.
    EXPECT_EQ(contents, (std::set<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST(PrefsStore, JournalLeftBesideADamagedFileNeverReachesTheRestoredOne) {
    TempDir dir;
    SaveSomeProgress(dir.Path());
    WriteBytes(dir / "progress.db", "garbage");
    // SQLite looks for a journal by the database's name and may roll its pages back into the file.
    // One that belongs to the damaged file must therefore be gone before the restored file takes
    // that name.
    WriteBytes(dir / "progress.db-journal", "a journal that must never be replayed into the restored file");
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir.Path()).ok);
    EXPECT_EQ(store.GetInt("Level", 0), 4);
    EXPECT_FALSE(fs::exists(dir / "progress.db-journal"));
    // Stays at one whether the journal was deleted or moved along, because AsideFiles skips names
    // ending in "-journal".
    EXPECT_EQ(AsideFiles(dir.Path()).size(), 1u);
}

TEST(PrefsStore, MissingFileIsRestoredFromTheBackup) {
    TempDir dir;
    SaveSomeProgress(dir.Path());
    fs::remove(dir / "progress.db");
    PrefsStore store;
    const PrefsOpenResult opened = store.Open(dir.Path());
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(store.GetInt("Coins", 0), 250);
    // The notice must still say something, as a player who sees old progress return should know
    // that the file had vanished.
    EXPECT_NE(opened.notice.find("missing"), std::string::npos) << opened.notice;
    // With no file there was nothing to set aside, so a file found here would be one the repair
    // invented.
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"progress.db", "progress.db.bak", "progress.lock"}));
}

TEST(PrefsStore, DamagedBackupBesideASoundFileIsHealedOnOpen) {
    TempDir dir;
    SaveSomeProgress(dir.Path());
    WriteBytes(dir / "progress.db.bak", "junk");
    PrefsStore store;
    const PrefsOpenResult opened = store.Open(dir.Path());
    ASSERT_TRUE(opened.ok);
    // No values were at risk, so the player is not told about this repair.
    EXPECT_EQ(opened.notice, "");
    // No SetInt has run since the backup was spoiled, so Open itself must have rewritten it from
    // the sound file.
    EXPECT_EQ(RawValue(dir / "progress.db.bak", "Coins"), 250);
}

TEST(PrefsStore, UnusableDataFolderIsOneClearError) {
    TempDir dir;
    WriteBytes(dir / "plain-file", "x");
    struct Case {
        const char* name;
        fs::path folder;
        const char* expected;
    };
    // The cases fail at two different steps. A path at or below a regular file can never become a
    // folder, so creating it fails; the last folder exists already and fails only when a file is
    // to be made in it.
    const Case cases[] = {
        {"below a regular file", dir / "plain-file" / "hop-on", "cannot create data folder"},
        {"a regular file", dir / "plain-file", "cannot create data folder"},
        // /proc/self exists but takes no new files, even for root.
        {"a folder that takes no files", "/proc/self", "cannot write in data folder"},
    };
    for (const Case& c : cases) {
        PrefsStore store;
        const PrefsOpenResult opened = store.Open(c.folder);
        EXPECT_FALSE(opened.ok) << c.name;
        EXPECT_NE(opened.error.find(c.expected), std::string::npos) << c.name << ": " << opened.error;
        // The folder has to appear in the message, since it is what the player must go and look
        // at.
        EXPECT_NE(opened.error.find(c.folder.string()), std::string::npos) << c.name << ": " << opened.error;
        EXPECT_EQ(opened.error.find('\n'), std::string::npos) << c.name;
        // A failed Open must leave the store behaving like one that was never opened: defaults for
        // reads and a refusal for writes.
        EXPECT_FALSE(store.IsOpen());
        EXPECT_FALSE(store.SetInt("Level", 1));
        EXPECT_EQ(store.GetInt("Level", 3), 3);
    }
}

TEST(PrefsStore, FolderWithoutWritePermissionIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permission bits";
    TempDir dir;
    fs::create_directory(dir / "locked");
    // Read and execute without write lets the folder be entered and listed but takes no new files.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    PrefsStore store;
    const PrefsOpenResult opened = store.Open(dir / "locked");
    // Given back right after Open and before the checks, so that the folder can be emptied and
    // removed however they turn out.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_FALSE(opened.ok);
    EXPECT_NE(opened.error.find("cannot write in data folder"), std::string::npos) << opened.error;
}

TEST(DataDir, DefaultFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    // An XDG_DATA_HOME that is unset, empty or relative is ignored in favour of HOME; only an
    // absolute path counts. So "relative/data" with the home "/home/p" gives
    // "/home/p/.local/share/hop-on".
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/hop-on"},
        {nullptr, "/home/p", "/home/p/.local/share/hop-on"},
        {"", "/home/p", "/home/p/.local/share/hop-on"},
        {"relative/data", "/home/p", "/home/p/.local/share/hop-on"},
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings because setenv and unsetenv may invalidate the pointers that getenv
    // returned. The optional keeps "unset" apart from "set to an empty string", so the restore
    // below can bring back either.
    const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    for (const Case& c : cases) {
        if (c.xdg != nullptr) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        EXPECT_EQ(DefaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so it must be put back for the tests that run
    // after this one.
    savedXdg ? setenv("XDG_DATA_HOME", savedXdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", savedHome->c_str(), 1) : unsetenv("HOME");
}

// Collects what the store tells the player.
struct Reports {
    std::vector<std::string> lines;
    // The returned function holds a pointer to this object, so the object must stay alive and in
    // place for as long as the store may report. That includes a report made while the store is
    // being destroyed.
    PrefsStore::Reporter Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// Skips unless this machine lets a test mount a small file system (root, or user namespaces).
void RequireSmallDisks() {
    TempDir probe;
    const std::string answer = InChild([&probe] { return test_helpers::MountSmallDisk(probe.Path()); });
    if (!answer.empty()) GTEST_SKIP() << "cannot mount a small file system here: " << answer;
}

TEST(PrefsStore, WriteToAFullDiskIsKeptReportedOnceAndStoredByTheNextWriteThatLands) {
    RequireSmallDisks();
    TempDir dir;
    // The checks return a message instead of using EXPECT, because a failure recorded in the child
    // would not reach this process. An empty string means that everything held.
    const std::string answer = InChild([&dir]() -> std::string {
        if (std::string error = test_helpers::MountSmallDisk(dir.Path()); !error.empty()) return error;
        const fs::path db = dir / "progress.db";
        Reports reports;
        {
            PrefsStore store;
            store.SetReporter(reports.Sink());
            if (!store.Open(dir.Path()).ok || !store.SetInt("Level", 4) || !store.SetInt("Coins", 250))
                return "no start";
            // From here until the filler is removed, the disk has no room for a write.
            const fs::path filler = test_helpers::FillDisk(dir.Path());
            const bool levelStored = store.SetInt("Level", 5);
            const bool coinsStored = store.SetInt("Coins", 300);
            // The third failing write sets Level again, so the checks below can demand the newest
            // value, 6, and not the 5 that failed first.
            store.SetInt("Level", 6);
            if (levelStored || coinsStored) return "a write to a full disk was reported as stored";
            if (store.LastError().find("full") == std::string::npos) return "error: " + store.LastError();
            // The run goes on with what it set, and the disk still holds the last write that landed.
            if (store.GetInt("Level", 0) != 6 || store.GetInt("Coins", 0) != 300)
                return "the run lost its values";
            if (!store.HasUnsaved()) return "nothing unsaved after failed writes";
            // The read-only connection needs no disk space, so the file can be inspected while the
            // disk is full. It must still hold the 4 stored before.
            if (RawValue(db, "Level") != 4) return "the file changed";
            // Three writes have failed by now, but they are one continuous failure and so give one
            // report.
            if (reports.lines.size() != 1)
                return std::to_string(reports.lines.size()) + " reports for one failure";
            if (reports.lines[0].find("cannot save progress to " + db.string()) == std::string::npos ||
                reports.lines[0].find("full") == std::string::npos)
                return "report: " + reports.lines[0];

            fs::remove(filler);
            // Only HapticEnabled is set here, yet the values that failed before must go to disk
            // with it: Level 6 and Coins 300 are expected in both files.
            if (!store.SetInt("HapticEnabled", 0))
                return "a write with space again failed: " + store.LastError();
            if (store.HasUnsaved()) return "still unsaved with space again";
            if (reports.lines.size() != 2 || reports.lines[1].find("again") == std::string::npos)
                return "the recovery was not said";
            for (const fs::path& file : {db, dir / "progress.db.bak"}) {
                if (RawValue(file, "Level") != 6 || RawValue(file, "Coins") != 300 ||
                    RawValue(file, "HapticEnabled") != 0)
                    return file.string() + " does not hold the run's values";
            }

            // A second failure after a success is news again; closing with space stores it.
            const fs::path again = test_helpers::FillDisk(dir.Path());
            if (store.SetInt("Coins", 310)) return "a second write to a full disk was reported as stored";
            if (reports.lines.size() != 3) return "the second failure was not said";
            // The block ends with room on the disk and Coins 310 still unsaved, so destroying the
            // store is what has to write it. That brings the fourth report: failure, recovery,
            // second failure, saved on closing.
            fs::remove(again);
        }
        if (reports.lines.size() != 4) return "closing did not say it saved";
        if (RawValue(db, "Coins") != 310) return "closing did not store what was left";

        // Full to the end of the run: closing names what was lost, and the file is as the last good save left
        // it.
        {
            PrefsStore store;
            // The same collector is used again, so the counts go on from four: the fifth line is
            // the failed write and the sixth the loss named on closing.
            store.SetReporter(reports.Sink());
            const PrefsOpenResult reopened = store.Open(dir.Path());
            if (!reopened.ok || !reopened.notice.empty())
                return "reopen: " + reopened.error + reopened.notice;
            const fs::path filler = test_helpers::FillDisk(dir.Path());
            store.SetInt("Level", 7);
            store.SetInt("Coins", 400);
        }
        if (reports.lines.size() != 6 || reports.lines[5].find("not saved") == std::string::npos ||
            reports.lines[5].find("Level 7, Coins 400") == std::string::npos)
            return "closing on a full disk did not say what was lost";
        fs::remove(dir / "filler");
        PrefsStore last;
        const PrefsOpenResult opened = last.Open(dir.Path());
        if (!opened.ok || !opened.notice.empty()) return "after a full disk: " + opened.error + opened.notice;
        // The file must still hold the last values that landed, Level 6 and Coins 310, and neither
        // the lost 7 and 400 nor a half-written mixture.
        if (last.GetInt("Level", 0) != 6 || last.GetInt("Coins", 0) != 310)
            return "the last good save was lost";
        return {};
    });
    EXPECT_EQ(answer, "");
}

// Holds a lock on a database through a connection of its own, for `hold` (or until destroyed).
class LockHolder {
public:
    // The begin argument is the SQL that opens the transaction and so decides the kind of lock. A
    // hold of zero starts no thread, and the lock then lasts until Release or the destructor.
    LockHolder(const fs::path& db, const char* begin, std::chrono::milliseconds hold) {
        EXPECT_EQ(sqlite3_open(db.c_str(), &_db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(_db, begin, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        // An exclusive lock is taken for real only with a change to write.
        EXPECT_EQ(
            sqlite3_exec(_db, "INSERT OR REPLACE INTO prefs VALUES('Lock', 1)", nullptr, nullptr, nullptr),
            SQLITE_OK);
        // Started last, after the lock is held, so the time counts from a lock that is in place.
        if (hold.count() > 0)
            _release = std::thread([this, hold] {
                std::this_thread::sleep_for(hold);
                Release();
            });
    }
    // Joins before releasing: destroying a thread that is still joinable ends the program. The
    // mutex must not be held during the join, since the thread needs it to finish its own Release.
    ~LockHolder() {
        if (_release.joinable()) _release.join();
        Release();
    }
    // May be called more than once and from two threads: the timer thread, the test and the
    // destructor all come here. The first call closes the connection and clears the pointer, and
    // later ones find it null and return.
    void Release() {
        std::lock_guard<std::mutex> guard(_mutex);
        if (_db == nullptr) return;
        // Rolling back throws away the 'Lock' row, so a test that finds this key later knows that
        // an uncommitted change leaked.
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
        _db = nullptr;
    }

private:
    // Null once the lock is released. Release reads and clears it under the mutex.
    sqlite3* _db = nullptr;
    std::mutex _mutex;
    std::thread _release;
};

TEST(PrefsStore, LockedFileIsWaitedForThenReadAndNeverSetAside) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        const char* begin;
        milliseconds hold;  // 0: held until the checks are done
        bool canSave;
        // Values read from the file itself are safe to store once the lock is gone; values that had to
        // come from the backup never overwrite the file.
        bool storedOnceFree;
    };
    // BEGIN IMMEDIATE keeps other writers out but still lets them read, so the values come from
    // the file. BEGIN EXCLUSIVE keeps readers out too, so a lock that never goes away forces the
    // store back on its backup.
    const Case cases[] = {
        {"write lock for a moment", "BEGIN IMMEDIATE", milliseconds(300), true, true},
        {"exclusive lock for a moment", "BEGIN EXCLUSIVE", milliseconds(300), true, true},
        {"write lock throughout", "BEGIN IMMEDIATE", milliseconds(0), false, true},
        {"exclusive lock throughout", "BEGIN EXCLUSIVE", milliseconds(0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SaveSomeProgress(dir.Path());
        const std::string before = ReadBytes(dir / "progress.db");
        Reports reports;
        {
            LockHolder lock(dir / "progress.db", c.begin, c.hold);
            PrefsStore store;
            store.SetReporter(reports.Sink());
            const PrefsOpenResult opened = store.Open(dir.Path());
            ASSERT_TRUE(opened.ok) << opened.error;
            // A locked file must not be mistaken for a damaged one, since moving it away would
            // pull it from under the other process.
            EXPECT_TRUE(AsideFiles(dir.Path()).empty());
            EXPECT_EQ(store.GetInt("Level", 0), 4);
            EXPECT_EQ(store.GetInt("Coins", 0), 250);
            EXPECT_FALSE(store.HasKey("Lock")) << "an uncommitted change of the lock holder was read";
            // Here the lock goes after 300 ms and the store is expected to outwait it. The
            // continue ends the round, so the checks below are for locks held throughout.
            if (c.canSave) {
                EXPECT_EQ(opened.notice, "");
                EXPECT_TRUE(store.SetInt("Level", 5)) << store.LastError();
                continue;
            }
            EXPECT_NE(opened.notice.find("locked by another process"), std::string::npos) << opened.notice;
            EXPECT_NE(opened.notice.find("progress"), std::string::npos) << opened.notice;
            EXPECT_FALSE(store.SetInt("Level", 5));
            // The write failed, but the running game must go on seeing the value it set.
            EXPECT_EQ(store.GetInt("Level", 0), 5);
            // The streamed message is evaluated only when the check fails, so the first line is
            // not touched while the list is empty.
            EXPECT_TRUE(reports.lines.empty())
                << "the notice already said it cannot save: " << reports.lines[0];
            // The lock has to go before the store closes. In the other order the closing store
            // would still be blocked and Level 5 could not reach the file.
            lock.Release();
            store.Close();
        }
        if (c.storedOnceFree) {
            EXPECT_EQ(RawValue(dir / "progress.db", "Level"), 5);
            EXPECT_EQ(RawValue(dir / "progress.db", "Coins"), 250);
        } else {
            // The store began with values from its backup, so its 5 must not replace a file it
            // never managed to read; the file keeps 4.
            EXPECT_EQ(RawValue(dir / "progress.db", "Level"), 4);
            EXPECT_EQ(RawValue(dir / "progress.db", "Coins"), 250);
            EXPECT_FALSE(RawValue(dir / "progress.db", "Lock").has_value());
        }
        EXPECT_TRUE(AsideFiles(dir.Path()).empty());
    }
}

TEST(PrefsStore, WriteBlockedByAnotherProcessLockIsKeptAndStoredOnceTheLockIsGone) {
    TempDir dir;
    SaveSomeProgress(dir.Path());
    Reports reports;
    PrefsStore store;
    store.SetReporter(reports.Sink());
    ASSERT_TRUE(store.Open(dir.Path()).ok);
    {
        // Held with no time limit and dropped at the end of the block, so both writes below meet
        // the lock.
        LockHolder lock(dir / "progress.db", "BEGIN IMMEDIATE", std::chrono::milliseconds(0));
        EXPECT_FALSE(store.SetInt("Level", 5));
        EXPECT_FALSE(store.SetInt("Coins", 300));
        EXPECT_EQ(store.GetInt("Level", 0), 5);
        EXPECT_EQ(store.GetInt("Coins", 0), 300);
        ASSERT_EQ(reports.lines.size(), 1u);
        EXPECT_NE(reports.lines[0].find("locked"), std::string::npos) << reports.lines[0];
    }
    // Setting an unrelated key is enough to bring the two blocked values to the file and the
    // backup.
    EXPECT_TRUE(store.SetInt("UpgradeElement", 1)) << store.LastError();
    EXPECT_EQ(RawValue(dir / "progress.db", "Level"), 5);
    EXPECT_EQ(RawValue(dir / "progress.db", "Coins"), 300);
    EXPECT_EQ(RawValue(dir / "progress.db.bak", "Coins"), 300);
    EXPECT_FALSE(RawValue(dir / "progress.db", "Lock").has_value());
}

TEST(PrefsStore, WritingBehindStoresWhatWasSubmittedInOrderWithEachKeysLastValue) {
    TempDir dir;
    SaveSomeProgress(dir.Path());
    PrefsStore store;
    // Switched on before Open. From here SetInt returning true means that the value was accepted,
    // not that it is on disk.
    store.WriteBehind();
    ASSERT_TRUE(store.Open(dir.Path()).ok);
    EXPECT_TRUE(store.SetInt("Level", 5));
    EXPECT_TRUE(store.SetInt("Coins", 300));
    EXPECT_TRUE(store.SetInt("Level", 6));
    // Reads see what was set at once; the disk only once it was handed on.
    EXPECT_EQ(store.GetInt("Level", 0), 6);
    EXPECT_EQ(store.GetInt("Coins", 0), 300);
    EXPECT_TRUE(store.HasUnsaved());
    EXPECT_EQ(RawValue(dir / "progress.db", "Level"), 4) << "written before it was handed on";
    // Hands on Level 6 and Coins 300; the earlier 5 was already replaced while it waited. Coins
    // 310 follows in a second batch, so if the batches were written out of order, 300 would be
    // left on disk.
    store.Submit();
    EXPECT_TRUE(store.SetInt("Coins", 310));
    store.Submit();
    // Flush is the point where the result is known, so the files are looked at only after it has
    // returned true.
    ASSERT_TRUE(store.Flush()) << store.LastError();
    EXPECT_FALSE(store.HasUnsaved());
    for (const char* file : {"progress.db", "progress.db.bak"}) {
        EXPECT_EQ(RawValue(dir / file, "Level"), 6) << file;
        EXPECT_EQ(RawValue(dir / file, "Coins"), 310) << file;
    }
    // A Flush with nothing waiting counts as success, so a caller need not ask HasUnsaved first.
    EXPECT_TRUE(store.Flush()) << "nothing left to store";
}

// What a write handed to the writer is worth when the process dies: a Flush has put it on disk, and a
// Close (the game quitting) waits for the writer before it returns.
TEST(PrefsStore, WritingBehindSurvivesTheProcessBeingKilledAfterAFlushAndIsDrainedByClose) {
    struct Case {
        const char* name;
        std::function<bool(PrefsStore& store)> end;  // false: the child fails before it is killed
    };
    // Only Flush and Close promise that values are on disk. The last case never calls Submit, so
    // Close must hand on the waiting values itself before it drains the writer.
    const Case cases[] = {
        {"flushed, then killed", [](PrefsStore& store) { return store.Flush(); }},
        {"submitted, then closed",
         [](PrefsStore& store) {
             store.Submit();
             store.Close();
             return true;
         }},
        {"never submitted, then closed",
         [](PrefsStore& store) {
             store.Close();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SaveSomeProgress(dir.Path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The store is made after the fork because a child inherits only the thread that
            // called fork; a writer thread started earlier would not exist in it.
            PrefsStore store;
            store.WriteBehind();
            if (!store.Open(dir.Path()).ok) _exit(3);
            // Sets 5 to 9 in quick succession, and only the 9 may be found afterwards.
            for (std::int32_t level = 5; level <= 9; ++level)
                if (!store.SetInt("Level", level)) _exit(3);
            if (!store.SetInt("Coins", 900) || !c.end(store)) _exit(3);
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        PrefsStore store;
        const PrefsOpenResult opened = store.Open(dir.Path());
        ASSERT_TRUE(opened.ok) << opened.error;
        EXPECT_EQ(opened.notice, "");
        EXPECT_EQ(store.GetInt("Level", 0), 9);
        EXPECT_EQ(store.GetInt("Coins", 0), 900);
        EXPECT_EQ(RawValue(dir / "progress.db.bak", "Level"), 9);
    }
}

TEST(PrefsStore, WritingBehindReportsAFailedWriteOnceOnTheCallersThreadAndStoresItLater) {
    TempDir dir;
    SaveSomeProgress(dir.Path());
    // The trace claims a save in the frame that learnt it landed, never one that failed.
    int frame = 1;
    Trace& trace = Trace::Instance();
    ASSERT_EQ(trace.Open(dir / "trace.jsonl"), "");
    // The clock refers to a local variable while the Trace instance outlives this test, so the
    // clock has to be cleared before the test ends.
    trace.SetClock([&frame] { return TraceStamp{frame, 0.0}; });
    Reports reports;
    const std::thread::id caller = std::this_thread::get_id();
    bool reportedElsewhere = false;
    PrefsStore store;
    store.SetReporter([&](const std::string& line) {
        // Adds up over every report, so one line delivered on another thread is enough to fail the
        // check at the end.
        reportedElsewhere |= std::this_thread::get_id() != caller;
        reports.lines.push_back(line);
    });
    store.WriteBehind();
    ASSERT_TRUE(store.Open(dir.Path()).ok);
    {
        LockHolder lock(dir / "progress.db", "BEGIN IMMEDIATE", std::chrono::milliseconds(0));
        // Succeeds in spite of the lock, because writing behind only takes the value in. The
        // failure comes out at the Flush.
        EXPECT_TRUE(store.SetInt("Level", 5));
        store.Submit();
        EXPECT_FALSE(store.Flush());
        EXPECT_NE(store.LastError().find("locked"), std::string::npos) << store.LastError();
        EXPECT_TRUE(store.SetInt("Coins", 300));
        // A second failure under the same lock: Coins joins Level among the unsaved values, but no
        // second report may follow.
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(store.HasUnsaved());
        EXPECT_EQ(store.GetInt("Level", 0), 5);
        ASSERT_EQ(reports.lines.size(), 1u);
        EXPECT_NE(reports.lines[0].find("cannot save progress to " + (dir / "progress.db").string()),
                  std::string::npos)
            << reports.lines[0];
    }
    // Nothing new was set: the flush tries again what the failed writes left.
    frame = 2;
    EXPECT_TRUE(store.Flush()) << store.LastError();
    EXPECT_FALSE(store.HasUnsaved());
    ASSERT_EQ(reports.lines.size(), 2u);
    // The recovery line lists everything that was caught up, including Level from the first failed
    // write.
    EXPECT_NE(reports.lines[1].find("again: Level 5, Coins 300"), std::string::npos) << reports.lines[1];
    EXPECT_FALSE(reportedElsewhere);
    for (const char* file : {"progress.db", "progress.db.bak"}) {
        EXPECT_EQ(RawValue(dir / file, "Level"), 5) << file;
        EXPECT_EQ(RawValue(dir / file, "Coins"), 300) << file;
    }
    EXPECT_FALSE(RawValue(dir / "progress.db", "Lock").has_value());
    // Closed before the file is read, so that the comparison sees the complete trace.
    trace.Close();
    trace.SetClock({});
    // Compared byte for byte, which also proves that something is absent: no save line carries
    // frame 1, in which both flushes failed.
    EXPECT_EQ(ReadBytes(dir / "trace.jsonl"),
              R"({"frame":2,"time":0.0,"event":"save","key":"Level","value":5})"
              "\n"
              R"({"frame":2,"time":0.0,"event":"save","key":"Coins","value":300})"
              "\n");
}

// Runs `check` in a child process as a user that may not write files it does not own (root writes through
// permission bits); its answer is empty or what went wrong.
std::string AsUnprivilegedUser(const fs::path& folder, const std::function<std::string()>& check) {
    // Ownership has to be handed over while still root, since the child cannot do it after giving
    // up its rights. Without root the check simply runs as the current user.
    if (geteuid() == 0) {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            EXPECT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
        // The recursive walk does not visit the starting folder itself, so it is handed over
        // separately. Owning it lets the check create files there.
        EXPECT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
    return InChild([&check]() -> std::string {
        // The group is changed first, because a process that has given up the root user may no
        // longer change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return "cannot become nobody";
        return check();
    });
}

TEST(PrefsStore, ReadOnlyFileIsReadAndReportedNeverSetAside) {
    TempDir dir;
    // Under a folder of its own: the temporary folder is open to its owner only.
    const fs::path data = dir / "data";
    SaveSomeProgress(data);
    // Lets another user pass through the temporary folder to the data folder inside without being
    // able to list it.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
    // Readable by everyone and writable by no one, so even the owner is refused.
    fs::permissions(data / "progress.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = ReadBytes(data / "progress.db");
    const std::string answer = AsUnprivilegedUser(data, [&data]() -> std::string {
        PrefsStore store;
        Reports reports;
        store.SetReporter(reports.Sink());
        const PrefsOpenResult opened = store.Open(data);
        if (!opened.ok) return "not opened: " + opened.error;
        if (opened.notice.find("cannot be written") == std::string::npos) return "notice: " + opened.notice;
        if (opened.notice.find((data / "progress.db").string()) == std::string::npos)
            return "notice without the file: " + opened.notice;
        if (store.GetInt("Level", 0) != 4 || store.GetInt("Coins", 0) != 250) return "values not read";
        if (store.SetInt("Level", 5)) return "a write to a read-only file succeeded";
        // As with a full disk or a lock, a value that cannot be stored still holds for the rest of
        // the run.
        if (store.GetInt("Level", 0) != 5) return "the run lost the value it set";
        // Closed by hand because the line reported on closing is checked next, with the store
        // still in scope. It is the only report expected, as the notice from Open had already said
        // that the file cannot be written.
        store.Close();
        if (reports.lines.size() != 1 || reports.lines[0].find("not saved") == std::string::npos)
            return "closing did not say what was not saved";
        return {};
    });
    EXPECT_EQ(answer, "");
    EXPECT_EQ(ReadBytes(data / "progress.db"), before);
    EXPECT_TRUE(AsideFiles(data).empty());
}

TEST(PrefsStore, SomethingElseInPlaceOfTheFileIsOneClearErrorAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& db)> make;
        const char* says;
    };
    // The link's target is its own file name, so following it never ends. The pipe must be
    // recognised by its type before it is opened, since opening a pipe to read can wait forever
    // for a writer.
    const Case cases[] = {
        {"a folder", [](const fs::path& db) { fs::create_directory(db); }, "is a folder, not a file"},
        {"a link to itself", [](const fs::path& db) { fs::create_symlink(db.filename(), db); },
         "Too many levels of symbolic links"},
        {"a named pipe", [](const fs::path& db) { ASSERT_EQ(mkfifo(db.c_str(), 0644), 0); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // A sound backup is left in place on purpose. For a file that is merely missing the store
        // restores from it, but here something occupies the name and the store must refuse instead
        // of replacing it.
        SaveSomeProgress(dir.Path());
        fs::remove(dir / "progress.db");
        c.make(dir / "progress.db");
        PrefsStore store;
        const PrefsOpenResult opened = store.Open(dir.Path());
        EXPECT_FALSE(opened.ok);
        EXPECT_NE(opened.error.find((dir / "progress.db").string()), std::string::npos) << opened.error;
        EXPECT_NE(opened.error.find(c.says), std::string::npos) << opened.error;
        EXPECT_EQ(opened.error.find('\n'), std::string::npos);
        // A folder, link or pipe is not a damaged progress file, so it must not be moved aside.
        EXPECT_TRUE(AsideFiles(dir.Path()).empty());
        EXPECT_EQ(RawValue(dir / "progress.db.bak", "Level"), 4) << "the backup is left as it was";
    }
}

}  // namespace
}  // namespace engine

#include "engine/platform/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Trace.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// How long a connection waits for another process's lock before a read or write gives up. Another game
// on the same folder holds its locks for milliseconds; a lock held longer belongs to something else.
constexpr int kBusyWaitMs = 2000;
// How long Open waits for another game to finish checking or creating the files.
constexpr auto kOpenLockWait = std::chrono::seconds(10);

/// Closes a connection when it goes out of scope unless released.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db); }
    sqlite3* Release() { return std::exchange(db, nullptr); }
};

// SQLite's messages can quote names read from a damaged file, line breaks and all; every message about saved
// progress is one line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return text;
}

std::string ErrorOf(sqlite3* db) {
    return OneLine(db != nullptr ? sqlite3_errmsg(db) : "out of memory");
}

bool IsBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Runs statements that return no rows; empty or the error. `rc` (if given) receives SQLite's answer.
std::string Exec(sqlite3* db, const char* sql, int* rc = nullptr) {
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != nullptr) *rc = result;
    if (result == SQLITE_OK) return {};
    std::string text = message != nullptr ? OneLine(message) : ErrorOf(db);
    sqlite3_free(message);
    return text.empty() ? sqlite3_errstr(result) : text;
}

// Opens with the settings every connection to saved progress uses: a rollback journal (one file, so a
// renamed file takes its whole state with it) and a full sync on every commit, so a returned write
// survives a killed process and a power cut.
std::string OpenConnection(const fs::path& path, bool create, Connection& out) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &out.db, flags, nullptr) != SQLITE_OK) return ErrorOf(out.db);
    sqlite3_busy_timeout(out.db, kBusyWaitMs);
    return Exec(out.db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
}

/// Runs a query and returns the first column of each row, or the error in `error` (and SQLite's code in
/// `rc`).
std::vector<std::string> QueryColumn(sqlite3* db, const char* sql, std::string& error, int& rc) {
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    if ((rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr)) != SQLITE_OK) {
        error = ErrorOf(db);
        return rows;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc != SQLITE_DONE) error = ErrorOf(db);
    sqlite3_finalize(stmt);
    return rows;
}

// SQLite answers a failed check with a header line and one line per problem, spread over one or more
// rows. The player sees one line about their progress, so it names the first problem and counts the rest.
std::string SummariseIntegrity(const std::vector<std::string>& rows) {
    std::vector<std::string> problems;
    for (const std::string& row : rows) {
        std::istringstream lines(row);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line.starts_with("***")) continue;
            problems.push_back(OneLine(std::move(line)));
        }
    }
    if (problems.empty()) return "integrity check: no answer";
    std::string summary = "integrity check: " + problems.front();
    if (problems.size() > 1) summary += " (and " + std::to_string(problems.size() - 1) + " more problems)";
    return summary;
}

/// What a file at the place of a database turned out to be.
enum class FileState {
    Missing,           // no file: create one
    Sound,             // reads and writes as our database
    ReadOnly,          // reads as our database, but we may not write it
    Locked,            // reads as our database, but another process holds its write lock
    LockedUnreadable,  // another process holds a lock that keeps even readers out
    Unusable,          // not a file we can read at all (a folder, no permission): left alone
    Damaged,           // a file that does not read as our database: set aside
};

struct Inspection {
    FileState state = FileState::Sound;
    std::string detail;  // why, for every state but Missing and Sound
};

// Judges the database at `db`: damage only when SQLite reads the file and finds it is not ours.
Inspection CheckDatabase(sqlite3* db, const fs::path& path) {
    std::string error;
    int rc = SQLITE_OK;
    const std::vector<std::string> integrity = QueryColumn(db, "PRAGMA integrity_check", error, rc);
    if (IsBusy(rc)) return {FileState::LockedUnreadable, error};
    if (!error.empty()) return {FileState::Damaged, error};
    if (integrity.empty() || integrity.front() != "ok")
        return {FileState::Damaged, SummariseIntegrity(integrity)};
    const std::vector<std::string> shape =
        QueryColumn(db,
                    "SELECT name || ' ' || upper(type) || ' ' || \"notnull\" || ' ' || pk "
                    "FROM pragma_table_info('prefs') ORDER BY cid",
                    error, rc);
    if (IsBusy(rc)) return {FileState::LockedUnreadable, error};
    if (!error.empty()) return {FileState::Damaged, error};
    if (shape.empty()) return {FileState::Damaged, "no prefs table"};
    if (shape != std::vector<std::string>{"key TEXT 0 1", "value INTEGER 1 0"}) {
        return {FileState::Damaged,
                "prefs table has other columns than (key TEXT PRIMARY KEY, value INTEGER NOT NULL)"};
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        if (::access(path.c_str(), W_OK) != 0) return {FileState::ReadOnly, std::strerror(errno)};
        // A damaged header can mark the file as written by a newer SQLite: it still reads, but every write
        // fails.
        return {FileState::Damaged, "the file can be read but not written"};
    }
    // Taking the write lock proves a save can land; nothing is written, so this costs no sync.
    const std::string busy = Exec(db, "BEGIN IMMEDIATE", &rc);
    if (rc == SQLITE_OK) {
        Exec(db, "ROLLBACK");
        return {};
    }
    if (IsBusy(rc)) return {FileState::Locked, busy};
    // It read as ours, so it is not damage, whatever keeps it from being written.
    return {FileState::ReadOnly, busy};
}

Inspection Inspect(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {FileState::Missing, {}};
        return {FileState::Unusable, std::strerror(errno)};
    }
    // A folder or a pipe in its place is not a damaged file: moving it would not help, and opening a pipe
    // would wait for a writer forever.
    if (S_ISDIR(st.st_mode)) return {FileState::Unusable, "it is a folder, not a file"};
    if (!S_ISREG(st.st_mode)) return {FileState::Unusable, "it is not a regular file"};
    if (::access(path.c_str(), R_OK) != 0) return {FileState::Unusable, std::strerror(errno)};
    Connection conn;
    if (std::string error = OpenConnection(path, false, conn); !error.empty()) {
        const int rc = conn.db != nullptr ? sqlite3_errcode(conn.db) : SQLITE_NOMEM;
        if (IsBusy(rc)) return {FileState::LockedUnreadable, error};
        if ((rc & 0xff) == SQLITE_CANTOPEN) return {FileState::Unusable, error};
        return {FileState::Damaged, error};
    }
    return CheckDatabase(conn.db, path);
}

// A sound database that one more connection may at least read.
bool Readable(const Inspection& inspection) {
    return inspection.state == FileState::Sound || inspection.state == FileState::ReadOnly ||
           inspection.state == FileState::Locked;
}

// Fsyncs a folder so that renames in it are on disk, not only in the page cache.
void SyncDir(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void RemoveWithJournal(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(fs::path(path.string() + "-journal"), ec);
}

// A name beside `db` that no file has yet, so an earlier damaged file is never overwritten.
fs::path AsideName(const fs::path& db) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = db.string() + ".damaged-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-journal", ec); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

std::string CopyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) return ErrorOf(to);
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return ErrorOf(to);
    return {};
}

// Builds `target` under a temporary name and renames it into place, so `target` is either absent or
// complete. `source` (may be empty) is copied in; otherwise the file starts with an empty table. Only the
// holder of the open lock calls this, so the temporary name is its own.
std::string CreateInPlace(const fs::path& target, const fs::path& source) {
    const fs::path temp = target.string() + ".new";
    RemoveWithJournal(temp);
    std::string error;
    {
        Connection conn;
        error = OpenConnection(temp, true, conn);
        if (error.empty() && !source.empty()) {
            Connection from;
            error = OpenConnection(source, false, from);
            if (error.empty()) error = CopyDatabase(from.db, conn.db);
        }
        if (error.empty() && source.empty())
            error = Exec(conn.db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    }
    std::error_code ec;
    if (error.empty()) fs::rename(temp, target, ec);
    if (error.empty() && ec) error = ec.message();
    if (!error.empty()) {
        RemoveWithJournal(temp);
        return "cannot create " + target.string() + ": " + error;
    }
    SyncDir(target.parent_path());
    return {};
}

// Held while one game checks, repairs or creates the files, so two games started together never build the
// same file at once or set aside the file the other has just made. The kernel drops it with its process.
class OpenLock {
public:
    OpenLock() = default;
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;
    ~OpenLock() {
        if (_fd >= 0) ::close(_fd);
    }

    // Empty once held, or when the folder offers no lock (then it goes on without, as a lone game can).
    std::string Acquire(const fs::path& file) {
        _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
        if (_fd < 0) return {};
        const auto deadline = std::chrono::steady_clock::now() + kOpenLockWait;
        while (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) return {};
            if (std::chrono::steady_clock::now() >= deadline) {
                return "saved progress in " + file.parent_path().string() +
                       " is held by another game that has not finished opening it after " +
                       std::to_string(kOpenLockWait.count()) + " s";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

private:
    int _fd = -1;
};

using Values = std::map<std::string, std::optional<std::int64_t>, std::less<>>;

std::string LoadValues(sqlite3* db, Values& values) {
    sqlite3_stmt* stmt = nullptr;
    // Only integers are read whole: a huge text or blob under a key reads as "not an integer" anyway.
    if (sqlite3_prepare_v2(db,
                           "SELECT key, CASE WHEN typeof(value) = 'integer' THEN value END FROM prefs "
                           "WHERE key IS NOT NULL",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        return ErrorOf(db);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        std::optional<std::int64_t> value;
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) value = sqlite3_column_int64(stmt, 1);
        values[std::move(key)] = value;
    }
    std::string error = rc == SQLITE_DONE ? std::string() : ErrorOf(db);
    sqlite3_finalize(stmt);
    if (!error.empty()) values.clear();
    return error;
}

using Pairs = std::vector<std::pair<std::string, std::int32_t>>;

// Sets `key` in a list of values kept in the order keys first came: a key's last value wins.
void Merge(Pairs& values, std::string_view key, std::int32_t value) {
    auto found = std::find_if(values.begin(), values.end(), [key](const auto& p) { return p.first == key; });
    if (found != values.end()) {
        found->second = value;
    } else {
        values.emplace_back(key, value);
    }
}

std::string Describe(const Pairs& values) {
    std::string text;
    for (const auto& [key, value] : values)
        text += (text.empty() ? "" : ", ") + OneLine(key) + " " + std::to_string(value);
    return text;
}

// Moves a damaged live file (and the journal that belongs to it) to a free name beside it, kept for a look
// later; the error, or "".
std::string SetAside(const fs::path& path, const std::string& damage, fs::path& aside) {
    std::error_code ec;
    aside = AsideName(path);
    fs::rename(path, aside, ec);
    if (ec)
        return "saved progress " + path.string() + " is damaged (" + damage +
               ") and cannot be moved aside: " + ec.message();
    // A journal left beside the damaged file belongs to it; rolled back into a restored file it would damage
    // that one too.
    const fs::path journal = path.string() + "-journal";
    if (fs::exists(journal, ec)) fs::rename(journal, aside.string() + "-journal", ec);
    SyncDir(path.parent_path());
    return {};
}

// Makes a missing or set-aside live file again, from the backup when that can be read, else empty; says
// what happened in `notice` when the player should hear of it. The error, or "".
std::string Recreate(const fs::path& path, const fs::path& backupPath, const Inspection& live,
                     const fs::path& aside, std::string& notice) {
    std::error_code ec;
    // A journal without its database would be rolled back into the fresh file and ruin it.
    fs::remove(fs::path(path.string() + "-journal"), ec);
    const Inspection backup = Inspect(backupPath);
    const bool restore = Readable(backup);
    std::string error = CreateInPlace(path, restore ? backupPath : fs::path());
    if (!error.empty()) return error;
    // A missing file next to a backup means an earlier recovery was cut short or the file was lost; either
    // way the backup holds the progress.
    const std::string outcome =
        restore ? "restored progress from " + backupPath.string()
                : "started with empty progress (" +
                      (backup.state == FileState::Missing ? std::string("no backup") : backup.detail) + ")";
    if (live.state == FileState::Damaged) {
        notice = "saved progress " + path.string() + " was damaged (" + live.detail + "); kept it as " +
                 aside.string() + " and " + outcome;
    } else if (restore) {
        notice = "saved progress " + path.string() + " was missing; " + outcome;
    }
    return {};
}

// What the player hears when the live file can be read but this run cannot save to it; "" when it can.
std::string RefusalNotice(const fs::path& path, const Inspection& live) {
    if (live.state == FileState::ReadOnly)
        return "saved progress " + path.string() + " cannot be written (" + live.detail +
               "); playing with its values, but this run's progress will not be saved";
    if (live.state == FileState::Locked)
        return "saved progress " + path.string() +
               " is locked by another process (is the game already running?); playing with its values, "
               "but this run's progress will not be saved while it stays locked";
    return {};
}

}  // namespace

PrefsStore::PrefsStore() : _reporter([](const std::string& line) { Log::Warning(line); }) {}

PrefsStore::~PrefsStore() {
    Close();
}

// What the writer thread shares with the caller's thread, all under `mutex`.
struct PrefsStore::Writer {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;  // the writer's: something to write, or time to stop
    std::condition_variable idle;  // the caller's: a write has finished
    Pairs queue;                   // handed on, not taken by the writer yet
    // Taken by the writer and not on disk yet: a failed write's values go again with the next one.
    Pairs unsaved;
    std::vector<Outcome> finished;  // not settled by the caller yet
    std::uint64_t requested = 0;    // writes asked for
    std::uint64_t done = 0;         // of them, finished
    bool stop = false;
};

void PrefsStore::Close() {
    if (_open && _writeBehind) HandOn(false);
    // Quitting waits for every value handed on; only then may the connections go.
    StopWriter();
    _staged.clear();
    if (_open && !_pending.empty()) {
        if (!_mustNotWrite) Store();
        if (!_pending.empty()) {
            Report("this run's progress was not saved to " + _path.string() + ": " + Describe(_pending));
        }
    }
    sqlite3_finalize(_set);
    _set = nullptr;
    sqlite3_close_v2(_backupDb);
    sqlite3_close_v2(_db);
    _backupDb = _db = nullptr;
    _path.clear();
    _open = _saveRefusalReported = _mustNotWrite = _failureReported = false;
    _values.clear();
    _pending.clear();
}

PrefsOpenResult PrefsStore::Open(const fs::path& dataDir) {
    Close();
    PrefsOpenResult result;
    result.error = PrepareDataDir(dataDir);
    if (!result.error.empty()) return result;
    OpenLock lock;
    result.error = lock.Acquire(dataDir / kLockName);
    if (!result.error.empty()) return result;

    const fs::path path = dataDir / kFileName;
    const fs::path backupPath = dataDir / kBackupName;
    const Inspection live = Inspect(path);
    if (live.state == FileState::Unusable) {
        result.error = "cannot read saved progress " + path.string() + ": " + live.detail;
        return result;
    }
    if (live.state == FileState::LockedUnreadable) return OpenFromBackup(path, backupPath);
    fs::path aside;
    if (live.state == FileState::Damaged) {
        result.error = SetAside(path, live.detail, aside);
        if (!result.error.empty()) return result;
    }
    if (live.state == FileState::Missing || live.state == FileState::Damaged) {
        result.error = Recreate(path, backupPath, live, aside, result.notice);
        if (!result.error.empty()) return result;
    }
    result.error = OpenLive(path);
    if (!result.error.empty()) return result;
    if (std::string refusal = RefusalNotice(path, live); !refusal.empty()) {
        _saveRefusalReported = true;
        result.notice = std::move(refusal);
    }
    OpenBackup(backupPath);
    PersistDataDir();  // a recovery or a first file is kept even if the game is closed before its first write
    result.ok = true;
    return result;
}

PrefsOpenResult PrefsStore::OpenFromBackup(const fs::path& path, const fs::path& backupPath) {
    // The live file's values are out of reach, but the backup holds what the last save wrote.
    PrefsOpenResult result;
    const Inspection backup = Inspect(backupPath);
    Connection from;
    std::string error = Readable(backup) ? OpenConnection(backupPath, false, from) : backup.detail;
    if (error.empty()) error = LoadValues(from.db, _values);
    if (!error.empty()) {
        result.error = "saved progress " + path.string() +
                       " is locked by another process (is the game already running?) and its backup cannot "
                       "be read: " +
                       OneLine(error);
        return result;
    }
    _open = _mustNotWrite = _saveRefusalReported = true;
    _path = path;
    result.ok = true;
    result.notice =
        "saved progress " + path.string() +
        " is locked by another process (is the game already running?); playing with the values of " +
        backupPath.string() + ", and this run's progress will not be saved";
    return result;
}

std::string PrefsStore::OpenLive(const fs::path& path) {
    Connection db;
    std::string error = OpenConnection(path, false, db);
    if (error.empty()) error = LoadValues(db.db, _values);
    if (error.empty() && sqlite3_prepare_v2(db.db,
                                            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                            -1, &_set, nullptr) != SQLITE_OK) {
        error = ErrorOf(db.db);
    }
    if (!error.empty()) {
        sqlite3_finalize(_set);
        _set = nullptr;
        _values.clear();
        return "cannot open saved progress " + path.string() + ": " + error;
    }
    _db = db.Release();
    _path = path;
    _open = true;
    return {};
}

void PrefsStore::OpenBackup(const fs::path& backupPath) {
    // The backup API writes into a database, so a backup that is no longer one is replaced whole; one that
    // is only locked or out of reach is left as it is.
    if (Inspect(backupPath).state == FileState::Damaged) RemoveWithJournal(backupPath);
    Connection backup;
    const std::string backupError = OpenConnection(backupPath, true, backup);
    if (!backupError.empty()) {
        Fail("cannot open backup " + backupPath.string() + ": " + backupError);
        return;
    }
    _backupDb = backup.Release();
    // Also heals a backup that was itself damaged while the live file was sound.
    if (std::string error = RefreshBackup(); !error.empty()) Fail(std::move(error));
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end() || !found->second) return defaultValue;
    // Out-of-range values can only come from another writer; clamping keeps their sign and direction (a
    // huge balance stays huge) instead of wrapping into nonsense.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    const std::int64_t raw = *found->second;
    return static_cast<std::int32_t>(raw < lo ? lo : raw > hi ? hi : raw);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

bool PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    if (!_open) {
        Fail("cannot write '" + std::string(key) + "': saved progress is not open");
        return false;
    }
    _values.insert_or_assign(std::string(key), value);
    Merge(_pending, key, value);
    if (!_writeBehind || _mustNotWrite) return Store();  // the latter only says why it cannot
    Merge(_staged, key, value);
    return true;
}

void PrefsStore::WriteBehind() {
    _writeBehind = true;
}

void PrefsStore::Submit() {
    if (!_writeBehind || !_open) return;
    HandOn(false);
    SettleFinished();
}

bool PrefsStore::Flush() {
    if (!_open) return _pending.empty();
    if (!_writeBehind) {
        if (!_pending.empty() && !_mustNotWrite) Store();
        return _pending.empty();
    }
    HandOn(true);
    if (_writer) {
        std::unique_lock lock(_writer->mutex);
        _writer->idle.wait(lock, [this] { return _writer->done == _writer->requested; });
    }
    SettleFinished();
    return _pending.empty();
}

void PrefsStore::HandOn(bool retry) {
    if (_mustNotWrite || (_staged.empty() && !(retry && !_pending.empty()))) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads stores what a frame set at its end, in one transaction.
    _staged.clear();
    Store();
#else
    if (!_writer) {
        _writer = std::make_unique<Writer>();
        _writer->thread = std::thread([this] { RunWriter(); });
    }
    {
        std::lock_guard lock(_writer->mutex);
        for (const auto& [key, value] : _staged)
            Merge(_writer->queue, key, value);
        ++_writer->requested;
    }
    _staged.clear();
    _writer->wake.notify_one();
#endif
}

void PrefsStore::SettleFinished() {
    if (!_writer) return;
    std::vector<Outcome> finished;
    {
        std::lock_guard lock(_writer->mutex);
        finished.swap(_writer->finished);
    }
    for (const Outcome& outcome : finished)
        Settle(outcome);
}

void PrefsStore::StopWriter() {
    if (!_writer) return;
    {
        std::lock_guard lock(_writer->mutex);
        _writer->stop = true;
    }
    _writer->wake.notify_one();
    _writer->thread.join();
    SettleFinished();
    _writer.reset();
}

void PrefsStore::RunWriter() {
    Writer& w = *_writer;
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.wake.wait(lock, [&w] { return w.stop || w.requested != w.done; });
        if (w.requested == w.done) return;  // stopped, and everything asked for is written
        const std::uint64_t round = w.requested;
        for (const auto& [key, value] : w.queue)
            Merge(w.unsaved, key, value);
        w.queue.clear();
        if (!w.unsaved.empty()) {
            Pairs values = w.unsaved;
            lock.unlock();
            Outcome outcome = Write(std::move(values));
            lock.lock();
            // Only this thread changes `unsaved`, so what just landed is all of it.
            if (outcome.error.empty()) w.unsaved.clear();
            w.finished.push_back(std::move(outcome));
        }
        w.done = round;
        w.idle.notify_all();
    }
}

bool PrefsStore::Store() {
    if (_mustNotWrite) {
        Fail("cannot save progress to " + _path.string() + ": its values could not be read at the start");
        return false;
    }
    return Settle(Write(_pending));
}

PrefsStore::Outcome PrefsStore::Write(Pairs values) {
    Outcome outcome;
    outcome.values = std::move(values);
    int rc = SQLITE_OK;
    std::string error = Exec(_db, "BEGIN IMMEDIATE", &rc);
    for (auto it = outcome.values.begin(); error.empty() && it != outcome.values.end(); ++it) {
        sqlite3_reset(_set);
        sqlite3_bind_text(_set, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
        sqlite3_bind_int64(_set, 2, it->second);
        if (sqlite3_step(_set) != SQLITE_DONE) error = ErrorOf(_db);
        sqlite3_reset(_set);
        sqlite3_clear_bindings(_set);
    }
    if (error.empty()) error = Exec(_db, "COMMIT");
    if (!error.empty()) {
        // A failed commit (a full disk, a reader that would not let go) leaves the transaction open.
        if (sqlite3_get_autocommit(_db) == 0) Exec(_db, "ROLLBACK");
        outcome.error = "cannot save progress to " + _path.string() + ": " + error;
        return outcome;
    }
    // The live write has landed; a failed backup is reported but does not undo it.
    outcome.backupError = RefreshBackup();
    return outcome;
}

bool PrefsStore::Settle(const Outcome& outcome) {
    if (!outcome.error.empty()) {
        Fail(outcome.error);
        if (!_failureReported && !_saveRefusalReported)
            Report(_lastError + "; keeping this run's progress and trying again at the next save");
        _failureReported = true;
        return false;
    }
    // Only a save that landed is traced; writing behind, that is the frame that learnt it had.
    for (const auto& [key, value] : outcome.values)
        Trace::Instance().Event("save", {{"key", key}, {"value", value}});
    if (_failureReported || _saveRefusalReported)
        Report("saved progress to " + _path.string() + " again: " + Describe(outcome.values));
    _failureReported = _saveRefusalReported = false;
    // A value set again while the writer was busy is not the one that landed, and stays unsaved.
    std::erase_if(_pending, [&outcome](const auto& p) {
        return std::find(outcome.values.begin(), outcome.values.end(), p) != outcome.values.end();
    });
    if (!outcome.backupError.empty()) Fail(outcome.backupError);
    PersistDataDir();
    return true;
}

std::string PrefsStore::RefreshBackup() {
    if (_backupDb == nullptr) return {};
    const std::string error = CopyDatabase(_db, _backupDb);
    if (!error.empty())
        return "cannot refresh backup " + (_path.parent_path() / kBackupName).string() + ": " + error;
    return {};
}

void PrefsStore::Fail(std::string what) const {
    _lastError = OneLine(std::move(what));
}

void PrefsStore::Report(const std::string& line) const {
    if (_reporter) _reporter(OneLine(line));
}

}  // namespace engine

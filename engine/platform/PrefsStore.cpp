#include "engine/platform/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/platform/DataDir.h"
#include "engine/platform/Trace.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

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

// Opens with the settings every connection to saved progress uses: a rollback journal (one file, so a
// renamed file takes its whole state with it) and a full sync on every commit, so a returned write
// survives a killed process and a power cut.
std::string OpenConnection(const fs::path& path, bool create, Connection& out) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &out.db, flags, nullptr) != SQLITE_OK) return ErrorOf(out.db);
    sqlite3_busy_timeout(out.db, 2000);
    char* message = nullptr;
    if (sqlite3_exec(out.db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     &message) != SQLITE_OK) {
        std::string text = message != nullptr ? OneLine(message) : ErrorOf(out.db);
        sqlite3_free(message);
        return text;
    }
    return {};
}

/// Runs a query and returns the first column of each row, or the error as the only entry in `error`.
std::vector<std::string> QueryColumn(sqlite3* db, const char* sql, std::string& error) {
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = ErrorOf(db);
        return rows;
    }
    int rc;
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

// Empty when the database at `db` passes SQLite's own check and holds the prefs table as we create it;
// otherwise what is wrong, in a few words on one line.
std::string CheckDatabase(sqlite3* db) {
    std::string error;
    const std::vector<std::string> integrity = QueryColumn(db, "PRAGMA integrity_check", error);
    if (!error.empty()) return error;
    if (integrity.empty() || integrity.front() != "ok") return SummariseIntegrity(integrity);
    const std::vector<std::string> shape =
        QueryColumn(db,
                    "SELECT name || ' ' || upper(type) || ' ' || \"notnull\" || ' ' || pk "
                    "FROM pragma_table_info('prefs') ORDER BY cid",
                    error);
    if (!error.empty()) return error;
    if (shape.empty()) return "no prefs table";
    if (shape != std::vector<std::string>{"key TEXT 0 1", "value INTEGER 1 0"}) {
        return "prefs table has other columns than (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
    }
    // A damaged header can mark the file as written by a newer SQLite: it still reads, but every write fails.
    if (sqlite3_db_readonly(db, "main") == 1) return "the file can be read but not written";
    return {};
}

std::string CheckFile(const fs::path& path) {
    Connection conn;
    std::string error = OpenConnection(path, false, conn);
    if (!error.empty()) return error;
    return CheckDatabase(conn.db);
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
// complete. `source` (may be empty) is copied in; otherwise the file starts with an empty table.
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
        if (error.empty() && source.empty()) {
            char* message = nullptr;
            if (sqlite3_exec(conn.db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                             nullptr, nullptr, &message) != SQLITE_OK) {
                error = message != nullptr ? message : ErrorOf(conn.db);
                sqlite3_free(message);
            }
        }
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

// Makes a missing live file again, from the backup when that is sound, else empty; says what happened in
// `notice` when the player should hear of it. The error, or "".
std::string Recreate(const fs::path& path, const fs::path& backupPath, const std::string& damage,
                     const fs::path& aside, std::string& notice) {
    std::error_code ec;
    // A journal without its database would be rolled back into the fresh file and ruin it.
    fs::remove(fs::path(path.string() + "-journal"), ec);
    const std::string backupProblem =
        fs::exists(backupPath, ec) ? CheckFile(backupPath) : std::string("no backup");
    const bool restore = backupProblem.empty();
    std::string error = CreateInPlace(path, restore ? backupPath : fs::path());
    if (!error.empty()) return error;
    // A missing file next to a backup means an earlier recovery was cut short or the file was lost; either
    // way the backup holds the progress.
    const std::string outcome = restore ? "restored progress from " + backupPath.string()
                                        : "started with empty progress (" + backupProblem + ")";
    if (!damage.empty()) {
        notice = "saved progress " + path.string() + " was damaged (" + damage + "); kept it as " +
                 aside.string() + " and " + outcome;
    } else if (restore) {
        notice = "saved progress " + path.string() + " was missing; " + outcome;
    }
    return {};
}

}  // namespace

PrefsStore::~PrefsStore() {
    Close();
}

void PrefsStore::Close() {
    sqlite3_finalize(_get);
    sqlite3_finalize(_set);
    _get = _set = nullptr;
    sqlite3_close_v2(_backupDb);
    sqlite3_close_v2(_db);
    _backupDb = _db = nullptr;
    _path.clear();
}

PrefsOpenResult PrefsStore::Open(const fs::path& dataDir) {
    Close();
    PrefsOpenResult result;
    result.error = PrepareDataDir(dataDir);
    if (!result.error.empty()) return result;

    const fs::path path = dataDir / kFileName;
    const fs::path backupPath = dataDir / kBackupName;
    std::error_code ec;
    const std::string damage = fs::exists(path, ec) ? CheckFile(path) : std::string();
    fs::path aside;
    if (!damage.empty()) {
        result.error = SetAside(path, damage, aside);
        if (!result.error.empty()) return result;
    }
    if (!fs::exists(path, ec)) {
        result.error = Recreate(path, backupPath, damage, aside, result.notice);
        if (!result.error.empty()) return result;
    }
    result.error = OpenLive(path);
    if (!result.error.empty()) return result;
    OpenBackup(backupPath);
    result.ok = true;
    return result;
}

std::string PrefsStore::OpenLive(const fs::path& path) {
    Connection db;
    std::string error = OpenConnection(path, false, db);
    if (error.empty() && (sqlite3_prepare_v2(db.db, "SELECT value FROM prefs WHERE key = ?1", -1, &_get,
                                             nullptr) != SQLITE_OK ||
                          sqlite3_prepare_v2(db.db,
                                             "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                             -1, &_set, nullptr) != SQLITE_OK)) {
        error = ErrorOf(db.db);
    }
    if (!error.empty()) {
        sqlite3_finalize(_get);
        sqlite3_finalize(_set);
        _get = _set = nullptr;
        return "cannot open saved progress " + path.string() + ": " + error;
    }
    _db = db.Release();
    _path = path;
    return {};
}

void PrefsStore::OpenBackup(const fs::path& backupPath) {
    std::error_code ec;
    // The backup API writes into a database, so a backup that is no longer one is replaced whole.
    if (fs::exists(backupPath, ec) && !CheckFile(backupPath).empty()) RemoveWithJournal(backupPath);
    Connection backup;
    const std::string backupError = OpenConnection(backupPath, true, backup);
    if (!backupError.empty()) {
        Fail("cannot open backup " + backupPath.string() + ": " + backupError);
        return;
    }
    _backupDb = backup.Release();
    // Also heals a backup that was itself damaged while the live file was sound.
    RefreshBackup();
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    if (_get == nullptr) return defaultValue;
    sqlite3_reset(_get);
    sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::int32_t value = defaultValue;
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW && sqlite3_column_type(_get, 0) == SQLITE_INTEGER) {
        // Out-of-range values can only come from another writer; clamping keeps their sign and
        // direction (a huge balance stays huge) instead of wrapping into nonsense.
        const sqlite3_int64 raw = sqlite3_column_int64(_get, 0);
        constexpr sqlite3_int64 lo = std::numeric_limits<std::int32_t>::min();
        constexpr sqlite3_int64 hi = std::numeric_limits<std::int32_t>::max();
        value = static_cast<std::int32_t>(raw < lo ? lo : raw > hi ? hi : raw);
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Fail("cannot read '" + std::string(key) + "': " + ErrorOf(_db));
    }
    sqlite3_reset(_get);
    sqlite3_clear_bindings(_get);
    return value;
}

bool PrefsStore::HasKey(std::string_view key) const {
    if (_get == nullptr) return false;
    sqlite3_reset(_get);
    sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(_get);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Fail("cannot read '" + std::string(key) + "': " + ErrorOf(_db));
    sqlite3_reset(_get);
    sqlite3_clear_bindings(_get);
    return rc == SQLITE_ROW;
}

bool PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    if (_set == nullptr) {
        Fail("cannot write '" + std::string(key) + "': saved progress is not open");
        return false;
    }
    sqlite3_reset(_set);
    sqlite3_bind_text(_set, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(_set, 2, value);
    const int rc = sqlite3_step(_set);
    sqlite3_reset(_set);
    sqlite3_clear_bindings(_set);
    if (rc != SQLITE_DONE) {
        Fail("cannot write '" + std::string(key) + "': " + ErrorOf(_db));
        return false;
    }
    Trace::Instance().Event("save", {{"key", key}, {"value", value}});
    // The live write has landed; a failed backup is reported but does not undo it.
    RefreshBackup();
    return true;
}

bool PrefsStore::RefreshBackup() {
    if (_backupDb == nullptr) return false;
    const std::string error = CopyDatabase(_db, _backupDb);
    if (!error.empty())
        Fail("cannot refresh backup " + (_path.parent_path() / kBackupName).string() + ": " + error);
    return error.empty();
}

void PrefsStore::Fail(std::string what) const {
    _lastError = std::move(what);
}

}  // namespace engine

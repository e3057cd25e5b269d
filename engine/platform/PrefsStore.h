#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// What opening the saved progress came to.
struct PrefsOpenResult {
    bool ok = false;     ///< the store is open and usable
    std::string error;   ///< one line when `ok` is false
    std::string notice;  ///< one line when a damaged or missing file was dealt with; empty otherwise
};

/// Saved progress: 32-bit integers by string key in `progress.db` of the data folder. Every write is on
/// disk when the call returns and is mirrored into `progress.db.bak`, which is what a damaged file is
/// recovered from.
class PrefsStore {
public:
    /// File name of the live database inside the data folder.
    static constexpr std::string_view kFileName = "progress.db";
    /// File name of the backup copy inside the data folder.
    static constexpr std::string_view kBackupName = "progress.db.bak";

    /// A closed store: reads give their defaults, writes fail.
    PrefsStore() = default;
    /// Closes the database.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Opens (creating if needed) the progress of `dataDir`, setting a damaged file aside and restoring
    /// from the backup when it is sound. Never throws.
    PrefsOpenResult Open(const std::filesystem::path& dataDir);
    /// Closes the database; the store reads as empty afterwards.
    void Close();
    /// True between a successful Open and Close.
    bool IsOpen() const { return _db != nullptr; }

    /// The stored value of `key`, clamped to the 32-bit range; `defaultValue` when absent, not an
    /// integer, or the store is closed.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    /// Stores `value` under `key` durably and refreshes the backup; false (see LastError) if the
    /// write did not reach the disk.
    bool SetInt(std::string_view key, std::int32_t value);
    /// True when `key` has a stored value, whatever its type.
    bool HasKey(std::string_view key) const;

    /// The last failure of a read or write (empty if none happened).
    const std::string& LastError() const { return _lastError; }
    /// Path of the live database (empty while closed).
    const std::filesystem::path& FilePath() const { return _path; }

private:
    // Opens the live file and prepares the two statements; the error, or "" once open.
    std::string OpenLive(const std::filesystem::path& path);
    // Opens (creating if needed) the backup beside the live file and brings it up to date.
    void OpenBackup(const std::filesystem::path& backupPath);
    bool RefreshBackup();
    void Fail(std::string what) const;

    sqlite3* _db = nullptr;
    sqlite3* _backupDb = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    std::filesystem::path _path;
    mutable std::string _lastError;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// What opening the saved progress came to.
struct PrefsOpenResult {
    bool ok = false;    ///< the store is open and usable
    std::string error;  ///< one line when `ok` is false
    std::string
        notice;  ///< one line when a damaged or missing file was dealt with, or progress cannot be saved
};

/// Saved progress: 32-bit integers by string key in `progress.db` of the data folder. Every write is on
/// disk when the call returns and is mirrored into `progress.db.bak`, which is what a damaged file is
/// recovered from. The values live in memory from Open on: a write that cannot reach the disk still
/// reads back for the rest of the run and goes to the disk with the next write that can.
///
/// With writing behind (a game in a window), a write only records the value: Submit hands every value
/// set since the last call to a writer thread, which stores them in one transaction, in the order they
/// were handed on (a key's last value wins); Flush and Close wait until it has, and a failed write is
/// reported (and a write that landed traced) from Submit, Flush or Close on the caller's thread. A build
/// without threads stores them in Submit itself.
class PrefsStore {
public:
    /// File name of the live database inside the data folder.
    static constexpr std::string_view kFileName = "progress.db";
    /// File name of the backup copy inside the data folder.
    static constexpr std::string_view kBackupName = "progress.db.bak";
    /// File name of the lock that lets one game at a time check, repair or create the files.
    static constexpr std::string_view kLockName = "progress.lock";

    /// Receives the lines the store has to tell the player while it is open (a failed write, a recovery).
    using Reporter = std::function<void(const std::string& line)>;

    /// A closed store: reads give their defaults, writes fail.
    PrefsStore();
    /// Closes the database.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Opens (creating if needed) the progress of `dataDir`, setting a damaged file aside and restoring
    /// from the backup when it is sound. A sound file that is locked or read-only is read, not repaired.
    /// Never throws.
    PrefsOpenResult Open(const std::filesystem::path& dataDir);
    /// Tries once more to store what is not on disk yet, says so if that fails, and closes the database;
    /// the store reads as empty afterwards.
    void Close();
    /// True between a successful Open and Close.
    bool IsOpen() const { return _open; }

    /// The value of `key`, clamped to the 32-bit range; `defaultValue` when absent, not an integer, or
    /// the store is closed.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    /// Sets `value` under `key` and stores every value not stored yet durably, refreshing the backup;
    /// false (see LastError) if they did not reach the disk. An open store keeps the value either way.
    /// Writing behind, it is true once the value is recorded for the next Submit.
    bool SetInt(std::string_view key, std::int32_t value);
    /// True when `key` has a value, whatever its type.
    bool HasKey(std::string_view key) const;
    /// True while some value set in this run is not known to be on disk.
    bool HasUnsaved() const { return !_pending.empty(); }

    /// From now on (this run and later Opens) SetInt records and Submit stores: see the class comment.
    void WriteBehind();
    /// Writing behind: hands the values set since the last call to the writer, and reports what the writer
    /// has finished since. Cheap when nothing was set; the frame loop calls it once a frame.
    void Submit();
    /// Writing behind: stores what was set and waits until the writer is done, trying once more what an
    /// earlier write failed to store. True when every value set is on disk; otherwise LastError says why.
    bool Flush();

    /// Where lines for the player go while the store is open; the log's warnings unless replaced.
    void SetReporter(Reporter reporter) { _reporter = std::move(reporter); }

    /// The last failure of a read or write (empty if none happened).
    const std::string& LastError() const { return _lastError; }
    /// Path of the live database (empty while closed).
    const std::filesystem::path& FilePath() const { return _path; }

private:
    // Opens with the backup's values when the live file is locked and cannot be read; nothing is written.
    PrefsOpenResult OpenFromBackup(const std::filesystem::path& path,
                                   const std::filesystem::path& backupPath);
    // Opens the live file, reads its values and prepares the write; the error, or "" once open.
    std::string OpenLive(const std::filesystem::path& path);
    // Opens (creating if needed) the backup beside the live file and brings it up to date.
    void OpenBackup(const std::filesystem::path& backupPath);
    /// What one write of the writer (or of SetInt) came to.
    struct Outcome {
        std::vector<std::pair<std::string, std::int32_t>> values;  // what was written, in order
        std::string error;                                         // the values did not land: why
        std::string backupError;  // they landed, but the backup was not refreshed: why
    };
    struct Writer;

    // Stores every value not on disk yet now, on this thread.
    bool Store();
    // Writes `values` in one transaction and mirrors the file into the backup. Touches only the
    // connections, so the writer thread may run it while the caller's thread goes on.
    Outcome Write(std::vector<std::pair<std::string, std::int32_t>> values);
    // The bookkeeping of a finished write on the caller's thread: what is still unsaved, what to report.
    bool Settle(const Outcome& outcome);
    // Hands what SetInt recorded to the writer; `retry` asks for a write even when nothing new was set.
    void HandOn(bool retry);
    // Settles every write the writer finished since the last call.
    void SettleFinished();
    // Stops the writer once it has written everything handed to it.
    void StopWriter();
    void RunWriter();
    std::string RefreshBackup();
    void Fail(std::string what) const;
    void Report(const std::string& line) const;

    sqlite3* _db = nullptr;
    sqlite3* _backupDb = nullptr;
    sqlite3_stmt* _set = nullptr;
    std::filesystem::path _path;
    bool _open = false;
    // Open found that this run cannot write (read-only or locked file) and has said so.
    bool _saveRefusalReported = false;
    // Open could not read the live file, so its values came from elsewhere: writing them would overwrite
    // progress this run never saw.
    bool _mustNotWrite = false;
    // A failed write was reported and no write has succeeded since.
    bool _failureReported = false;
    // Every key's value as read at Open and set since; nullopt for a stored value that is no integer.
    std::map<std::string, std::optional<std::int64_t>, std::less<>> _values;
    // Values set but not known to be on disk yet, in the order they were first set.
    std::vector<std::pair<std::string, std::int32_t>> _pending;
    // Writing behind: the values set since the last Submit, in the order they were first set.
    std::vector<std::pair<std::string, std::int32_t>> _staged;
    bool _writeBehind = false;
    // The writer thread and what it shares with the caller's thread; made at the first write to hand on.
    std::unique_ptr<Writer> _writer;
    Reporter _reporter;
    mutable std::string _lastError;
};

}  // namespace engine

// Opens saved progress from arbitrary files: the input is the bytes of progress.db, then optionally of
// progress.db.bak and of a leftover progress.db-journal, separated by kSplit (an empty part is a missing
// file). Whatever the files hold, opening must come to a store that works or to one clear error; a file
// set aside as damaged must be kept byte for byte; and what the store writes must read back on the next
// start, from the live file and from its backup, without any further notice.

#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSplit = "\n--HOPON-SPLIT--\n";

void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// One folder for the whole run, in memory when the system has a tmpfs: every commit syncs, and on a disk
// that would make each input cost milliseconds.
const fs::path& WorkDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        const fs::path shm = "/dev/shm";
        const fs::path base =
            fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path();
        std::string pattern = (base / "hop-on-prefs-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a work folder");
        const fs::path made = pattern;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(WorkDir(), ignored);
        });
        return made;
    }();
    return dir;
}

std::vector<std::string_view> SplitParts(std::string_view bytes) {
    std::vector<std::string_view> parts;
    while (parts.size() < 2) {
        const size_t at = bytes.find(kSplit);
        if (at == std::string_view::npos) break;
        parts.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + kSplit.size());
    }
    parts.push_back(bytes);
    parts.resize(3);
    return parts;
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    if (bytes.empty()) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<sqlite3_int64> RawValue(const fs::path& path, const char* key) {
    sqlite3* db = nullptr;
    std::optional<sqlite3_int64> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("progress.db.damaged-") && !name.ends_with("-journal"))
            found.push_back(entry.path());
    }
    return found;
}

void CheckOneLine(const std::string& text, const char* what) {
    if (text.find('\n') != std::string::npos) Fail(std::string(what) + " must be one line: " + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = WorkDir();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove_all(entry.path(), ec);

    const std::vector<std::string_view> parts =
        SplitParts(std::string_view(reinterpret_cast<const char*>(data), size));
    WriteBytes(dir / engine::PrefsStore::kFileName, parts[0]);
    WriteBytes(dir / engine::PrefsStore::kBackupName, parts[1]);
    WriteBytes(dir / "progress.db-journal", parts[2]);

    constexpr std::int32_t kWritten = 123456;
    {
        engine::PrefsStore store;
        const engine::PrefsOpenResult opened = store.Open(dir);
        CheckOneLine(opened.error, "an open error");
        CheckOneLine(opened.notice, "a notice");
        if (!opened.ok) {
            if (opened.error.empty()) Fail("a refused open must say why");
            return 0;
        }
        const std::vector<fs::path> aside = AsideFiles(dir);
        if (aside.size() > 1) Fail("one open set more than one file aside");
        if (!aside.empty()) {
            if (opened.notice.find(aside.front().string()) == std::string::npos)
                Fail("the notice must name the file set aside: " + opened.notice);
            // A journal may have been rolled into the file before it was found damaged; without one
            // the file kept aside is exactly what was there.
            if (parts[2].empty() && ReadBytes(aside.front()) != parts[0])
                Fail("the damaged file was not kept as it was");
        }
        (void)store.GetInt("Level", 0);
        (void)store.HasKey("Coins");
        if (!store.SetInt("Level", kWritten)) Fail("an opened store refused a write: " + store.LastError());
        if (store.GetInt("Level", 0) != kWritten) Fail("a write did not read back");
    }

    engine::PrefsStore again;
    const engine::PrefsOpenResult reopened = again.Open(dir);
    if (!reopened.ok) Fail("progress the store wrote did not open again: " + reopened.error);
    if (!reopened.notice.empty()) Fail("progress the store wrote opened with a notice: " + reopened.notice);
    if (again.GetInt("Level", 0) != kWritten) Fail("the written value was lost on the next start");
    if (RawValue(dir / engine::PrefsStore::kBackupName, "Level") != kWritten)
        Fail("the backup does not hold the written value");
    return 0;
}

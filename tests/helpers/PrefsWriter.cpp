// Writes saved progress as fast as it can, for the end-to-end test that kills a writer at random moments.
// usage: prefs_writer DATA_DIR FIRST COUNT
// Write number i (FIRST <= i < FIRST + COUNT) stores the value i under kKeys[i % 3], the keys the game
// saves, and is reported on standard output as "i" once SetInt has returned, that is once it is
// committed. Nothing is buffered, so a killed writer has reported exactly the writes it finished (the one
// it was killed in may or may not have been committed).

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/PrefsStore.h"

namespace {

constexpr const char* kKeys[] = {"Level", "Coins", "UpgradeElement"};

void Say(const std::string& line) {
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) std::_Exit(3);
        done += static_cast<size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR FIRST COUNT\n", argv[0]);
        return 1;
    }
    const std::int64_t first = std::atoll(argv[2]);
    const std::int64_t count = std::atoll(argv[3]);
    engine::PrefsStore store;
    const engine::PrefsOpenResult opened = store.Open(argv[1]);
    if (!opened.ok) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return 2;
    }
    if (!opened.notice.empty()) std::fprintf(stderr, "%s\n", opened.notice.c_str());
    Say("open");
    for (std::int64_t i = first; i < first + count; ++i) {
        if (!store.SetInt(kKeys[i % 3], static_cast<std::int32_t>(i))) {
            std::fprintf(stderr, "%s\n", store.LastError().c_str());
            return 2;
        }
        Say(std::to_string(i));
    }
    return 0;
}

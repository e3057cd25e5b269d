#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/data/ErrorSink.h"

namespace engine {

/// Reads and parses data files on a worker thread ahead of their use, so a scene loaded later (the game scene
/// after the loading screen) finds its files parsed. A parse is handed out once, and only for the very text
/// it was made from: a file that changed, or one the worker has not reached, is parsed by the caller as
/// usual, with the same result and the same messages.
class JsonPrefetch {
public:
    struct File {
        std::string key;          ///< what the caller asks for it by
        std::string path;         ///< where it is read from
        std::string displayName;  ///< how messages name it
    };

    /// Starts the worker on `files`, in this order.
    explicit JsonPrefetch(std::vector<File> files);
    /// Stops the worker after the file in hand.
    ~JsonPrefetch();
    JsonPrefetch(const JsonPrefetch&) = delete;
    JsonPrefetch& operator=(const JsonPrefetch&) = delete;

    /// ParseJson(content, displayName, errors) for the file known as `key`, taken from the worker when it
    /// parsed this same text (waiting for it when it is on that file now).
    std::optional<Json> Parse(const std::string& key, std::string_view content,
                              const std::string& displayName, ErrorSink& errors);

    /// How many parses were handed out (for tests).
    int Served() const;
    /// Blocks until the worker has gone through every file (for tests).
    void WaitForAll();

private:
    enum class State { Waiting, Parsing, Done, Taken };
    struct Entry {
        File file;
        State state = State::Waiting;
        bool read = false;
        std::string text;
        std::optional<Json> value;
        std::vector<std::string> messages;
    };

    void Run();
    void RunFiles();

    mutable std::mutex _mutex;
    std::condition_variable _done;
    std::vector<Entry> _entries;
    std::map<std::string, size_t> _index;
    bool _stop = false;
    bool _finished = false;
    int _served = 0;
    std::thread _worker;
};

}  // namespace engine

#include "engine/data/JsonPrefetch.h"

#include <exception>
#include <utility>

#include "engine/data/JsonText.h"

namespace engine {

JsonPrefetch::JsonPrefetch(std::vector<File> files) {
    _entries.reserve(files.size());
    for (File& f : files) {
        if (_index.contains(f.key)) continue;
        _index[f.key] = _entries.size();
        Entry& e = _entries.emplace_back();
        e.file = std::move(f);
    }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads has no worker: every file is parsed by its caller when it is needed, as
    // though the worker had not reached it yet.
    _finished = true;
#else
    _worker = std::thread([this] { Run(); });
#endif
}

JsonPrefetch::~JsonPrefetch() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    if (_worker.joinable()) _worker.join();
}

void JsonPrefetch::Run() {
    RunFiles();
    {
        std::lock_guard lock(_mutex);
        _finished = true;
    }
    _done.notify_all();
}

void JsonPrefetch::RunFiles() {
    for (Entry& e : _entries) {
        {
            std::lock_guard lock(_mutex);
            if (_stop) return;
            if (e.state != State::Waiting) continue;  // the caller got there first
            e.state = State::Parsing;
        }
        // Only this thread touches the entry while it is being parsed.
        std::optional<std::string> text;
        std::optional<Json> value;
        ErrorSink errors;
        try {
            text = ReadTextFile(e.file.path);
            if (text) value = ParseJson(*text, e.file.displayName, errors);
        } catch (const std::exception&) {
            text.reset();  // out of memory, say: the caller parses the file itself and meets the problem there
            value.reset();
        }
        {
            std::lock_guard lock(_mutex);
            // Tells an unreadable file from an empty one, since the stored text is empty for both.
            e.read = text.has_value();
            if (text) e.text = std::move(*text);
            e.value = std::move(value);
            e.messages = errors.Messages();
            e.state = State::Done;
        }
        _done.notify_all();
    }
}

std::optional<Json> JsonPrefetch::Parse(const std::string& key, std::string_view content,
                                        const std::string& displayName, ErrorSink& errors) {
    std::unique_lock lock(_mutex);
    auto it = _index.find(key);
    if (it != _index.end()) {
        Entry& e = _entries[it->second];
        // Only a parse under way is waited for. An entry still Waiting is marked Taken below,
        // which makes the worker skip it.
        if (e.state == State::Parsing) _done.wait(lock, [&e] { return e.state == State::Done; });
        const bool usable =
            e.state == State::Done && e.read && e.text == content && e.file.displayName == displayName;
        std::optional<Json> value = std::move(e.value);
        std::vector<std::string> messages = std::move(e.messages);
        // Set even when the text did not match, so a later request for this key is parsed by its
        // caller.
        e.state = State::Taken;
        e.text = {};
        e.value.reset();
        if (usable) {
            ++_served;
            // Value and messages are local by now, so the worker is not held up while the sink is
            // filled.
            lock.unlock();
            for (std::string& m : messages)
                errors.Add(std::move(m));
            return value;
        }
    }
    lock.unlock();
    return ParseJson(content, displayName, errors);
}

int JsonPrefetch::Served() const {
    std::lock_guard lock(_mutex);
    return _served;
}

void JsonPrefetch::WaitForAll() {
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _finished; });
}

}  // namespace engine

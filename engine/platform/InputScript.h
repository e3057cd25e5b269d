#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What one line of a pointer script does.
enum class PointerActionKind {
    Click,  ///< press the centre of the named UI object, release on the next frame
    Down,   ///< press at a position
    Move,   ///< move to a position
    Up,     ///< release
};

/// One scripted pointer action.
struct PointerAction {
    PointerActionKind kind = PointerActionKind::Up;  ///< what to do
    std::string target;                              ///< UI object name, for Click
    float x = 0.0f;                                  ///< window pixels from the left, for Down and Move
    float y = 0.0f;                                  ///< window pixels from the top, for Down and Move
    int line = 0;                                    ///< 1-based line of the script it came from
};

struct InputScriptParse;

/// A scripted pointer input (`--input FILE`): JSON lines, each `{"frame": N}` or `{"time": S}` plus
/// exactly one of `"click": "Name"`, `"down": [x, y]`, `"move": [x, y]`, `"up": true`.
class InputScript {
public:
    /// Parses `bytes`; `fileName` only labels the errors. Never throws, whatever the bytes.
    static InputScriptParse Parse(std::string_view bytes, std::string_view fileName);
    /// Reads and parses the file at `path`; a file that cannot be read is one error.
    static InputScriptParse Load(const std::filesystem::path& path);

    /// The actions not yet returned whose moment has come, in file order: a frame entry once `frame`
    /// reaches its frame, a time entry on the first call whose `gameTime` is at or past its time.
    std::vector<PointerAction> TakeDue(std::int64_t frame, double gameTime);
    /// True once every action has been returned.
    bool Finished() const { return _next == _entries.size(); }
    /// Number of actions in the script.
    size_t Size() const { return _entries.size(); }
    /// The name the script was parsed under, for messages.
    const std::string& FileName() const { return _fileName; }

private:
    struct Entry {
        std::optional<std::int64_t> frame;
        std::optional<double> time;
        PointerAction action;
        bool done = false;
    };

    std::vector<Entry> _entries;
    std::string _fileName;
    size_t _next = 0;  // entries before this one are all done
};

/// A parsed script, or every line that could not be read ("file:line: what is wrong").
struct InputScriptParse {
    std::optional<InputScript> script;  ///< set when there were no errors
    std::vector<std::string>
        errors;  ///< one message per bad line in file order, the first few, then how many more
};

}  // namespace engine

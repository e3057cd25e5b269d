/*
 * Turns JSON text into values and back, and moves text between memory and disk. ParseJson measures
 * nesting first, then lets the library's event parser drive DomBuilder, and turns what goes wrong
 * into messages with a line and column found by LineAndColumn. In the other direction
 * CanonicalText hands a value to the recursive Print, which picks a one-line or spread-out layout
 * for each part. ReadFileText and WriteTextFile work on plain bytes and know nothing of JSON. The
 * functions share no state, so calls may come in any order.
 */
#include "engine/data/JsonText.h"

#include "engine/core/JsonLimits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

std::pair<size_t, size_t> LineAndColumn(std::string_view content, size_t offset) {
    // An offset past the end becomes the place just after the last byte, which keeps the loop
    // inside the text.
    offset = std::min(offset, content.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (content[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, offset - lineStart + 1};
}

namespace {

// Builds the value as the parser reads it, noting keys given twice in one object (the parser alone would
// silently keep the last value). The parser's errors are thrown on as it would throw them itself.
class DomBuilder {
public:
    explicit DomBuilder(Json& root) : _root(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
    bool string(Json::string_t& v) { return Put(std::move(v)); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) {
        // The new container is placed in its parent first and then pushed, so the values that
        // follow go into the copy already in the tree.
        _stack.push_back(Place(Json::object_t{}));
        return true;
    }
    bool key(Json::string_t& k) {
        Json& object = *_stack.back();
        // This must come before object[k], which creates the key and would make every key look
        // repeated. A repeated key gets its old slot back and its value is overwritten.
        if (object.contains(k)) duplicates.push_back(k);
        _slot = &object[k];
        return true;
    }
    bool end_object() {
        _stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        _stack.push_back(Place(Json::array_t{}));
        return true;
    }
    bool end_array() {
        _stack.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        // Being a template keeps the exception's concrete type, which is what lets ParseJson tell
        // a parse error from a number out of range.
        throw e;
    }

    std::vector<std::string> duplicates;

private:
    // Puts a value where the next one goes (the root, an array's end or the last key's slot) and returns it.
    template <class T>
    Json* Place(T&& value) {
        // In an array the value goes into a fresh last element, in an object into the slot set by
        // the key event just before it.
        Json* at = _stack.empty() ? &_root : _stack.back()->is_array() ? &_stack.back()->emplace_back() : _slot;
        *at = Json(std::forward<T>(value));
        return at;
    }
    template <class T>
    bool Put(T&& value) {
        Place(std::forward<T>(value));
        return true;
    }

    Json& _root;
    // The open containers, innermost last. The pointers stay valid because a parent gains no
    // element while a child of it is open; it grows again after the child has been popped.
    std::vector<Json*> _stack;
    // Address of the value for the latest key. It goes stale once the object grows, which does no
    // harm since the next key event sets it again before a value is placed.
    Json* _slot = nullptr;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view content, const std::string& fileName, ErrorSink& errors) {
    // Checked before parsing: everything that walks a value (copies, comparisons, printing) recurses.
    if (const std::optional<size_t> deep = FindNestingBeyond(content)) {
        const auto [line, column] = LineAndColumn(content, *deep);
        errors.Add(fileName + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                   NestingMessage());
        return std::nullopt;
    }
    try {
        Json value;
        DomBuilder builder(value);
        Json::sax_parse(content.begin(), content.end(), &builder);
        // Duplicates are reported after the whole text has parsed, so one run names each repeated
        // key. The value is then dropped, since it holds just the last of the repeated entries.
        for (const auto& key : builder.duplicates)
            errors.Add(fileName + ": key " + ShownJson(Json(key)) + " appears twice in one object");
        if (!builder.duplicates.empty()) return std::nullopt;
        return value;
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1 and points at the last character read.
        const auto [line, column] = LineAndColumn(content, e.byte > 0 ? e.byte - 1 : 0);
        std::string what = e.what();
        // Keep nlohmann's description, drop its own prefix and position.
        const size_t at = what.find("column ");
        const size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
        if (colon != std::string::npos) what = what.substr(colon + 2);
        errors.Add(fileName + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                   what);
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // A number beyond a double ("1e400") is thrown as out of range, not as a parse error, and carries no
        // position; its text is quoted in the message, so it is looked up to name the line.
        std::string what = e.what();
        if (const size_t bracket = what.find("] ");
            what.starts_with("[json.exception.") && bracket != std::string::npos)
            what = what.substr(bracket + 2);
        const size_t quote = what.find('\'');
        const size_t endQuote = quote == std::string::npos ? std::string::npos : what.find('\'', quote + 1);
        const size_t at = endQuote == std::string::npos
                              ? std::string_view::npos
                              : content.find(what.substr(quote + 1, endQuote - quote - 1));
        std::string where;
        if (at != std::string_view::npos) {
            const auto [line, column] = LineAndColumn(content, at);
            where = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
        }
        errors.Add(fileName + ": " + where + what);
        return std::nullopt;
    }
}

namespace {

constexpr size_t kInlineWidth = 80;

std::string Scalar(const Json& v) {
    // Compact output with UTF-8 left unescaped. The replace handler puts a replacement character
    // in place of invalid UTF-8, where the default handler would throw in the middle of writing.
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsScalar(const Json& v) {
    return !v.is_object() && !v.is_array();
}

// An empty array counts as a scalar list, which is how Print comes to write it as "[]".
bool IsScalarList(const Json& v) {
    return v.is_array() && std::all_of(v.begin(), v.end(), IsScalar);
}

// Has no width limit of its own: a long list of numbers stays on one line when it is printed by
// itself.
std::string InlineList(const Json& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i)
        out += (i ? ", " : "") + Scalar(v[i]);
    return out + "]";
}

// A short object of plain values (a reference, a small record) reads best on one line; scene objects and
// components never are, so lists of them stay easy to scan.
bool InlineObject(const Json& v, std::string& text) {
    if (v.contains("id") || v.contains("type")) return false;
    text = "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const Json& e = it.value();
        if (!IsScalar(e) && !IsScalarList(e)) return false;
        text +=
            (first ? "" : ", ") + Scalar(Json(it.key())) + ": " + (IsScalar(e) ? Scalar(e) : InlineList(e));
        first = false;
        // Stops early, so a large object is not formatted to its end just to be turned down.
        if (text.size() > kInlineWidth) return false;
    }
    text += "}";
    return text.size() <= kInlineWidth;
}

// Writes the value from the current position, with no indent before it and no newline after it;
// the caller supplies both. The indent is the one of the closing bracket, and children sit two
// spaces deeper.
void Print(const Json& v, size_t indent, std::string& out) {
    const std::string pad(indent + 2, ' ');
    if (v.is_object()) {
        std::string text;
        if (v.empty()) {
            out += "{}";
        } else if (InlineObject(v, text)) {
            out += text;
        } else {
            out += "{\n";
            size_t i = 0;
            for (auto it = v.begin(); it != v.end(); ++it, ++i) {
                out += pad + Scalar(Json(it.key())) + ": ";
                Print(it.value(), indent + 2, out);
                out += i + 1 < v.size() ? ",\n" : "\n";
            }
            out += std::string(indent, ' ') + "}";
        }
    } else if (v.is_array()) {
        if (IsScalarList(v)) {
            out += InlineList(v);
        } else {
            out += "[\n";
            for (size_t i = 0; i < v.size(); ++i) {
                out += pad;
                Print(v[i], indent + 2, out);
                out += i + 1 < v.size() ? ",\n" : "\n";
            }
            out += std::string(indent, ' ') + "]";
        }
    } else {
        out += Scalar(v);
    }
}

}  // namespace

std::string CanonicalText(const Json& value) {
    std::string out;
    Print(value, 0, out);
    return out + "\n";
}

// Arrays keep their order, because position has meaning there, but objects inside them are sorted
// too. Keys are inserted in ascending byte order, so the result is sorted even if the object type
// keeps insertion order.
Json SortedKeys(const Json& value) {
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& e : value)
            out.push_back(SortedKeys(e));
        return out;
    }
    if (!value.is_object()) return value;
    std::vector<std::string> keys;
    for (auto it = value.begin(); it != value.end(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    Json out = Json::object();
    for (const auto& k : keys)
        out[k] = SortedKeys(value.at(k));
    return out;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    return ReadFileText(path).text;
}

namespace {
// Serves failures of open, fstat and read alike; ReadFileText also passes EISDIR itself for a
// folder.
std::string OpenProblem(int error) {
    switch (error) {
        case ENOENT:
            return "file not found";
        case ENOTDIR:
            return "file not found (a part of its path is not a folder)";
        case EACCES:
        case EPERM:
            return "permission denied";
        case ELOOP:
            return "symbolic link loop";
        case EISDIR:
            return "is a folder, not a file";
        case ENAMETOOLONG:
            return "path too long";
        default:
            return std::string("cannot be read: ") + std::strerror(error);
    }
}
}  // namespace

FileText ReadFileText(const std::string& path) {
    FileText out;
    // Opened without blocking so that a pipe in place of a file is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.problem = OpenProblem(errno);
        return out;
    }
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the answer is about the very file
    // that will be read. The folder test is needed because opening a folder for reading succeeds.
    if (::fstat(fd, &st) != 0) {
        out.problem = OpenProblem(errno);
    } else if (S_ISDIR(st.st_mode)) {
        out.problem = OpenProblem(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        out.problem = "not a regular file";
    } else {
        std::string text;
        // The size is just a hint to save reallocations. The loop reads until end of file, so a
        // file that grows or shrinks meanwhile is still handled.
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<size_t>(n));
            } else if (n == 0) {
                // The text is set at end of file and nowhere else, so a read that fails halfway
                // returns a problem and no partial text. An empty file gives an empty string,
                // which differs from no text.
                out.text = std::move(text);
                // A read interrupted by a signal (EINTR) matches none of the branches and is
                // simply tried again.
                break;
            } else if (errno != EINTR) {
                out.problem = OpenProblem(errno);
                break;
            }
        }
    }
    ::close(fd);
    return out;
}

bool WriteTextFile(const std::string& path, const std::string& content) {
    // The temporary file sits beside the target, since a rename cannot cross file systems. Two
    // writers of the same path would share this name.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << content;
        // Buffered bytes are pushed out here so that a full disk shows up in the test below,
        // before the old file is replaced. The enclosing block then closes the stream ahead of the
        // rename.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    // Kept in its own variable because the remove below reuses ec and would overwrite the result
    // of the rename.
    const bool renamed = !ec;
    if (!renamed) std::filesystem::remove(temp, ec);
    return renamed;
}

}  // namespace engine

#include "engine/data/JsonText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace engine {

std::pair<size_t, size_t> LineAndColumn(std::string_view content, size_t offset) {
    offset = std::min(offset, content.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (content[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, offset - lineStart + 1};
}

std::optional<Json> ParseJson(std::string_view content, const std::string& fileName, ErrorSink& errors) {
    // Keys given twice would silently keep the last value; track the keys of every open object.
    std::vector<std::set<std::string>> open;
    std::vector<std::string> duplicates;
    auto callback = [&](int, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        if (event == E::object_start) open.emplace_back();
        if (event == E::object_end && !open.empty()) open.pop_back();
        if (event == E::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
            duplicates.push_back(parsed.get<std::string>());
        return true;
    };
    try {
        Json value = Json::parse(content.begin(), content.end(), callback);
        for (const auto& key : duplicates)
            errors.Add(fileName + ": key \"" + key + "\" appears twice in one object");
        if (!duplicates.empty()) return std::nullopt;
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
    }
}

std::string CanonicalText(const Json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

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
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteTextFile(const std::string& path, const std::string& content) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << content;
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    const bool renamed = !ec;
    if (!renamed) std::filesystem::remove(temp, ec);
    return renamed;
}

}  // namespace engine

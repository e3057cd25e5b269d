#include "engine/core/JsonLimits.h"

namespace engine {

std::optional<size_t> FindNestingBeyond(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::string NestingMessage(size_t limit) {
    return "brackets nest deeper than " + std::to_string(limit) + " levels";
}

std::string CutText(std::string_view text, size_t maxLength) {
    if (text.size() <= maxLength) return std::string(text);
    size_t keep = maxLength > 3 ? maxLength - 3 : 0;
    // Back off continuation bytes so the cut text stays valid UTF-8.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    return std::string(text.substr(0, keep)) + "...";
}

std::string Quoted(std::string_view text, size_t maxLength) {
    return "\"" + CutText(text, maxLength) + "\"";
}

namespace {

// Writes a value until the text holds more than `budget` bytes, then stops: every level writes at least its
// bracket, so the recursion is no deeper than the budget however deep the value is.
template <class J>
void Shown(const J& v, size_t budget, std::string& out) {
    if (out.size() > budget) return;
    if (v.is_string()) {
        // Only the start of a long string is escaped and written.
        const auto& s = v.template get_ref<const typename J::string_t&>();
        out += J(s.substr(0, budget + 1)).dump(-1, ' ', false, J::error_handler_t::replace);
        return;
    }
    if (v.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            Shown(J(it.key().substr(0, budget + 1)), budget, out);
            out += ':';
            Shown(it.value(), budget, out);
        }
        out += '}';
        return;
    }
    if (v.is_array()) {
        out += '[';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            Shown(*it, budget, out);
        }
        out += ']';
        return;
    }
    out += v.dump(-1, ' ', false, J::error_handler_t::replace);
}

template <class J>
std::string ShownAny(const J& value, size_t maxLength) {
    std::string out;
    Shown(value, maxLength, out);
    return CutText(out, maxLength);
}

}  // namespace

std::string ShownJson(const nlohmann::ordered_json& value, size_t maxLength) {
    return ShownAny(value, maxLength);
}

std::string ShownJson(const nlohmann::json& value, size_t maxLength) {
    return ShownAny(value, maxLength);
}

}  // namespace engine

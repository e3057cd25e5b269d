/*
 * Turns each reported problem into one line of bounded length and shortens long lists for
 * printing, while the sink keeps every message.
 */
#include "engine/data/ErrorSink.h"

#include <algorithm>

#include "engine/core/JsonLimits.h"

namespace engine {

std::vector<std::string> BoundedMessages(const std::vector<std::string>& messages, size_t max) {
    if (messages.size() <= max) return messages;
    // With 25 messages and a max of 20, the result has 21 lines, the last being "and 5 more
    // errors".
    std::vector<std::string> shown(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(max));
    const size_t more = messages.size() - max;
    shown.push_back("and " + std::to_string(more) + (more == 1 ? " more error" : " more errors"));
    return shown;
}

void ErrorSink::Add(std::string message) {
    std::string line;
    line.reserve(std::min(message.size(), kMaxMessageLength + 8));
    for (const char c : message) {
        // Stops only once the line is past the limit, so CutText still receives an overlong line,
        // yet a huge message is not scanned to its end.
        if (line.size() > kMaxMessageLength) break;
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    _messages.push_back(CutText(line, kMaxMessageLength));
}

std::string ErrorSink::Text() const {
    std::string out;
    for (const auto& m : _messages)
        out += m + "\n";
    return out;
}

}  // namespace engine

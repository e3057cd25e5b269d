#pragma once

#include <string>
#include <vector>

namespace engine {

/// Longest message kept; the values a message quotes are cut well before this.
inline constexpr size_t kMaxMessageLength = 1000;

/// Most messages a report prints: past them, a garbage file says how many more there were instead.
inline constexpr size_t kMaxReportedMessages = 20;

/// The first `max` messages, then one line "and N more errors" when there were more.
std::vector<std::string> BoundedMessages(const std::vector<std::string>& messages,
                                         size_t max = kMaxReportedMessages);

/// Collects the data errors of a load or a check, one complete message each ("file: object 3 "A": ...").
class ErrorSink {
public:
    /// Adds one message, kept to one line of a readable length (line breaks written as \n, cut past
    /// kMaxMessageLength bytes) whatever text it quotes.
    void Add(std::string message);
    /// Number of messages so far (also a mark: errors added since a mark mean the work since failed).
    size_t Count() const { return _messages.size(); }
    /// True when nothing was reported.
    bool Empty() const { return _messages.empty(); }
    /// The messages in the order they were reported.
    const std::vector<std::string>& Messages() const { return _messages; }
    /// The messages to print: at most kMaxReportedMessages, then how many more there were.
    std::vector<std::string> Reported() const { return BoundedMessages(_messages); }
    /// All messages, one per line.
    std::string Text() const;
    /// Forgets every message.
    void Clear() { _messages.clear(); }

private:
    std::vector<std::string> _messages;
};

}  // namespace engine

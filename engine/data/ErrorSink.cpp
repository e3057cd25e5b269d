/*
 * Joins the messages into one text, ending each with a newline.
 */
#include "engine/data/ErrorSink.h"

namespace engine {

std::string ErrorSink::Text() const {
    std::string out;
    for (const auto& m : _messages)
        out += m + "\n";
    return out;
}

}  // namespace engine

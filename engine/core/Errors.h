#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// Stops the run with one message: bad data met at run time (an empty reference dereferenced, a missing
/// asset). The main loop catches it, prints the message and exits with the bad-data code.
class FatalError : public std::runtime_error {
public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One decoded sound: mono 16-bit samples at their own rate.
struct SampleData {
    int rate = 0;                       ///< samples per second
    std::vector<std::int16_t> samples;  ///< mono PCM
};

/// Reads a RIFF WAVE file of 16-bit PCM, mono or stereo (stereo is mixed down); on failure returns null and
/// sets `error` to one line naming the file and what is wrong with it.
std::shared_ptr<const SampleData> ReadWav(const std::string& path, std::string& error);
/// The same from bytes already read; `path` only names them in the message.
std::shared_ptr<const SampleData> ParseWav(const std::string& bytes, const std::string& path,
                                           std::string& error);

}  // namespace engine

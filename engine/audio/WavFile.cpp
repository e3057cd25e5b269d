/*
 * Decodes 16-bit PCM WAVE bytes into mono samples. ReadWav loads the whole file and passes it to
 * ParseWav, which walks the chunks, takes channel count and rate from the format chunk, then
 * converts the first data chunk and returns. Parse failures leave through one helper that sets the
 * error text and gives null. The byte readers do no bounds checks, so ParseWav tests sizes before
 * calling them.
 */
#include "engine/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Assembles four little-endian bytes. The unsigned char casts matter where char is signed: a byte
// of 0xFF would otherwise widen to all ones and swamp the higher bytes.
std::uint32_t U32(const std::string& b, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}
std::int16_t S16(const std::string& b, size_t at) {
    return static_cast<std::int16_t>(U16(b, at));
}

}  // namespace

std::shared_ptr<const SampleData> ReadWav(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the sound file";
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ParseWav(bytes.str(), path, error);
}

std::shared_ptr<const SampleData> ParseWav(const std::string& b, const std::string& path,
                                           std::string& error) {
    auto fail = [&](const char* what) {
        error = path + ": " + what;
        return nullptr;
    };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return fail("not a WAVE file");
    int channels = 0, rate = 0;
    bool haveFormat = false;
    // Chunks are walked rather than assumed at fixed offsets: other writers put LIST and fact chunks first.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap, whereas
        // body + size could where size_t is 32 bits.
        if (size > b.size() - body) return fail("a chunk runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16) return fail("its format chunk is too short");
            if (U16(b, body) != 1 || U16(b, body + 14) != 16) return fail("only 16-bit PCM is read");
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            if (channels < 1 || channels > 2) return fail("only mono or stereo is read");
            // A stored rate above the int range turns negative in the cast and is refused here
            // too.
            if (rate < 4000 || rate > 192000) return fail("its sample rate is out of range");
            haveFormat = true;
        } else if (id == "data") {
            // Without a format, channels would still be 0 and the frame count would divide by
            // zero.
            if (!haveFormat) return fail("its data comes before its format");
            auto out = std::make_shared<SampleData>();
            out->rate = rate;
            // Whole frames only: 10 bytes of stereo give 10 / 4 = 2 frames, and the last 2 bytes
            // are ignored.
            const size_t frames = size / (2u * static_cast<size_t>(channels));
            out->samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                const size_t p = body + i * 2u * static_cast<size_t>(channels);
                int v = S16(b, p);
                // Summed as int, so two samples of 32767 average to 32767 without overflow.
                if (channels == 2) v = (v + S16(b, p + 2)) / 2;
                out->samples[i] = static_cast<std::int16_t>(v);
            }
            if (frames == 0) return fail("it holds no samples");
            return out;
        }
        at = body + size + (size & 1u);  // chunks are padded to even lengths
    }
    return fail("it has no data chunk");
}

}  // namespace engine

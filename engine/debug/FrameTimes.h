#pragma once

#include <array>
#include <cstddef>

namespace engine {

/// The last few hundred frame times, oldest first, for the inspector's frame-time graph.
class FrameTimes {
public:
    /// How many frames are kept.
    static constexpr size_t kCapacity = 240;

    /// Records one frame's duration in seconds; the oldest falls out once the history is full.
    void Add(float seconds);
    /// Frames recorded, up to kCapacity.
    size_t Count() const { return _count; }
    /// The i-th kept frame time in milliseconds, 0 the oldest.
    float Milliseconds(size_t i) const;
    /// Mean of the kept frames in milliseconds (0 when none).
    float AverageMs() const;
    /// Longest kept frame in milliseconds (0 when none).
    float MaxMs() const;

private:
    std::array<float, kCapacity> _ms{};
    size_t _next = 0;
    size_t _count = 0;
};

}  // namespace engine

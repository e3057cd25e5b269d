/*
 * Keeps a ring of the latest frame times, overwriting the oldest, and walks it from oldest to
 * newest for its statistics.
 */
#include "engine/debug/FrameTimes.h"

#include <algorithm>

namespace engine {

void FrameTimes::Add(float seconds) {
    _ms[_next] = seconds * 1000.0f;
    _next = (_next + 1) % kCapacity;
    _count = std::min(_count + 1, kCapacity);
}

float FrameTimes::Milliseconds(size_t i) const {
    // Adding kCapacity first keeps the unsigned subtraction from wrapping: _next 10 gives 0 with
    // 10 kept and 10 with 240.
    const size_t oldest = (_next + kCapacity - _count) % kCapacity;
    return _ms[(oldest + i) % kCapacity];
}

float FrameTimes::AverageMs() const {
    if (_count == 0) return 0;
    float sum = 0;
    for (size_t i = 0; i < _count; ++i)
        sum += Milliseconds(i);
    return sum / static_cast<float>(_count);
}

float FrameTimes::MaxMs() const {
    float most = 0;
    for (size_t i = 0; i < _count; ++i)
        most = std::max(most, Milliseconds(i));
    return most;
}

}  // namespace engine

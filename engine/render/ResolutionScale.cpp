#include "engine/render/ResolutionScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

ResolutionScale::ResolutionScale(const ResolutionScaleSettings& settings) : _settings(settings) {
    _settings.floor = std::clamp(_settings.floor, 0.1f, 1.0f);
    _settings.step = std::max(_settings.step, 0.01f);
    _settings.maxDrop = std::max(_settings.maxDrop, _settings.step);
    _settings.window = std::max<std::size_t>(_settings.window, 1);
    _history.reserve(_settings.window);
}

// Down onto the grid, so a scale that is already on it stays, and never under the floor.
float ResolutionScale::Snap(float scale) const {
    const float steps = std::floor(scale / _settings.step + 1e-3f);
    return std::clamp(steps * _settings.step, _settings.floor, 1.0f);
}

// The 75th percentile judges the slow frames: a few late frames (a level being built, the host giving the
// core to another program), which a smaller image would not make shorter, move nothing; a frame that costs
// too much all the time does. The 25th tells a window that was slow throughout.
double ResolutionScale::Percentile(std::size_t quarters) const {
    std::vector<double> sorted = _history;
    const std::size_t at = std::min(sorted.size() - 1, sorted.size() * quarters / 4);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
}

float ResolutionScale::Update(double busySeconds, double budgetSeconds) {
    if (budgetSeconds <= 0.0) return _scale;
    _history.push_back(busySeconds / budgetSeconds);
    if (_history.size() < _settings.window) return _scale;
    const double slow = Percentile(3);
    const double quick = Percentile(1);
    _history.clear();
    const float next = std::min(1.0f, _scale + _settings.step);
    if (slow > _settings.dropAbove) {
        // Most of a slow frame is pixels, which go with the square of the scale: aim between the two bounds,
        // and drop by a step at least and by maxDrop at most, or as far as that takes when the whole window
        // was far over.
        const double aim = 0.5 * (_settings.dropAbove + _settings.riseBelow);
        const auto wanted = static_cast<float>(_scale * std::sqrt(aim / slow));
        const float lowest = quick > _settings.dropAtOnceAbove ? 0.0f : _scale - _settings.maxDrop;
        _scale = Snap(std::clamp(wanted, lowest, _scale - _settings.step));
        _roomyWindows = 0;
    } else if (next > _scale && slow * (next / _scale) * (next / _scale) < _settings.riseBelow) {
        if (++_roomyWindows >= _settings.riseWindows) {
            _scale = Snap(next);
            _roomyWindows = 0;
        }
    } else {
        _roomyWindows = 0;
    }
    return _scale;
}

}  // namespace engine

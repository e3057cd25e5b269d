#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// How the 3D scene's resolution follows the frame's cost.
struct ResolutionScaleSettings {
    /// The smallest share of the image's width and height the scene is drawn at.
    float floor = 0.4f;
    /// The scale moves on a grid of this step, so it settles on a few sizes instead of drifting.
    float step = 0.05f;
    /// Frames judged together; after a change the history starts again.
    std::size_t window = 30;
    /// Share of the budget the slow frames of a window (its 75th percentile) may take before the scale drops.
    float dropAbove = 0.92f;
    /// The most the scale drops after one window: a burst of slow frames from outside the game (the host
    /// busy elsewhere) costs a little sharpness, not half of it...
    float maxDrop = 0.1f;
    /// ...unless even the quick frames of the window (its 25th percentile) take more than this share of the
    /// budget: then every frame is too dear (a tall screen, a heavy level from its first frame) and the scale
    /// drops at once to what fits instead of a tenth every half second.
    float dropAtOnceAbove = 1.5f;
    /// The scale rises one step only when the slow frames, grown with the pixels of that step, would still
    /// take less than this share of the budget...
    float riseBelow = 0.75f;
    /// ...through this many windows in a row: rising is slow and cautious, so the scale does not pump.
    int riseWindows = 4;
};

/// Picks the share of the image's size the 3D scene is drawn at from the recent frames' busy time (work, not
/// the wait for the next frame): it drops as soon as the slow frames overrun the budget, by as much as the
/// pixels they cost, and climbs back a step at a time once there is room. Pure arithmetic, no GL.
class ResolutionScale {
public:
    /// A controller at full scale.
    explicit ResolutionScale(const ResolutionScaleSettings& settings = {});

    /// Counts one frame that kept the main thread and the rasteriser busy `busySeconds` against a budget of
    /// `budgetSeconds` (one frame at the target rate); returns the scale for the next frame.
    float Update(double busySeconds, double budgetSeconds);
    /// The scale for the next frame, in [floor, 1].
    float Scale() const { return _scale; }

private:
    float Snap(float scale) const;
    double Percentile(std::size_t quarters) const;

    ResolutionScaleSettings _settings;
    float _scale = 1.0f;
    std::vector<double> _history;
    int _roomyWindows = 0;
};

}  // namespace engine

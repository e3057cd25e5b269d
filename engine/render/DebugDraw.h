#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

/// Editor guides: lines and sphere outlines that any component may submit while guides are shown, drawn
/// over the world in the frame they were submitted and gone the frame after. Off unless switched on (F2 in
/// a window); while off every call returns at once, so gameplay code may call it freely. The switch and the
/// guides belong to the current context.
class DebugDraw {
public:
    /// Whether guides are shown.
    static bool Enabled();
    /// Shows or hides guides; hiding forgets whatever was submitted.
    static void SetEnabled(bool enabled);
    /// A line from `from` to `to`.
    static void Line(const Vec3& from, const Vec3& to, const Color& colour) {
        if (Enabled()) AddLine(from, to, colour);
    }
    /// The outline of a sphere (three great circles).
    static void Sphere(const Vec3& centre, float radius, const Color& colour) {
        if (Enabled()) AddSphere(centre, radius, colour);
    }
    /// The lines submitted during the current frame.
    static const std::vector<DebugLine>& Lines();

private:
    static void AddLine(const Vec3& from, const Vec3& to, const Color& colour);
    static void AddSphere(const Vec3& centre, float radius, const Color& colour);
};

}  // namespace engine

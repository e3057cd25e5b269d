#include "engine/render/DebugDraw.h"

#include <cstdint>

#include "engine/core/Context.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Submitted {
    bool enabled = false;
    DrawList list;
    int64_t frame = -1;
};

Submitted& State() {
    return Context::Current().Subsystem<Submitted>();
}

// Guides carry the number of the frame they were submitted in; the first touch in a later frame drops them,
// so a frame that is never drawn (or a run that is not drawn at all) cannot pile them up.
Submitted& Current() {
    Submitted& submitted = State();
    if (submitted.frame != Time::FrameCount()) {
        submitted.list.Clear();
        submitted.frame = Time::FrameCount();
    }
    return submitted;
}

glm::vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

bool DebugDraw::Enabled() {
    return State().enabled;
}

void DebugDraw::SetEnabled(bool enabled) {
    State().enabled = enabled;
    if (!enabled) Current().list.Clear();
}

void DebugDraw::AddLine(const Vec3& from, const Vec3& to, const Color& colour) {
    Current().list.Line(from, to, ToVec4(colour));
}

void DebugDraw::AddSphere(const Vec3& centre, float radius, const Color& colour) {
    Current().list.WireSphere(centre, radius, ToVec4(colour));
}

const std::vector<DebugLine>& DebugDraw::Lines() {
    return Current().list.Lines();
}

}  // namespace engine

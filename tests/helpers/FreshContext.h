#pragma once

#include "engine/core/Context.h"

namespace engine::test {

/// A test's own engine context, current while it lives: a fresh clock, pointer, random generator, log,
/// trace, project settings and services, and nothing left behind for the next test. Declare it before the
/// scene and anything else that uses the context, so it outlives them.
struct FreshContext {
    Context context;
    ContextScope scope{context};
};

}  // namespace engine::test

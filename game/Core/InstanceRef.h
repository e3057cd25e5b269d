#pragma once

#include "engine/core/Object.h"

namespace Custom::Scripts::Core {

/// An empty `Instance` reference that already knows its name, so using it before its component exists
/// is reported as "<Class>.Instance" rather than as an anonymous reference.
template <class T>
engine::Ref<T> InstanceRef(const engine::RefOrigin& origin) {
    engine::Ref<T> ref;
    ref.SetOrigin(&origin);
    return ref;
}

}  // namespace Custom::Scripts::Core

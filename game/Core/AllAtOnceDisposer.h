#pragma once

#include <vector>

#include "game/Core/ActionDisposable.h"

namespace Custom::Scripts::Core {

/// Collects a component's subscription handles and disposes all of them at once, in retention order.
/// Reusable: handles retained after a Dispose wait for the next one.
class AllAtOnceDisposer {
public:
    AllAtOnceDisposer() = default;
    AllAtOnceDisposer(const AllAtOnceDisposer&) = delete;
    AllAtOnceDisposer& operator=(const AllAtOnceDisposer&) = delete;

    /// Keeps a handle until the next Dispose.
    void Retain(ActionDisposable disposable);
    /// Disposes every kept handle in order, then forgets them. If one throws, the rest stay kept.
    void Dispose();
    /// Number of handles kept.
    size_t Count() const { return _disposables.size(); }

private:
    std::vector<ActionDisposable> _disposables;
};

}  // namespace Custom::Scripts::Core

#include "game/Core/ActionDisposable.h"

namespace Custom::Scripts::Core {

ActionDisposable::ActionDisposable(std::function<void()> onDispose) : _onDispose(std::move(onDispose)) {}

void ActionDisposable::Dispose() {
    if (!_onDispose) return;
    _onDispose();
    // Cleared only after the action ran, so a failed removal leaves the handle armed to be tried again.
    _onDispose = nullptr;
}

}  // namespace Custom::Scripts::Core

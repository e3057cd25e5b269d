#pragma once

#include <functional>
#include <utility>

namespace Custom::Scripts::Core {

/// A subscription handle: disposing it runs its removal action once; later disposals do nothing.
class ActionDisposable {
public:
    /// An armed handle that will run `onDispose`.
    explicit ActionDisposable(std::function<void()> onDispose);
    /// Handles move; the moved-from one is spent.
    ActionDisposable(ActionDisposable&& other) noexcept
        : _onDispose(std::exchange(other._onDispose, nullptr)) {}
    ActionDisposable& operator=(ActionDisposable&& other) noexcept {
        if (this != &other) _onDispose = std::exchange(other._onDispose, nullptr);
        return *this;
    }
    // A copy would be a second handle on the same subscription; handles move instead.
    ActionDisposable(const ActionDisposable&) = delete;
    ActionDisposable& operator=(const ActionDisposable&) = delete;

    /// Runs the stored action if it is still there, then forgets it.
    void Dispose();
    /// True until the first successful Dispose.
    bool IsArmed() const { return static_cast<bool>(_onDispose); }

private:
    std::function<void()> _onDispose;
};

}  // namespace Custom::Scripts::Core

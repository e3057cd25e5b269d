#include "game/Core/AllAtOnceDisposer.h"

#include <iterator>

namespace Custom::Scripts::Core {

void AllAtOnceDisposer::Retain(ActionDisposable disposable) {
    _disposables.push_back(std::move(disposable));
}

void AllAtOnceDisposer::Dispose() {
    // Work on a batch taken out of the list: a removal action that retains into this disposer must not
    // move the handle that is running it.
    std::vector<ActionDisposable> batch;
    batch.swap(_disposables);
    try {
        for (ActionDisposable& d : batch)
            d.Dispose();
    } catch (...) {
        // A failed removal leaves the list as it was (the handles already spent are harmless in it).
        batch.insert(batch.end(), std::make_move_iterator(_disposables.begin()),
                     std::make_move_iterator(_disposables.end()));
        _disposables = std::move(batch);
        throw;
    }
}

}  // namespace Custom::Scripts::Core

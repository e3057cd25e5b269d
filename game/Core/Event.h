#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/Core/ActionDisposable.h"

namespace Custom::Scripts::Core {

/// The handler list behind every game event (`OnLand`, `OnStateChanged`, ...). The owner keeps it
/// private, raises it, and offers `Subscribe<EventName>` on top of Subscribe here.
///
/// A raise calls the handlers registered when it began, in subscription order: subscribing or
/// unsubscribing from inside a handler takes effect from the next raise. A handle removes exactly its
/// own registration, and disposing it after the owner is gone does nothing, because it only holds a weak
/// reference to the list.
template <class... Args>
class Event {
public:
    /// One handler.
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Appends a handler; the handle removes this registration again.
    ActionDisposable Subscribe(Handler handler) {
        const uint64_t id = _list->nextId++;
        _list->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<List> list = _list;
        return ActionDisposable([list, id] {
            if (auto l = list.lock()) std::erase_if(l->entries, [id](const Entry& e) { return e.id == id; });
        });
    }

    /// Calls the handlers registered now, in order.
    void Raise(Args... args) const {
        if (_list->entries.empty()) return;
        // A snapshot of the handlers themselves, so one removed or the whole list destroyed mid-raise
        // still leaves every handler of this raise callable.
        std::vector<std::shared_ptr<Handler>> handlers;
        handlers.reserve(_list->entries.size());
        for (const Entry& e : _list->entries)
            handlers.push_back(e.handler);
        for (const auto& h : handlers)
            (*h)(args...);
    }

    /// True when no handler is registered.
    bool Empty() const { return _list->entries.empty(); }
    /// Number of registrations.
    size_t Count() const { return _list->entries.size(); }

private:
    struct Entry {
        uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct List {
        std::vector<Entry> entries;
        uint64_t nextId = 1;
    };

    std::shared_ptr<List> _list = std::make_shared<List>();
};

}  // namespace Custom::Scripts::Core

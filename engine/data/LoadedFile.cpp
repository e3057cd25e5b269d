/*
 * Stores the objects of a file by id and finds them, stepping from one scope into the next when a
 * path leads through nested template instances.
 */
#include "engine/data/LoadedFile.h"

namespace engine {

void IdScope::Add(Entry entry) {
    // The index is the size before the push, so the first entry gets 0.
    byId[entry.id] = entries.size();
    entries.push_back(std::move(entry));
}

const IdScope::Entry* IdScope::Find(int64_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : &entries[it->second];
}

const IdScope::Entry* IdScope::Find(const std::vector<int64_t>& path) const {
    const IdScope* scope = this;
    const Entry* e = nullptr;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!scope) return nullptr;
        e = scope->Find(path[i]);
        if (!e) return nullptr;
        scope = e->instance.get();
    }
    return e;
}

}  // namespace engine

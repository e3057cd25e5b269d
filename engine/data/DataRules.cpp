/*
 * Keeps the registered rules in one table for the whole process and runs them on a file in the
 * order they were added, because handles only grow and the map sorts by them.
 */
#include "engine/data/DataRules.h"

#include <map>

namespace engine {
namespace {
struct RuleList {
    std::map<size_t, DataRule> rules;
    size_t next = 1;
};
RuleList& Rules() {
    static RuleList list;
    return list;
}
}  // namespace

size_t DataRules::Add(DataRule rule) {
    RuleList& l = Rules();
    l.rules[l.next] = std::move(rule);
    return l.next++;
}

// A handle that is not in the table is ignored.
void DataRules::Remove(size_t handle) {
    Rules().rules.erase(handle);
}

void DataRules::Run(const LoadedFile& file, ErrorSink& errors) {
    for (const auto& [handle, rule] : Rules().rules)
        rule(file, errors);
}

}  // namespace engine

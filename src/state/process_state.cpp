#include "state/process_state.h"

#include <utility>

#include "engine/core/expect.h"

namespace {

struct Entry {
    std::string name;
    ProcessState::Reset reset;
};

// Groups join during static initialisation, in an order across files that nothing fixes, so
// the list is made on first use rather than being a namespace-scope object of its own.
std::vector<Entry>& Registry() {
    static std::vector<Entry> groups;
    return groups;
}

// The guard's record of what it has reported: logged once a process, so a fresh process starts
// with none.
const ProcessState::Group kGuardMisses{"engine::Expect misses", [] {
                                           engine::ClearExpectMisses();
                                       }};

} // namespace

ProcessState::Group::Group(std::string_view name, Reset reset) {
    Registry().push_back({std::string(name), std::move(reset)});
}

void ProcessState::ResetAll() {
    for (const Entry& group : Registry()) {
        group.reset();
    }
}

std::vector<std::string> ProcessState::Groups() {
    std::vector<std::string> names;
    for (const Entry& group : Registry()) {
        names.push_back(group.name);
    }
    return names;
}

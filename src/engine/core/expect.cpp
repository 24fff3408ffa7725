/*
 * Reports each distinct missing thing once: a process-wide list under one mutex remembers the
 * messages already logged, and clearing it lets them be logged again.
 */
#include "engine/core/expect.h"

#include <algorithm>
#include <mutex>

#include "engine/core/log.h"

namespace engine {

namespace {

std::mutex& MissesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& Misses() {
    static std::vector<std::string> misses;
    return misses;
}

} // namespace

bool Expect(bool present, std::string_view logger, std::string_view what) {
    if (present) {
        return true;
    }
    {
        std::lock_guard lock(MissesMutex());
        std::vector<std::string>& misses = Misses();
        if (std::find(misses.begin(), misses.end(), what) != misses.end()) {
            return false;
        }
        // Recorded before the lock is released, so when two threads report the same miss at once,
        // only one goes on to log it.
        misses.emplace_back(what);
    }
    Log(std::string(logger))->warn("{}", what);
    return false;
}

const std::vector<std::string>& ExpectMisses() {
    return Misses();
}

void ClearExpectMisses() {
    std::lock_guard lock(MissesMutex());
    Misses().clear();
}

} // namespace engine

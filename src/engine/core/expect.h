#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The guard for a thing a scene is expected to hold (an object, a component, a key, a content
/// entry): when `present` is false the problem is logged once, naming what was missing, and the
/// caller returns. A lookup that may miss on purpose does not use it.
///
///     if (!engine::Expect(button, "game", "the race page has no button BTN_500")) {
///         return;
///     }
///
/// Each distinct `what` is logged once a process, at warning level, so a frame that keeps asking
/// does not flood the log; the misses are kept for tests to read.
bool Expect(bool present, std::string_view logger, std::string_view what);

template <typename T> bool Expect(const T& thing, std::string_view logger, std::string_view what) {
    return Expect(static_cast<bool>(thing), logger, what);
}

/// Every distinct miss the guard has logged, in the order they first happened; and the clear that
/// tests call between runs.
const std::vector<std::string>& ExpectMisses();
void ClearExpectMisses();

} // namespace engine

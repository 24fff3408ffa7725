#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

/// The desktop's clipboard. The application hands in the function that puts text on the real
/// clipboard; a headless run has none and only records what it was given.
class Clipboard : public EngineModule {
public:
    using Writer = std::function<bool(const std::string& text)>;

    explicit Clipboard(Writer writer = {}) : writer_(std::move(writer)) {}

    /// Puts `text` on the clipboard and keeps it in shared(); false (and not kept) when the
    /// desktop refused it.
    bool Put(const std::string& text);

    /// Every text put on the clipboard in this run, in order.
    const std::vector<std::string>& shared() const { return shared_; }

private:
    Writer writer_;
    std::vector<std::string> shared_;
};

} // namespace engine

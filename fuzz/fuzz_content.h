#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"

// Shared by every fuzz target: the input as text, and the loggers silenced once, since a
// refused file logs and a run makes millions of them.
namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void Quiet() {
    static const bool quiet = [] {
        engine::SetLogLevel("off");
        return true;
    }();
    (void)quiet;
}

} // namespace fuzz

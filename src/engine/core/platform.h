#pragma once

#include <string>

namespace engine {

/// Device-level switches and the application's identity, as the platform reports them.
struct Platform {
    /// Asked by the game so the screen never dims or locks while it runs; the window honours it.
    static inline bool keepScreenAwake = false;
    static inline bool internetReachable = true;
    static std::string identifier() { return "com.steelrail.game"; }
    static std::string version() { return STEELRAIL_VERSION; }
    static std::string productName() { return "Steelrail"; }
};

} // namespace engine

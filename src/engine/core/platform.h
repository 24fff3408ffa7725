#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Who the application is. The engine knows no name of its own: the application fills this in at
/// start-up, before anything asks the platform.
struct AppIdentity {
    std::string productName;
    std::string identifier; // reverse-domain bundle id
    std::string version;
};

/// Device-level switches and the application's identity, as the platform reports them.
struct Platform {
    /// Asked by the game so the screen never dims or locks while it runs; the window honours it.
    static inline bool keepScreenAwake = false;
    static inline bool internetReachable = true;
    /// The full-screen changes the application asked for, oldest first (true: enter full
    /// screen). A window applies each once; a run without one only keeps them.
    static inline std::vector<bool> fullscreenRequests;

    static void SetIdentity(AppIdentity identity) { identity_ = std::move(identity); }
    static const AppIdentity& Identity() { return identity_; }
    static std::string identifier() { return identity_.identifier; }
    static std::string version() { return identity_.version; }
    static std::string productName() { return identity_.productName; }

private:
    static inline AppIdentity identity_;
};

} // namespace engine

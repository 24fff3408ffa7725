#pragma once

#include <chrono>
#include <string>

namespace engine {

struct DesktopNotification {
    std::string appName;
    std::string title;
    std::string message;
};

/// Shows `notification` through the desktop's notification service on the session bus
/// (org.freedesktop.Notifications). True once the service took it; otherwise false, and why in
/// `problem`, when there is no bus or no service answered within `timeout`.
bool ShowDesktopNotification(const DesktopNotification& notification, std::chrono::milliseconds timeout,
                             std::string& problem);

} // namespace engine

#pragma once

#include <string>
#include <vector>

/// The ad framework's hub. For now it carries the toast that other subsystems show.
class AdManager {
public:
    /// Shows a short message to the player (through the toast of the open scene, if any) and
    /// keeps it in the recent-toast list that tests and the state report read.
    static void ShowToast(const std::string& msg);
    static const std::vector<std::string>& RecentToasts() { return recentToasts_; }
    static void ClearToasts() { recentToasts_.clear(); }

private:
    static inline std::vector<std::string> recentToasts_;
};

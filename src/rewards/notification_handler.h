#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "state/prefs.h"

/// The reminder notifications: on creation every pending reminder of the game is cancelled and
/// one is scheduled per text, the n-th (from 0) at AllTimervalueinhrs[n] hours from now, so the
/// reminders always count from the latest visit.
class NotificationHandler : public engine::Behaviour {
public:
    static inline engine::Ref<NotificationHandler> Instance;
    /// The settings page's switch: 1 schedules reminders, 0 cancels them.
    static constexpr prefs::IntKey RemindersOn{"RemindersOn", 1};

    /// The reminder texts (content/reminders.json).
    std::vector<std::string> Allnotificaiontexts;
    std::vector<int> AllTimervalueinhrs{24, 48, 72, 96, 120, 144, 168, 192, 216, 240, 264, 288, 312, 336};
    int Timervalueinhrs = 10;
    std::string content;
    std::string title;
    int Notificationindexvalue = 0;

    void Awake() override;
    void OnDestroy() override;

    /// Cancels every reminder, then schedules one per text while the switch is on.
    void Rebuild();
    /// Schedules the reminder described by Timervalueinhrs and content (the argument is not used).
    void SetNotifications(const std::string& NotificationType);
    void OpenRewardPage() {}

    /// Whether this desktop shows the scheduled reminders. Not yet: the schedule is kept in the
    /// save file, and the settings page says that they cannot be delivered here.
    static bool CanDeliver() { return false; }

    /// The texts of content/reminders.json.
    static std::vector<std::string> ContentTexts();

    struct Reminder {
        int hours = 0;
        std::string text;
    };
    /// The scheduled reminders, earliest first, in hours from when they were scheduled.
    static std::vector<Reminder> Scheduled();

    /// Seconds since the Unix epoch that the schedule counts from; tests set it.
    static inline double nowOverride = 0.0;

private:
    double now_ = 0.0;
};

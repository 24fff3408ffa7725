#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/desktop/user_timers.h"
#include "state/prefs.h"

/// The reminder notifications: on creation every pending reminder of the game is cancelled and
/// one is scheduled per text, the n-th (from 0) at AllTimervalueinhrs[n] hours from now, so the
/// reminders always count from the latest visit. The schedule is kept in the save file; where the
/// desktop has a user service manager, each reminder is also one of its timers, which runs this
/// game's binary with --show-notification when it is due.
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

    /// Whether this desktop shows the scheduled reminders: its user service manager answered the
    /// latest rebuild. Where it does not, the schedule is only kept, and the settings page says
    /// that reminders cannot be delivered here.
    static bool CanDeliver();
    /// Waits until the desktop's timers match the latest rebuild; false if `limit` passed first.
    static bool SettleTimers(std::chrono::milliseconds limit);
    /// Every unit of the game's timers starts with this.
    static constexpr const char* kTimerPrefix = "steelrail-reminder-";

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
    std::unique_ptr<engine::UserTimers> timers_;
};

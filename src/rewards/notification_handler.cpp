#include "rewards/notification_handler.h"

#include <chrono>
#include <cmath>
#include <random>

#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/settings/settings_store.h"
#include "state/content.h"

namespace {

double Now() {
    if (NotificationHandler::nowOverride > 0.0) {
        return NotificationHandler::nowOverride;
    }
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

constexpr double kHour = 3600.0;

/// A uniformly random non-negative identifier below 2^31 - 1, as every reminder gets: the row
/// numbers of the schedule start again after a rebuild, and a timer being stopped may still be
/// loaded when its successor starts.
std::string TimerId() {
    static std::mt19937 random{std::random_device{}()};
    return std::to_string(std::uniform_int_distribution<int>(0, 2147483646)(random));
}

const content::Rule kRules[] = {
    {"/texts", content::Type::List, 0, 64},
    {"/texts/*", content::Type::Text, 1, 240},
};

} // namespace

std::vector<std::string> NotificationHandler::ContentTexts() {
    std::vector<std::string> texts;
    const content::Document doc = content::Load("reminders.json", kRules);
    if (doc.ok() && doc.json.contains("texts")) {
        for (const auto& t : doc.json["texts"]) {
            texts.push_back(t.get<std::string>());
        }
    }
    return texts;
}

void NotificationHandler::Awake() {
    Instance = this;
    timers_ = std::make_unique<engine::UserTimers>(kTimerPrefix);
    if (Allnotificaiontexts.empty()) {
        Allnotificaiontexts = ContentTexts();
    }
    Rebuild();
}

void NotificationHandler::OnDestroy() {
    if (Instance.get() == this) {
        Instance = nullptr;
    }
    timers_.reset(); // hands the last rebuild over first
}

bool NotificationHandler::CanDeliver() {
    return Instance && Instance->timers_ && Instance->timers_->Reachable();
}

bool NotificationHandler::SettleTimers(std::chrono::milliseconds limit) {
    return !Instance || !Instance->timers_ || Instance->timers_->WaitIdle(limit);
}

void NotificationHandler::Rebuild() {
    engine::NotificationSchedule& schedule = engine::SettingsStore::Current().Notifications();
    schedule.CancelAll();
    std::vector<engine::UserTimer> timers;
    if (prefs::Get(RemindersOn) == 1) {
        now_ = Now();
        for (size_t k = 0; k < Allnotificaiontexts.size() && k < AllTimervalueinhrs.size(); ++k) {
            Notificationindexvalue = static_cast<int>(k);
            Timervalueinhrs = AllTimervalueinhrs[k];
            content = Allnotificaiontexts[k];
            SetNotifications("");
        }
        // The desktop's timers follow the schedule as it was stored.
        if (const std::string self = engine::SelfExecutable(); !self.empty()) {
            for (const auto& n : schedule.All()) {
                timers.push_back({TimerId(),
                                  n.fireAt,
                                  n.title + " reminder",
                                  {self, "--show-notification", n.title, n.body}});
            }
        }
    }
    // With the switch off this cancels them all; without a manager it only finds out.
    if (timers_) {
        timers_->Replace(std::move(timers));
    }
}

void NotificationHandler::SetNotifications(const std::string& /*NotificationType*/) {
    engine::NotificationSchedule& schedule = engine::SettingsStore::Current().Notifications();
    const double fireAt = now_ + kHour * Timervalueinhrs;
    // The message starts with a space, as the reminders always have.
    if (schedule.Schedule(engine::Platform::productName(), " " + content, fireAt) == 0) {
        engine::Log("reminders")->warn("could not schedule reminder {}", Notificationindexvalue);
    }
}

std::vector<NotificationHandler::Reminder> NotificationHandler::Scheduled() {
    std::vector<Reminder> list;
    const double from = Instance ? Instance->now_ : Now();
    for (const auto& n : engine::SettingsStore::Current().Notifications().All()) {
        std::string text = n.body;
        if (!text.empty() && text.front() == ' ') {
            text.erase(0, 1);
        }
        list.push_back({static_cast<int>(std::lround((n.fireAt - from) / kHour)), std::move(text)});
    }
    return list;
}

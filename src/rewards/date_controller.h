#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "state/prefs.h"

/// A length of time, as the two measurements of DateController give it.
struct TimeSpan {
    double seconds = 0.0;
    double TotalHours() const { return seconds / 3600.0; }
};

/// How the two timestamps are stored: the decimal text of a signed 64-bit number whose low 62
/// bits count 100-nanosecond ticks since 0001-01-01 00:00:00 UTC and whose top bit is set to mark
/// a local time, so the text is negative. Players' saves and other programs hold this form.
namespace LocalTicks {
/// The stored text of the instant `unixSeconds` (seconds since 1970-01-01 UTC).
std::string Encode(double unixSeconds);
/// The instant a stored text names, or nullopt when the text is not a number of this form.
std::optional<double> Decode(std::string_view text);
} // namespace LocalTicks

/// Keeps the instants at which the daily gift and the offline earnings were last shown, and
/// measures the time since each on the run's wall clock (engine::WallClock).
class DateController : public engine::Behaviour {
public:
    /// The game's one controller; made (and kept across scene loads) on first use.
    static DateController* Instance();

    /// The current time (seconds since 1970 UTC) as read by the last measurement of each kind.
    double currentDate_OfflineEarnings = 0.0;
    double currentDate_DailyGift = 0.0;

    void OnEnable() override;

    /// Stores the current instant under "DailyGiftLastTime".
    void SetDailyGiftLastTime();
    /// Stores the current instant under "OfflineEarningsLastTime".
    void SetOfflineEarningLastTime();
    /// Now minus the instant under "DailyGiftLastTime" (zero while the key is missing).
    TimeSpan GetTimeSpanDifference_DailyGift();
    /// Now minus the instant under "OfflineEarningsLastTime" (zero while the key is missing).
    TimeSpan GetTimeSpanDifference_OfflineEarnings();

    static inline constexpr prefs::StringKey DailyGiftLastTime{"DailyGiftLastTime", ""};
    static inline constexpr prefs::StringKey OfflineEarningsLastTime{"OfflineEarningsLastTime", ""};

private:
    static inline engine::Ref<DateController> _instance;

    TimeSpan Since(const prefs::StringKey& key, double now);
};

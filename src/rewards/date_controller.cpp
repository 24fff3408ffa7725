#include "rewards/date_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "rewards/persistent_instance.h"

namespace {

/// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
constexpr std::int64_t kTicksPerSecond = 10000000;
/// The last tick of 9999-12-31, the end of the range the form can name.
constexpr std::int64_t kMaxTicks = 3155378975999999999;
constexpr std::uint64_t kLocalFlag = 1ULL << 63;
constexpr std::uint64_t kTickBits = (1ULL << 62) - 1;

} // namespace

namespace LocalTicks {

std::string Encode(double unixSeconds) {
    // Whole ticks since 1970 first, so the epoch's large offset is added without rounding.
    const double limit = static_cast<double>(kMaxTicks - kUnixEpochTicks);
    const double sinceEpoch = std::clamp(std::round(unixSeconds * static_cast<double>(kTicksPerSecond)),
                                         -static_cast<double>(kUnixEpochTicks), limit);
    const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(sinceEpoch) + kUnixEpochTicks);
    return std::to_string(static_cast<std::int64_t>(whole | kLocalFlag));
}

std::optional<double> Decode(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    const auto bits = static_cast<std::uint64_t>(value);
    const std::uint64_t ticks = bits & kTickBits;
    if ((bits & kLocalFlag) == 0 || ticks > static_cast<std::uint64_t>(kMaxTicks)) {
        return std::nullopt;
    }
    const auto sinceEpoch = static_cast<std::int64_t>(ticks) - kUnixEpochTicks;
    return static_cast<double>(sinceEpoch) / static_cast<double>(kTicksPerSecond);
}

} // namespace LocalTicks

DateController* DateController::Instance() {
    return FindOrMakePersistent(_instance, "DateController", [](DateController&) {});
}

void DateController::OnEnable() {
    _instance = this;
    // Only the offline key marks a first start: a save that has it but lacks the gift key keeps
    // lacking it until the gift is first shown.
    if (!prefs::HasKey(OfflineEarningsLastTime)) {
        prefs::Batch batch;
        SetOfflineEarningLastTime();
        SetDailyGiftLastTime();
    }
}

void DateController::SetDailyGiftLastTime() {
    prefs::Set(DailyGiftLastTime, LocalTicks::Encode(engine::WallClock::Now()));
}

void DateController::SetOfflineEarningLastTime() {
    prefs::Set(OfflineEarningsLastTime, LocalTicks::Encode(engine::WallClock::Now()));
}

TimeSpan DateController::Since(const prefs::StringKey& key, double now) {
    if (!prefs::HasKey(key)) {
        return {};
    }
    const std::string stored = prefs::Get(key);
    const std::optional<double> then = LocalTicks::Decode(stored);
    if (!then) {
        // Only this game writes these keys; whatever put something else there, the period
        // starts again now rather than paying for a time nobody can tell.
        engine::Log("game")->debug("'{}' holds '{}', which is no timestamp: taken as now", key.name, stored);
        prefs::Set(key, LocalTicks::Encode(now));
        return {};
    }
    // A stamp in the future (the clock was put back) stays negative until it is reached.
    return {now - *then};
}

TimeSpan DateController::GetTimeSpanDifference_DailyGift() {
    currentDate_DailyGift = engine::WallClock::Now();
    return Since(DailyGiftLastTime, currentDate_DailyGift);
}

TimeSpan DateController::GetTimeSpanDifference_OfflineEarnings() {
    currentDate_OfflineEarnings = engine::WallClock::Now();
    return Since(OfflineEarningsLastTime, currentDate_OfflineEarnings);
}

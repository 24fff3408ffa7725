/*
 * Supplies the time of day in Unix seconds, either from the system clock or from a pinned start
 * that advances with a given elapsed-time source. Pin and Unpin switch between the two through one
 * shared optional, which Now consults on each call. ParseIso turns a written UTC date into the
 * same unit, so its result can be handed to Pin.
 */
#include "engine/core/wall_clock.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace engine::WallClock {

namespace {

struct Pinned {
    double start = 0.0;
    double elapsedAtPin = 0.0;
    std::function<double()> elapsed;
};

std::optional<Pinned>& pinned() {
    static std::optional<Pinned> p;
    return p;
}

bool LeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

/// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, long long m, long long d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before. For 1970-01-01 that gives year 1969, era 4, day 135080 of the
    // era, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

double Now() {
    if (const auto& p = pinned()) {
        // Pinned at 1000 when the source read 5, a source now reading 8 gives 1003. Without a
        // source the time stands still.
        return p->start + (p->elapsed ? p->elapsed() - p->elapsedAtPin : 0.0);
    }
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

void Pin(double unixSeconds, std::function<double()> elapsed) {
    // The source must be read before it is moved into the stored state.
    const double at = elapsed ? elapsed() : 0.0;
    pinned() = Pinned{unixSeconds, at, std::move(elapsed)};
}

void Unpin() {
    pinned().reset();
}

std::optional<double> ParseIso(std::string_view text) {
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) {
        text.remove_suffix(1);
    }
    if (text.size() != 19) {
        return std::nullopt;
    }
    const std::string s(text);
    int y = 0;
    int mo = 0;
    int d = 0;
    int h = 0;
    int mi = 0;
    int sec = 0;
    char sep = 0;
    int used = 0;
    // The %n count must reach 19, so a field that matched fewer characters is refused. %d also
    // takes signs, which is why negative values are checked below.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &sec, &used) != 7 ||
        used != 19 || (sep != 'T' && sep != 't' && sep != ' ')) {
        return std::nullopt;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || sec > 59 || h < 0 || mi < 0 || sec < 0) {
        return std::nullopt;
    }
    const int monthDays = kDays[mo - 1] + (mo == 2 && LeapYear(y) ? 1 : 0);
    if (d > monthDays) {
        return std::nullopt;
    }
    const long long days = DaysFromCivil(y, mo, d);
    return static_cast<double>(days) * 86400.0 + h * 3600.0 + mi * 60.0 + sec;
}

} // namespace engine::WallClock

#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace engine {

/// The calendar time of the run: the system clock, unless the run was started at a chosen
/// instant (a test, or a player trying "a day later"), from which it then runs on with whatever
/// elapsed-time source was handed in (the game's own unscaled time in a headless run).
namespace WallClock {

/// Seconds since 1970-01-01 00:00:00 UTC.
double Now();

/// From now on Now() is `unixSeconds` plus what `elapsed` has counted since this call.
void Pin(double unixSeconds, std::function<double()> elapsed);
/// Back to the system clock.
void Unpin();

/// Reads "YYYY-MM-DDTHH:MM:SS" (an optional trailing "Z"; a space may stand for the "T") as a
/// UTC instant; nullopt for anything else, including impossible dates.
std::optional<double> ParseIso(std::string_view text);

} // namespace WallClock

} // namespace engine

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The track a campaign level lays, as levels.json writes it: sections in order, comma separated,
/// each "ts<n>" (section n with its station, a stop) or "tn<n>" (its station hidden).
namespace content {

struct LevelToken {
    bool station = true;
    int section = 0;
};

struct LevelString {
    std::vector<LevelToken> tokens;
    std::string error; // empty when the whole string reads
    bool ok() const { return error.empty(); }
};

/// A level lays its sections one by one as the train comes; more than this is not a level.
constexpr std::size_t kMaxLevelTokens = 64;
constexpr int kMaxSectionNumber = 9999;

/// One token; nothing when it is not "ts"/"tn" followed by a section number.
std::optional<LevelToken> ParseLevelToken(std::string_view token);
/// The whole string; the first bad token is named in `error` and no tokens are kept.
LevelString ParseLevelString(std::string_view text);

} // namespace content

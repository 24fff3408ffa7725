/*
 * Turns a level's comma-separated text into section tokens, all or nothing. ParseLevelString cuts
 * the text at each comma and hands every piece to ParseLevelToken; the first refusal clears what
 * was gathered and sets the error.
 */
#include "state/level_string.h"

#include <fmt/format.h>

namespace content {

std::optional<LevelToken> ParseLevelToken(std::string_view token) {
    if (token.size() < 3 || token[0] != 't' || (token[1] != 's' && token[1] != 'n')) {
        return std::nullopt;
    }
    LevelToken out;
    out.station = token[1] == 's';
    for (const char c : token.substr(2)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // For tn12 the section goes 0, 1, 12; leading zeros are accepted, so ts007 is section 7.
        out.section = out.section * 10 + (c - '0');
        if (out.section > kMaxSectionNumber) { // checked per digit: no overflow on a long number
            return std::nullopt;
        }
    }
    return out;
}

LevelString ParseLevelString(std::string_view text) {
    LevelString out;
    std::size_t start = 0;
    // The piece after the last comma is parsed too, so an empty text or a trailing comma is
    // refused as an empty token.
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view token =
            text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // Tested before parsing, so 64 tokens pass and a 65th piece is refused whatever it holds.
        if (out.tokens.size() == kMaxLevelTokens) {
            out.tokens.clear();
            out.error = fmt::format("has more than the allowed {} sections", kMaxLevelTokens);
            return out;
        }
        const auto parsed = ParseLevelToken(token);
        if (!parsed) {
            out.tokens.clear();
            out.error =
                fmt::format("has '{}' where a section like ts0 or tn{} belongs", token, kMaxSectionNumber);
            return out;
        }
        out.tokens.push_back(*parsed);
        if (comma == std::string_view::npos) {
            return out;
        }
        start = comma + 1;
    }
}

} // namespace content

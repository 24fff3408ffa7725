/*
 * Turns linear progress into eased progress and translates curves to and from their content names.
 * Ease clamps its input once and then picks one formula per curve; the longer bounce and elastic
 * formulas sit in helpers that the In, Out and InOut cases share or mirror. Both name lookups scan
 * the same constant table, so parsing and naming cannot drift apart. Nothing here keeps mutable
 * state.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the Back curves overshoot: with this value InBack dips to about -0.1 near t = 0.42,
// and OutBack rises to about 1.1.
constexpr float kBack = 1.70158f;
// Each half of InOutBack is drawn at half height, so it needs a stronger constant (about 2.595) to
// keep the same overshoot of roughly 0.1.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature, each shifted to its own centre and lifted so that neighbours
// meet at exactly 1, the floor the ball hits. For t = 0.5 the second arc applies: t becomes
// -0.0455, and 7.5625 * 0.00207 + 0.75 gives about 0.766. Expects t already in [0, 1].
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    // The last and smallest arc: it sinks only to 0.984375, and t = 1 lies 0.125 / d past its
    // centre, which adds 0.015625 and lands on 1.
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Ends are pinned so that exp/sin rounding never leaves a tween a hair off its target.
float OutElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    // At t = 1 this still gives about 1.0005, because the decaying wave has not died out, so the
    // pinned end above is needed for an exact landing.
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
}

// The mirror image of OutElastic, equal to 1 - OutElastic(1 - t): the wave grows towards the end
// instead of fading from the start. Its ends are pinned for the same reason.
float InElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
}

float InOutElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    constexpr float c = 2.0f * kPi / 4.5f;
    // Both halves share this wave. At t = 0.5 it is -1 and both powers are 1, so each branch
    // yields 0.5 and the curve has no jump there.
    const float s = std::sin((20.0f * t - 11.125f) * c);
    return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                    : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
}

struct NamedEase {
    std::string_view name;
    EaseType type;
};

// Each curve has one row, so the row order does not matter. A new EaseType needs a row here as
// well as a case in Ease; without the row it cannot be parsed and is named "linear". Keep the size
// equal to the row count, since spare slots would become Linear entries with an empty name.
constexpr std::array<NamedEase, 32> kNames{{
    {"linear", EaseType::Linear},
    {"easeInQuad", EaseType::InQuad},
    {"easeOutQuad", EaseType::OutQuad},
    {"easeInOutQuad", EaseType::InOutQuad},
    {"easeInCubic", EaseType::InCubic},
    {"easeOutCubic", EaseType::OutCubic},
    {"easeInOutCubic", EaseType::InOutCubic},
    {"easeInQuart", EaseType::InQuart},
    {"easeOutQuart", EaseType::OutQuart},
    {"easeInOutQuart", EaseType::InOutQuart},
    {"easeInQuint", EaseType::InQuint},
    {"easeOutQuint", EaseType::OutQuint},
    {"easeInOutQuint", EaseType::InOutQuint},
    {"easeInSine", EaseType::InSine},
    {"easeOutSine", EaseType::OutSine},
    {"easeInOutSine", EaseType::InOutSine},
    {"easeInExpo", EaseType::InExpo},
    {"easeOutExpo", EaseType::OutExpo},
    {"easeInOutExpo", EaseType::InOutExpo},
    {"easeInCirc", EaseType::InCirc},
    {"easeOutCirc", EaseType::OutCirc},
    {"easeInOutCirc", EaseType::InOutCirc},
    {"easeInBounce", EaseType::InBounce},
    {"easeOutBounce", EaseType::OutBounce},
    {"easeInOutBounce", EaseType::InOutBounce},
    {"easeInBack", EaseType::InBack},
    {"easeOutBack", EaseType::OutBack},
    {"easeInOutBack", EaseType::InOutBack},
    {"easeInElastic", EaseType::InElastic},
    {"easeOutElastic", EaseType::OutElastic},
    {"easeInOutElastic", EaseType::InOutElastic},
    {"spring", EaseType::Spring},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold for
               // non-ASCII bytes, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

float Ease(EaseType type, float t) {
    // The formulas below depend on this range: past 1 the circular curves would take the root of a
    // negative number, and Spring would raise a negative base to a fractional power, both giving
    // NaN.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (type) {
    case EaseType::Linear:
        return t;
    case EaseType::InQuad:
        return t * t;
    case EaseType::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case EaseType::InOutQuad:
        // The InOut power curves join a scaled In half to its mirror image, meeting at 0.5. Here t
        // = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case EaseType::InCubic:
        return t * t * t;
    case EaseType::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case EaseType::InOutCubic:
        // The leading factor is 2^(power - 1), so the first half ends at 0.5: 4 * 0.125 here, 8 *
        // 0.0625 for Quart, 16 * 0.03125 for Quint.
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case EaseType::InQuart:
        return t * t * t * t;
    case EaseType::OutQuart:
        return 1.0f - std::pow(1.0f - t, 4.0f);
    case EaseType::InOutQuart:
        return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case EaseType::InQuint:
        return t * t * t * t * t;
    case EaseType::OutQuint:
        return 1.0f - std::pow(1.0f - t, 5.0f);
    case EaseType::InOutQuint:
        return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    case EaseType::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case EaseType::OutSine:
        return std::sin(t * kPi / 2.0f);
    case EaseType::InOutSine:
        return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case EaseType::InExpo:
        // The exponential never reaches zero: at t = 0 it would give 2^-10, about 0.001, and the
        // tween would start with a small jump.
        if (t <= 0.0f || t >= 1.0f) {
            return t <= 0.0f ? 0.0f : 1.0f;
        }
        return std::pow(2.0f, 10.0f * t - 10.0f);
    case EaseType::OutExpo:
        // Only the end needs pinning, as t = 0 already gives 1 - 1 = 0 while t = 1 would stop at
        // about 0.999.
        return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case EaseType::InOutExpo:
        if (t <= 0.0f || t >= 1.0f) {
            return t <= 0.0f ? 0.0f : 1.0f;
        }
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case EaseType::InCirc:
        // A quarter of the unit circle: t = 0.6 gives 1 - 0.8 = 0.2.
        return 1.0f - std::sqrt(1.0f - t * t);
    case EaseType::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case EaseType::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case EaseType::InBounce:
        // Flipping both time and result turns the Out curve into the In curve, so the small
        // bounces come first.
        return 1.0f - OutBounce(1.0f - t);
    case EaseType::OutBounce:
        return OutBounce(t);
    case EaseType::InOutBounce:
        // Each half runs a whole bounce at double speed and half height; both give 0.5 at the
        // middle because OutBounce(0) is 0.
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    case EaseType::InBack:
        return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case EaseType::OutBack: {
        // u runs from -1 to 0, which makes this the same as 1 - InBack(1 - t).
        const float u = t - 1.0f;
        return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case EaseType::InOutBack:
        return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                        : (std::pow(2.0f * t - 2.0f, 2.0f) *
                               ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) +
                           2.0f) /
                              2.0f;
    case EaseType::InElastic:
        return InElastic(t);
    case EaseType::OutElastic:
        return OutElastic(t);
    case EaseType::InOutElastic:
        return InOutElastic(t);
    case EaseType::Spring:
        // The sine swings faster as t grows while the (1 - t) power damps it to nothing, so t = 1
        // leaves exactly the linear term, 1, times a factor of 1.
        return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) *
               (1.0f + 1.2f * (1.0f - t));
    }
    // Every enumerator returns above, so only a value cast from outside the enum gets here, and it
    // behaves as Linear.
    return t;
}

// Tries each row under its full name and then without the prefix, so "easeOutBack", "outBack" and
// "OUTBACK" all give OutBack. "linear" and "spring" carry no prefix and match only in full.
std::optional<EaseType> ParseEaseType(std::string_view name) {
    for (const auto& entry : kNames) {
        // Content written for other tools sometimes drops the "ease" prefix ("outBack").
        if (EqualsIgnoreCase(entry.name, name) ||
            (entry.name.starts_with("ease") && EqualsIgnoreCase(entry.name.substr(4), name))) {
            return entry.type;
        }
    }
    return std::nullopt;
}

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view EaseTypeName(EaseType type) {
    for (const auto& entry : kNames) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    // Matches the way Ease treats a value outside the enum.
    return "linear";
}

} // namespace engine

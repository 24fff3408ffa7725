/*
 * Checks the easing functions from four sides: exact values at chosen times, shared end points and
 * input clamping, the curves that leave the 0 to 1 range, and the parsing of curve names. The
 * functions hold no state between these calls, so the tests need no engine and can run in any
 * order.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/tween/ease.h"

using engine::Ease;
using engine::EaseType;

namespace {

// One sample of a curve: the normalised time fed in and the eased progress expected back.
struct EaseCase {
    EaseType type;
    float t;
    float expected;
};

// Reference values worked out by hand from the textbook formulas.
const EaseCase kCases[] = {
    {EaseType::Linear, 0.3f, 0.3f},
    {EaseType::InQuad, 0.5f, 0.25f},
    {EaseType::OutQuad, 0.5f, 0.75f},
    {EaseType::InOutQuad, 0.25f, 0.125f},
    {EaseType::InOutQuad, 0.75f, 0.875f},
    {EaseType::InCubic, 0.5f, 0.125f},
    {EaseType::OutCubic, 0.5f, 0.875f},
    {EaseType::InOutCubic, 0.25f, 0.0625f},
    {EaseType::InQuart, 0.5f, 0.0625f},
    {EaseType::OutQuart, 0.5f, 0.9375f},
    {EaseType::InQuint, 0.5f, 0.03125f},
    {EaseType::OutQuint, 0.5f, 0.96875f},
    {EaseType::InOutQuint, 0.75f, 0.984375f},
    {EaseType::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
    {EaseType::OutSine, 0.5f, std::sqrt(0.5f)},
    {EaseType::InOutSine, 0.5f, 0.5f},
    {EaseType::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
    {EaseType::InExpo, 0.5f, 1.0f / 32.0f},
    {EaseType::OutExpo, 0.5f, 1.0f - 1.0f / 32.0f},
    {EaseType::InOutExpo, 0.5f, 0.5f},
    {EaseType::InCirc, 0.6f, 0.2f},
    {EaseType::OutCirc, 0.4f, 0.8f},
    {EaseType::InOutCirc, 0.5f, 0.5f},
    {EaseType::OutBounce, 0.5f, 0.765625f},
    {EaseType::InBounce, 0.5f, 0.234375f},
    {EaseType::InOutBounce, 0.5f, 0.5f},
    {EaseType::InBack, 0.5f, -0.0876975f},
    {EaseType::OutBack, 0.5f, 1.0876975f},
    {EaseType::InOutBack, 0.5f, 0.5f},
    {EaseType::OutElastic, 0.5f, 1.015625f},
    {EaseType::InElastic, 0.5f, -0.015625f},
    {EaseType::InOutElastic, 0.5f, 0.5f},
    // spring at 0.5: (sin(0.5 pi (0.2 + 2.5/8)) * 0.5^2.2 + 0.5) * 1.6
    {EaseType::Spring, 0.5f, (std::sin(0.5f * 3.14159265f * 0.5125f) * std::pow(0.5f, 2.2f) + 0.5f) * 1.6f},
};

// Samples off the midpoint check both halves of the two-sided curves. InOutQuint at 0.75, for
// instance, mirrors its first half: 1 - 16 * 0.25^5 = 1 - 0.015625 = 0.984375.
TEST(EaseTest, KnownValues) {
    for (const auto& c : kCases) {
        EXPECT_NEAR(Ease(c.type, c.t), c.expected, 1e-4f) << engine::EaseTypeName(c.type) << " at " << c.t;
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    // Walks the enum by number, so it relies on consecutive values with Spring as the last. A
    // curve added after Spring would not be visited until this bound is moved.
    for (int i = 0; i <= static_cast<int>(EaseType::Spring); ++i) {
        const auto type = static_cast<EaseType>(i);
        const std::string name(engine::EaseTypeName(type));
        EXPECT_NEAR(Ease(type, 0.0f), 0.0f, 1e-6f) << name;
        EXPECT_NEAR(Ease(type, 1.0f), 1.0f, 1e-6f) << name;
        // Out-of-range input must equal the end value exactly, not just closely, since it is
        // clamped before the curve is evaluated.
        EXPECT_EQ(Ease(type, -2.0f), Ease(type, 0.0f)) << name;
        EXPECT_EQ(Ease(type, 3.0f), Ease(type, 1.0f)) << name;
        // Names round-trip, so content can name every curve.
        EXPECT_EQ(engine::ParseEaseType(name), type) << name;
    }
}

TEST(EaseTest, OvershootingCurvesLeaveTheRangeAndSpringSettles) {
    EXPECT_GT(Ease(EaseType::OutBack, 0.7f), 1.0f);
    EXPECT_LT(Ease(EaseType::InBack, 0.3f), 0.0f);
    float peak = 0.0f;
    // Takes the highest of 101 evenly spaced samples, so the check does not depend on where the
    // spring peaks.
    for (int i = 0; i <= 100; ++i) {
        peak = std::max(peak, Ease(EaseType::Spring, static_cast<float>(i) / 100.0f));
    }
    EXPECT_GT(peak, 1.05f) << "spring must shoot past its end";
    // The overshoot has to die away before the end, otherwise the value would jump when the clamp
    // takes over at 1.
    EXPECT_NEAR(Ease(EaseType::Spring, 0.99f), 1.0f, 0.03f);
}

TEST(EaseTest, ParsesContentNames) {
    // Letter case is ignored and the leading "ease" is optional, so "easeOutBack" and "outBack"
    // name the same curve. An unknown name gives an empty optional, not a default curve.
    EXPECT_EQ(engine::ParseEaseType("easeOutBack"), EaseType::OutBack);
    EXPECT_EQ(engine::ParseEaseType("EASEINOUTSINE"), EaseType::InOutSine);
    EXPECT_EQ(engine::ParseEaseType("spring"), EaseType::Spring);
    EXPECT_EQ(engine::ParseEaseType("outBack"), EaseType::OutBack);
    EXPECT_FALSE(engine::ParseEaseType("wobble").has_value());
    EXPECT_FALSE(engine::ParseEaseType("").has_value());
}

} // namespace

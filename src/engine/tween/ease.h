#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// The easing curves a tween can follow. Every curve maps 0 to 0 and 1 to 1; Back, Elastic and
/// Spring overshoot in between.
enum class EaseType {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    /// The classic damped "spring" curve: shoots past the end, swings back and settles.
    Spring,
};

/// The eased progress for linear progress `t`; `t` is clamped to [0, 1].
float Ease(EaseType type, float t);

/// Reads a curve by the names designers use in content ("linear", "easeOutBack",
/// "easeInOutSine", "spring"); case does not matter. Empty when the name is unknown.
std::optional<EaseType> ParseEaseType(std::string_view name);

/// The content name of a curve ("easeOutBack"); the inverse of ParseEaseType.
std::string_view EaseTypeName(EaseType type);

} // namespace engine

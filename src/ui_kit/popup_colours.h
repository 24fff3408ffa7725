#pragma once

#include <glm/glm.hpp>

/// The popups' colours: gold titles and coins on slate, green for the way on, red for the way out.
namespace popup_colours {
inline constexpr glm::vec4 kGold{0.97f, 0.78f, 0.25f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f};
inline constexpr glm::vec4 kGo{0.18f, 0.55f, 0.24f, 1.0f};
inline constexpr glm::vec4 kStop{0.75f, 0.22f, 0.17f, 1.0f};
inline constexpr glm::vec4 kSlate{0.2f, 0.25f, 0.33f, 1.0f};
} // namespace popup_colours

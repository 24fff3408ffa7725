#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_types.h"

namespace engine {

/// One UI vertex. Shapes are drawn by a signed-distance test in the fragment shader, so a rounded
/// rect, a ring or a partial fill is still a single quad.
struct UiVertex {
    glm::vec2 position{0.0f}; // pixels, y down
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 local{0.0f}; // pixels from the shape's centre
    glm::vec4 shape{0.0f}; // half width, half height, corner radius, ring thickness (0 = filled)
    glm::vec4 fill{0.0f};  // FillKind, amount, FillOrigin, UiShade
};

/// What the fragment shader does with the texture.
enum class UiShade : std::uint8_t { Shape = 0, Coverage = 1, Image = 2 };

/// A run of UI vertices that share a texture (0 = shapes only), drawn in submission order.
struct UiDrawRange {
    std::uint32_t texture = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    /// Its quads are partly filled (bars, rings): only such ranges pay for the fill's shading.
    bool fills = false;
};

/// UI geometry of one frame in pixel space, split into draw ranges only where the texture changes
/// or partly filled quads start or end.
class UiBatch {
public:
    void Clear();

    /// Axis-aligned rect; `ring` > 0 draws only an outline of that thickness.
    void AddRect(const Rect& pixels, const glm::vec4& color, float cornerRadius = 0.0f, float ring = 0.0f,
                 const UiFill& fill = {});
    /// Circle (or ring) of `radius` pixels.
    void AddCircle(glm::vec2 center, float radius, const glm::vec4& color, float ring = 0.0f,
                   const UiFill& fill = {});
    /// Textured rect; `shade` tells whether the texture is coverage (text) or colour (images).
    void AddImage(const Rect& pixels, std::uint32_t texture, UiShade shade, glm::vec2 uvMin, glm::vec2 uvMax,
                  const glm::vec4& color, const UiFill& fill = {});
    /// Any convex quad given clockwise on screen (or a triangle when the last two points coincide).
    void AddPolygon(const glm::vec2 (&points)[4], const glm::vec4& color);
    void AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const glm::vec4& color);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<UiDrawRange>& Ranges() const { return ranges_; }
    int QuadCount() const { return static_cast<int>(vertices_.size() / 6); }

private:
    void Push(const UiVertex (&corners)[4], std::uint32_t texture);

    std::vector<UiVertex> vertices_;
    std::vector<UiDrawRange> ranges_;
};

} // namespace engine

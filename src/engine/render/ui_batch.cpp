/*
 * Turns rects, circles, images and polygons into screen-space quads and records which runs of them
 * can share a draw. Each Add method works out four corners, and these end up in Push, which alone
 * appends vertices and opens or extends a range. Circles go through AddRect and triangles through
 * AddPolygon, so they follow the same path. Vertices and ranges grow together, and Clear empties
 * both.
 */
#include "engine/render/ui_batch.h"

namespace engine {

namespace {
// The order is fixed: Push reads the kind back from x to tell partly filled quads from whole ones.
glm::vec4 FillParams(const UiFill& fill, UiShade shade) {
    return {static_cast<float>(fill.kind), fill.amount, static_cast<float>(fill.origin),
            static_cast<float>(shade)};
}

// A shape whose distance test always passes: used for glyphs and polygons.
constexpr float kNoShape = 1.0e6f;
} // namespace

void UiBatch::Clear() {
    vertices_.clear();
    ranges_.clear();
}

void UiBatch::Push(const UiVertex (&c)[4], std::uint32_t texture) {
    // Shapes ignore the texture, so they join whatever range is open, unless one of them and not
    // the other is partly filled.
    const bool fills = c[0].fill.x > 0.5f;
    // With equal fills, the textures 0, 7, 0, 9 give two ranges: the first starts as shapes only,
    // adopts 7 and takes the next shape too, then 9 opens the second.
    if (ranges_.empty() || ranges_.back().fills != fills ||
        (texture != 0 && ranges_.back().texture != 0 && ranges_.back().texture != texture)) {
        ranges_.push_back({texture, static_cast<std::uint32_t>(vertices_.size()), 0, fills});
    } else if (texture != 0) {
        ranges_.back().texture = texture;
    }
    // Two triangles share the diagonal from corner 0 to corner 2, so callers must pass the corners
    // in order around the outline.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        vertices_.push_back(c[i]);
    }
    ranges_.back().count += 6;
}

void UiBatch::AddRect(const Rect& r, const glm::vec4& color, float cornerRadius, float ring,
                      const UiFill& fill) {
    const glm::vec2 half(r.width * 0.5f, r.height * 0.5f);
    const glm::vec2 center = r.Center();
    // Half a pixel of margin so the anti-aliased edge is not clipped by the quad.
    const glm::vec2 grow(0.5f);
    // The radius is held to the shorter half side: a 40x20 rect asked for 15 gets 10, which rounds
    // its short ends fully.
    const glm::vec4 shape(half, glm::min(cornerRadius, glm::min(half.x, half.y)), ring);
    const glm::vec4 params = FillParams(fill, UiShade::Shape);
    UiVertex c[4];
    const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Local goes past the half size kept in shape, to 20.5 against 20 for a 40-pixel side, so
        // the shader sees where the edge lies.
        const glm::vec2 local = signs[i] * (half + grow);
        c[i] = {center + local, glm::vec2(0.0f), color, local, shape, params};
    }
    Push(c, 0);
}

void UiBatch::AddCircle(glm::vec2 center, float radius, const glm::vec4& color, float ring,
                        const UiFill& fill) {
    AddRect({center.x - radius, center.y - radius, radius * 2.0f, radius * 2.0f}, color, radius, ring, fill);
}

void UiBatch::AddImage(const Rect& r, std::uint32_t texture, UiShade shade, glm::vec2 uvMin, glm::vec2 uvMax,
                       const glm::vec4& color, const UiFill& fill) {
    const glm::vec2 half(r.width * 0.5f, r.height * 0.5f);
    const glm::vec2 center = r.Center();
    // Images keep their hard edge; the shape only matters for partial fills.
    const glm::vec4 shape = fill.kind == FillKind::None ? glm::vec4(kNoShape, kNoShape, 0.0f, 0.0f)
                                                        : glm::vec4(half + glm::vec2(0.5f), 0.0f, 0.0f);
    const glm::vec4 params = FillParams(fill, shade);
    const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    UiVertex c[4];
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 local = signs[i] * half;
        c[i] = {center + local, uvs[i], color, local, shape, params};
    }
    Push(c, texture);
}

void UiBatch::AddPolygon(const glm::vec2 (&p)[4], const glm::vec4& color) {
    // Every corner has local zero, so each pixel counts as the centre of a huge shape and only the
    // quad's own edges bound it.
    const glm::vec4 shape(kNoShape, kNoShape, 0.0f, 0.0f);
    const glm::vec4 params = FillParams({}, UiShade::Shape);
    UiVertex c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = {p[i], glm::vec2(0.0f), color, glm::vec2(0.0f), shape, params};
    }
    Push(c, 0);
}

void UiBatch::AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const glm::vec4& color) {
    // Repeating c makes the second triangle a, c, c, which covers no pixels but still counts as
    // part of a quad.
    const glm::vec2 points[4] = {a, b, c, c};
    AddPolygon(points, color);
}

} // namespace engine

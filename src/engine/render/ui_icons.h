#pragma once

#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/render_types.h"
#include "engine/render/ui_batch.h"

namespace engine {

/// Where an icon is drawn: shapes are given on a unit square (y down) and scaled into the target
/// square, all in the icon's colour unless a shape says otherwise.
struct IconCanvas {
    UiBatch& batch;
    glm::vec2 origin;
    float size;
    glm::vec4 color;

    glm::vec2 P(float x, float y) const { return origin + glm::vec2(x, y) * size; }
    Rect R(float x0, float y0, float x1, float y1) const {
        return {origin.x + x0 * size, origin.y + y0 * size, (x1 - x0) * size, (y1 - y0) * size};
    }
    void Box(float x0, float y0, float x1, float y1, float radius = 0.0f, float ring = 0.0f) const {
        batch.AddRect(R(x0, y0, x1, y1), color, radius * size, ring * size);
    }
    void Disc(float x, float y, float r, float ring = 0.0f, const UiFill& fill = {},
              const glm::vec4* tint = nullptr) const {
        batch.AddCircle(P(x, y), r * size, tint ? *tint : color, ring * size, fill);
    }
    void Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) const {
        const glm::vec2 points[4] = {P(a.x, a.y), P(b.x, b.y), P(c.x, c.y), P(d.x, d.y)};
        batch.AddPolygon(points, color);
    }
    void Tri(glm::vec2 a, glm::vec2 b, glm::vec2 c) const {
        batch.AddTriangle(P(a.x, a.y), P(b.x, b.y), P(c.x, c.y), color);
    }
    void Bar(glm::vec2 center, float length, float thickness, float radians) const {
        const glm::vec2 along = glm::vec2(std::cos(radians), std::sin(radians)) * (length * 0.5f);
        const glm::vec2 across = glm::vec2(-along.y, along.x) * (thickness / length);
        Quad(center - along - across, center + along - across, center + along + across,
             center - along + across);
    }
};

/// Appends the shapes of an icon, fitted into the square centred in `pixels`.
void AddIcon(UiBatch& batch, const IconDrawing& icon, const Rect& pixels, const glm::vec4& color);

} // namespace engine

#include <cmath>

#include "engine/render/ui_batch.h"

namespace engine {

namespace {

// Icons are designed on a unit square (y down) and scaled into the target.
struct IconCanvas {
    UiBatch& batch;
    glm::vec2 origin;
    float size;
    glm::vec4 color;

    glm::vec2 P(float x, float y) const { return origin + glm::vec2(x, y) * size; }
    UiRect R(float x0, float y0, float x1, float y1) const {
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
    void Speaker() const {
        Box(0.1f, 0.38f, 0.3f, 0.62f);
        Quad({0.3f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.3f, 0.62f});
    }
};

} // namespace

void AddIcon(UiBatch& batch, IconKind kind, const UiRect& pixels, const glm::vec4& color) {
    const float size = std::min(pixels.width, pixels.height);
    const IconCanvas c{batch, pixels.Center() - glm::vec2(size * 0.5f), size, color};
    const UiFill rightPart{FillKind::Horizontal, 0.42f, FillOrigin::Right};
    switch (kind) {
    case IconKind::Camera:
        c.Box(0.08f, 0.3f, 0.92f, 0.84f, 0.1f, 0.07f);
        c.Box(0.3f, 0.17f, 0.55f, 0.31f, 0.03f);
        c.Disc(0.5f, 0.57f, 0.15f);
        break;
    case IconKind::Pause:
        c.Box(0.24f, 0.18f, 0.42f, 0.82f, 0.04f);
        c.Box(0.58f, 0.18f, 0.76f, 0.82f, 0.04f);
        break;
    case IconKind::LightBulb:
        c.Disc(0.5f, 0.38f, 0.27f);
        c.Quad({0.36f, 0.55f}, {0.64f, 0.55f}, {0.6f, 0.74f}, {0.4f, 0.74f});
        c.Box(0.39f, 0.77f, 0.61f, 0.83f, 0.02f);
        c.Box(0.42f, 0.86f, 0.58f, 0.92f, 0.03f);
        break;
    case IconKind::Horn:
        c.Box(0.08f, 0.43f, 0.36f, 0.57f, 0.03f);
        c.Quad({0.34f, 0.43f}, {0.84f, 0.2f}, {0.84f, 0.8f}, {0.34f, 0.57f});
        c.Box(0.82f, 0.16f, 0.92f, 0.84f, 0.03f);
        break;
    case IconKind::Brake:
        c.Disc(0.5f, 0.5f, 0.4f, 0.09f);
        c.Box(0.45f, 0.26f, 0.55f, 0.58f, 0.03f);
        c.Disc(0.5f, 0.69f, 0.055f);
        break;
    case IconKind::Reverse:
        c.Disc(0.5f, 0.46f, 0.28f, 0.1f, {FillKind::Vertical, 0.5f, FillOrigin::Top});
        c.Box(0.22f, 0.45f, 0.32f, 0.82f);
        c.Tri({0.58f, 0.45f}, {0.9f, 0.45f}, {0.74f, 0.76f});
        break;
    case IconKind::SoundOn:
        c.Speaker();
        c.Disc(0.52f, 0.5f, 0.17f, 0.06f, rightPart);
        c.Disc(0.52f, 0.5f, 0.31f, 0.06f, rightPart);
        break;
    case IconKind::SoundOff:
        c.Speaker();
        c.Bar({0.76f, 0.5f}, 0.36f, 0.07f, 0.785398f);
        c.Bar({0.76f, 0.5f}, 0.36f, 0.07f, -0.785398f);
        break;
    case IconKind::Star: {
        const glm::vec2 center(0.5f, 0.54f);
        glm::vec2 points[10];
        for (int i = 0; i < 10; ++i) {
            const float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;
            const float r = (i % 2 == 0) ? 0.47f : 0.19f;
            points[i] = center + glm::vec2(std::cos(angle), std::sin(angle)) * r;
        }
        for (int i = 0; i < 10; ++i) {
            c.Tri(center, points[i], points[(i + 1) % 10]);
        }
        break;
    }
    case IconKind::Coin: {
        const glm::vec4 rim(glm::vec3(color) * 0.7f, color.a);
        c.Disc(0.5f, 0.5f, 0.42f);
        c.Disc(0.5f, 0.5f, 0.31f, 0.05f, {}, &rim);
        c.batch.AddRect(c.R(0.45f, 0.33f, 0.55f, 0.67f), rim, 0.03f * size);
        break;
    }
    case IconKind::ArrowLeft:
        c.Tri({0.14f, 0.5f}, {0.52f, 0.16f}, {0.52f, 0.84f});
        c.Box(0.46f, 0.4f, 0.86f, 0.6f, 0.03f);
        break;
    case IconKind::ArrowRight:
        c.Tri({0.86f, 0.5f}, {0.48f, 0.84f}, {0.48f, 0.16f});
        c.Box(0.14f, 0.4f, 0.54f, 0.6f, 0.03f);
        break;
    }
}

} // namespace engine

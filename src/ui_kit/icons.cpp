/*
 * Draws the interface icons from simple shapes and binds each drawing to its sprite name. Each
 * drawing function places its shapes on the canvas's unit square. GameIcons pairs names with
 * functions in one fixed table, and RegisterGameIcons walks that table and hands each entry to the
 * render module.
 */
#include "ui_kit/icons.h"

#include <cmath>

#include "engine/render/render_module.h"
#include "engine/render/ui_icons.h"

namespace {

using engine::IconCanvas;

// The shapes are designed on the unit square of the canvas, y down.

void Speaker(const IconCanvas& c) {
    c.Box(0.1f, 0.38f, 0.3f, 0.62f);
    // The cone's narrow end meets the box's right edge exactly: x 0.3, y from 0.38 to 0.62.
    c.Quad({0.3f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.3f, 0.62f});
}

void Camera(const IconCanvas& c) {
    c.Box(0.08f, 0.3f, 0.92f, 0.84f, 0.1f, 0.07f);
    c.Box(0.3f, 0.17f, 0.55f, 0.31f, 0.03f);
    c.Disc(0.5f, 0.57f, 0.15f);
}

void Pause(const IconCanvas& c) {
    c.Box(0.24f, 0.18f, 0.42f, 0.82f, 0.04f);
    c.Box(0.58f, 0.18f, 0.76f, 0.82f, 0.04f);
}

void LightBulb(const IconCanvas& c) {
    c.Disc(0.5f, 0.38f, 0.27f);
    c.Quad({0.36f, 0.55f}, {0.64f, 0.55f}, {0.6f, 0.74f}, {0.4f, 0.74f});
    c.Box(0.39f, 0.77f, 0.61f, 0.83f, 0.02f);
    c.Box(0.42f, 0.86f, 0.58f, 0.92f, 0.03f);
}

void Horn(const IconCanvas& c) {
    c.Box(0.08f, 0.43f, 0.36f, 0.57f, 0.03f);
    c.Quad({0.34f, 0.43f}, {0.84f, 0.2f}, {0.84f, 0.8f}, {0.34f, 0.57f});
    c.Box(0.82f, 0.16f, 0.92f, 0.84f, 0.03f);
}

void Brake(const IconCanvas& c) {
    c.Disc(0.5f, 0.5f, 0.4f, 0.09f);
    c.Box(0.45f, 0.26f, 0.55f, 0.58f, 0.03f);
    c.Disc(0.5f, 0.69f, 0.055f);
}

void Reverse(const IconCanvas& c) {
    // The top half of a ring whose left edge lies at 0.5 - 0.28 = 0.22, where the box carries it
    // on downwards; the triangle is the arrowhead at the other end.
    c.Disc(0.5f, 0.46f, 0.28f, 0.1f, {engine::FillKind::Vertical, 0.5f, engine::FillOrigin::Top});
    c.Box(0.22f, 0.45f, 0.32f, 0.82f);
    c.Tri({0.58f, 0.45f}, {0.9f, 0.45f}, {0.74f, 0.76f});
}

void SoundOn(const IconCanvas& c) {
    // Only the right part of each ring shows: sound waves leaving the speaker.
    const engine::UiFill rightPart{engine::FillKind::Horizontal, 0.42f, engine::FillOrigin::Right};
    Speaker(c);
    c.Disc(0.52f, 0.5f, 0.17f, 0.06f, rightPart);
    c.Disc(0.52f, 0.5f, 0.31f, 0.06f, rightPart);
}

void SoundOff(const IconCanvas& c) {
    Speaker(c);
    // Two bars turned by plus and minus 45 degrees about the same centre make the cross.
    c.Bar({0.76f, 0.5f}, 0.36f, 0.07f, 0.785398f);
    c.Bar({0.76f, 0.5f}, 0.36f, 0.07f, -0.785398f);
}

void Star(const IconCanvas& c) {
    const glm::vec2 center(0.5f, 0.54f);
    glm::vec2 points[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which points up because y runs down, and goes on in steps of 36
        // degrees.
        const float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        // Even points are tips and odd ones notches; point 0 lands at (0.5, 0.07).
        const float r = (i % 2 == 0) ? 0.47f : 0.19f;
        points[i] = center + glm::vec2(std::cos(angle), std::sin(angle)) * r;
    }
    for (int i = 0; i < 10; ++i) {
        // A fan around the centre; the modulo joins point 9 back to point 0.
        c.Tri(center, points[i], points[(i + 1) % 10]);
    }
}

void Coin(const IconCanvas& c) {
    // The rim is the icon's own colour at 70 percent with its alpha kept, so it follows any tint.
    const glm::vec4 rim(glm::vec3(c.color) * 0.7f, c.color.a);
    c.Disc(0.5f, 0.5f, 0.42f);
    c.Disc(0.5f, 0.5f, 0.31f, 0.05f, {}, &rim);
    // This goes straight to the batch to use the rim colour, so the last value has to be scaled by
    // the canvas size here.
    c.batch.AddRect(c.R(0.45f, 0.33f, 0.55f, 0.67f), rim, 0.03f * c.size);
}

void ArrowLeft(const IconCanvas& c) {
    c.Tri({0.14f, 0.5f}, {0.52f, 0.16f}, {0.52f, 0.84f});
    c.Box(0.46f, 0.4f, 0.86f, 0.6f, 0.03f);
}

void ArrowRight(const IconCanvas& c) {
    // ArrowLeft with x turned into 1 - x; the last two corners are swapped to keep the same
    // winding.
    c.Tri({0.86f, 0.5f}, {0.48f, 0.84f}, {0.48f, 0.16f});
    c.Box(0.14f, 0.4f, 0.54f, 0.6f, 0.03f);
}

} // namespace

std::span<const GameIcon> GameIcons() {
    // Static because the returned span only points at the table, which must outlive the call.
    static const GameIcon kIcons[] = {
        {"camera", Camera}, {"pause", Pause},     {"light", LightBulb},      {"horn", Horn},
        {"brake", Brake},   {"reverse", Reverse}, {"sound_on", SoundOn},     {"sound_off", SoundOff},
        {"star", Star},     {"coin", Coin},       {"arrow_left", ArrowLeft}, {"arrow_right", ArrowRight},
    };
    return kIcons;
}

void RegisterGameIcons(engine::RenderModule& render) {
    for (const GameIcon& icon : GameIcons()) {
        render.RegisterSprite(std::string(icon.sprite), icon.drawing);
    }
}

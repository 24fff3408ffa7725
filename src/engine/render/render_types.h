#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include <glm/glm.hpp>

#include "engine/ui/rect.h"

namespace engine {

/// Opaque id of an uploaded mesh; 0 is "no mesh".
struct MeshHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(MeshHandle, MeshHandle) = default;
};

/// Opaque id of an uploaded RGBA texture; 0 is "no texture".
struct TextureHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TextureHandle, TextureHandle) = default;
};

/// Perspective camera, left-handed like the world: looking along +Z, +X is the right of the
/// screen. `fovY` is the vertical field of view in degrees.
struct Camera {
    glm::vec3 position{0.0f, 2.0f, 10.0f};
    glm::vec3 target{0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float fovY = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    /// Width over height; 0 takes the aspect of the drawable.
    float aspect = 0.0f;

    glm::mat4 View() const;
    glm::mat4 Projection(float fallbackAspect) const;
};

/// Vertical gradient behind everything, picked by the view direction's elevation.
struct SkyGradient {
    glm::vec3 top{0.25f, 0.45f, 0.85f};
    glm::vec3 horizon{0.75f, 0.85f, 0.95f};
    glm::vec3 bottom{0.45f, 0.45f, 0.42f};
};

enum class FogMode : std::uint8_t { None, Linear, Exponential };

/// Distance fog. Linear uses start/end in metres, exponential uses density per metre.
struct Fog {
    FogMode mode = FogMode::None;
    glm::vec3 color{0.75f, 0.85f, 0.95f};
    float start = 50.0f;
    float end = 400.0f;
    float density = 0.01f;
};

/// Directional light. `direction` is the way the light travels (from the sun into the scene).
struct Sun {
    glm::vec3 direction{-0.3f, -1.0f, -0.4f};
    glm::vec3 color{1.0f, 0.97f, 0.9f};
    glm::vec3 ambient{0.35f, 0.38f, 0.42f};
};

/// A point light such as a head light; it fades to nothing at `range` metres.
struct PointLight {
    glm::vec3 position{0.0f};
    glm::vec3 color{1.0f};
    float range = 10.0f;
};

inline constexpr int kMaxPointLights = 8;

/// Everything a frame needs before the first draw.
struct FrameSetup {
    Camera camera;
    SkyGradient sky;
    Fog fog;
    Sun sun;
    PointLight pointLights[kMaxPointLights];
    int pointLightCount = 0;
};

/// How a mesh is shaded. Vertex colours are multiplied by `color`; alpha below 1 makes the draw
/// transparent (drawn after the opaque ones, back to front).
struct Material {
    glm::vec4 color{1.0f};
    glm::vec3 emissive{0.0f};
    float emissiveStrength = 0.0f;
    TextureHandle texture{};

    bool Transparent() const { return color.a < 1.0f; }
    friend bool operator==(const Material&, const Material&) = default;
};

/// No per-draw distance limit.
inline constexpr float kNoCullDistance = std::numeric_limits<float>::infinity();

enum class FillKind : std::uint8_t { None, Horizontal, Vertical, Radial };

/// Where a partial fill starts. Horizontal: Left/Right; vertical: Bottom/Top; radial: the side the
/// sweep starts at (Top = twelve o'clock), always clockwise.
enum class FillOrigin : std::uint8_t { Left, Right, Bottom, Top };

/// Partial fill of a UI rect (progress bars, cooldown rings). `amount` is 0..1.
struct UiFill {
    FillKind kind = FillKind::None;
    float amount = 1.0f;
    FillOrigin origin = FillOrigin::Left;
};

struct IconCanvas;
/// Draws one icon from UI shapes on a unit-square canvas (see ui_icons.h), so the UI needs no image
/// files. Sprites are given one each by name (RenderModule::RegisterSprite).
using IconDrawing = std::function<void(const IconCanvas&)>;

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom, Baseline };

/// Which point of the text block the position given to DrawText names.
struct TextAlign {
    HAlign horizontal = HAlign::Left;
    VAlign vertical = VAlign::Top;
};

/// Size of a laid-out text block in UI reference units.
struct TextSize {
    float width = 0.0f;
    float height = 0.0f;
};

/// What the last frame cost; the renderer fills it at EndFrame.
struct FrameStats {
    int drawCalls = 0;   // instanced draw calls of the 3D scene
    int instances = 0;   // meshes drawn (sum of instance counts)
    int triangles = 0;   // of all the instances drawn: what a software GL shades on the caller's thread
    int culled = 0;      // draws skipped by frustum or cull distance
    int uiElements = 0;  // UI calls (rects, images, icons, texts)
    int uiDrawCalls = 0; // UI draw calls (GL only)
    int uiQuads = 0;     // UI quads: rects, glyphs, icon parts (GL only)
    double cpuMilliseconds = 0.0; // BeginFrame to end of EndFrame on the CPU
};

} // namespace engine

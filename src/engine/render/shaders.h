/*
 * Shades a frame in three vertex and fragment pairs: a sky gradient, lit and fogged instanced
 * meshes, and a 2D layer for shapes, pictures and text. The sky pair and the vertex stages are
 * whole sources, while the mesh and UI fragment stages are bodies that only compile once a version
 * line and their defines are put in front. Within a pair, values pass by matching names, types and
 * flat qualifiers, so an output changed in one string must change in its partner or the program
 * fails to link.
 */
#pragma once

// GLSL sources of the renderer, kept in one place so the attribute locations can be read against
// renderer.cpp.

namespace engine::shaders {

// Vertex ids 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), so the draw must supply exactly those
// three ids. Depth comes out as 1.0, so with depth testing on and a buffer cleared to 1, a strict
// less-than test would reject the whole sky.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec4 vFar;
void main() {
    // One triangle that covers the screen at the far plane; no vertex buffer needed.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    // The far point is linear in screen position before its divide, so it interpolates exactly
    // and the fragments need no matrix.
    vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The divide by w has to stay here, because the divided point would not interpolate linearly. The
// blend is 0 at the horizon, so both halves meet in uHorizon; at dir.y = 0.1 it is 1 - 0.729 =
// 0.271, and at 0.5 already 0.875.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec4 vFar;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 outColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPosition);
    // Steep near the horizon so most of the sky is near the top colour, without the hard seam a
    // square root gives.
    float a = 1.0 - min(abs(dir.y), 1.0);
    float k = 1.0 - a * a * a;
    outColor = vec4(mix(uHorizon, dir.y >= 0.0 ? uTop : uBottom, k), 1.0);
}
)";

// A matrix attribute takes one location per column, so iModel fills 4 to 7 and iNormal 8 to 10; a
// new attribute must start at 11. vNormal may leave here at any length, since the fragment stage
// normalizes it after interpolation.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormal;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = iNormal * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// GLSL wants the version directive ahead of the defines, which is why the bodies omit it. The
// names they test with #if must be defined even when 0, as GLSL does not default unknown names to
// zero. In the mesh body a light fades to nothing at its range: with range 10 and distance 5, k is
// 0.75 and the light is scaled by 0.5625.
inline constexpr const char* kVersion = "#version 330 core\n";

// Compiled once per MeshProgramKey, after kVersion and MeshProgramDefines: TEXTURED, FOG_MODE
// (0 none, 1 linear, 2 exponential) and LIGHT_COUNT are constants, so each program carries only
// the shading its batches use and the light loop unrolls.
inline constexpr const char* kMeshFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uTint;
uniform vec3 uEmissive;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
#if TEXTURED
uniform sampler2D uTexture;
#endif
#if LIGHT_COUNT > 0
uniform vec4 uLightPosition[LIGHT_COUNT]; // xyz, range
uniform vec3 uLightColor[LIGHT_COUNT];
#endif
#if FOG_MODE != 0
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFogParams; // start, end, density
#endif
out vec4 outColor;
void main() {
    vec4 base = vColor * uTint;
#if TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 light = uAmbient + uSunColor * max(dot(n, uToSun), 0.0);
#if LIGHT_COUNT > 0
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist = length(d);
        float k = clamp(1.0 - (dist * dist) / (uLightPosition[i].w * uLightPosition[i].w), 0.0, 1.0);
        light += uLightColor[i] * (k * k) * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
#endif
    vec3 color = base.rgb * light + uEmissive;
#if FOG_MODE != 0
    float distance = length(vWorld - uCameraPosition);
#if FOG_MODE == 1
    float fog = clamp((distance - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
#else
    float fog = 1.0 - exp(-uFogParams.z * distance);
#endif
    color = mix(color, uFogColor, fog);
#endif
    outColor = vec4(color, base.a);
}
)";

// Positions are in viewport units with y down, hence the flip: in a 1280x720 viewport (0,0) maps
// to (-1,1). Shape and fill are flat, taken from one vertex per triangle, so all corners of a quad
// need equal values. The fragment body treats aLocal as a pixel offset from the centre: coverage
// is 0.5 on the outline and full half a pixel inside. A 200 wide left fill of 0.25 likewise fades
// over one pixel around x = 50.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aFill;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vShape;
flat out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vFill = aFill;
    vec2 ndc = aPosition / uViewport * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

// Compiled after kVersion and two defines: TEXTURED (the range draws text or pictures, not shapes
// only) and FILLS (some of its quads are partly filled). A software GL runs every branch of a shader
// for every fragment, so the shapes a screen is mostly made of pay for neither.
inline constexpr const char* kUiFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShape; // half size, corner radius, ring thickness
flat in vec4 vFill;  // kind, amount, origin, shade
#if TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 outColor;

float RoundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    vec4 color = vColor;
#if TEXTURED
    int shade = int(vFill.w + 0.5);
    // One fetch for both kinds (a software GL would run two for every fragment). Glyph uvs are
    // in atlas pixels: the atlas may have grown since the text was laid out.
    vec4 texel = texture(uTexture, shade == 1 ? vUv / vec2(textureSize(uTexture, 0)) : vUv);
    if (shade == 1) {
        color.a *= texel.r;
    } else if (shade == 2) {
        color *= texel;
    }
#endif
    float d = RoundedBox(vLocal, vShape.xy, vShape.z);
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    if (vShape.w > 0.0) {
        coverage *= clamp(0.5 - (-d - vShape.w), 0.0, 1.0);
    }
#if FILLS
    int kind = int(vFill.x + 0.5);
    float amount = vFill.y;
    int origin = int(vFill.z + 0.5); // 0 left, 1 right, 2 bottom, 3 top
    vec2 size = max(vShape.xy * 2.0, vec2(1e-4));
    vec2 t = vLocal / size + 0.5; // 0..1, y down
    if (kind == 1) {
        float along = origin == 1 ? (1.0 - t.x) : t.x;
        coverage *= clamp((amount - along) * size.x + 0.5, 0.0, 1.0);
    } else if (kind == 2) {
        float along = origin == 3 ? t.y : (1.0 - t.y);
        coverage *= clamp((amount - along) * size.y + 0.5, 0.0, 1.0);
    } else if (kind == 3) {
        // Clockwise on screen from the origin side; twelve o'clock for "top".
        float start = origin == 3 ? 0.0 : (origin == 1 ? 0.25 : (origin == 2 ? 0.5 : 0.75));
        float angle = atan(vLocal.x, -vLocal.y) / 6.28318530718;
        float swept = fract(angle - start + 1.0);
        if (amount < 1.0 && swept > amount) {
            coverage = 0.0;
        }
    }
#endif
    color.a *= coverage;
    if (color.a <= 0.0) {
        discard;
    }
    outColor = color;
}
)";

} // namespace engine::shaders

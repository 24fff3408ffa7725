#include "world/models/digits.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/meshes/parts.h"

namespace models {

using engine::MeshData;
using namespace engine::meshes;

namespace {

// Segments a..g as bits 0..6: a top, b top right, c bottom right, d bottom, e bottom left,
// f top left, g middle.
constexpr std::uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr std::uint8_t kMinus = 0x40;

constexpr float kDigitWidth = 0.55f; // of the height
constexpr float kGap = 0.2f;         // between digits, of the height
constexpr float kStroke = 0.12f;     // of the height
constexpr float kDepth = 0.04f;      // of the height

std::string Glyphs(int number) {
    std::string text = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
    return number < 0 ? "-" + text : text;
}

void AddGlyph(MeshData& out, std::uint8_t segments, float left, float h, glm::vec4 colour) {
    const float w = kDigitWidth * h;
    const float s = kStroke * h;
    const float d = kDepth * h;
    const float bottom = -0.5f * h;
    const float mid = 0.0f;
    const float top = 0.5f * h;
    struct Bar {
        float x0, y0, x1, y1;
    };
    // Horizontal bars span the inside of the verticals so no two blocks overlap.
    const Bar bars[7] = {
        {left + s, top - s, left + w - s, top},                   // a
        {left + w - s, mid, left + w, top},                       // b
        {left + w - s, bottom, left + w, mid},                    // c
        {left + s, bottom, left + w - s, bottom + s},             // d
        {left, bottom, left + s, mid},                            // e
        {left, mid, left + s, top},                               // f
        {left + s, mid - 0.5f * s, left + w - s, mid + 0.5f * s}, // g
    };
    for (int i = 0; i < 7; ++i) {
        if (segments & (1u << i)) {
            AddBox(out, {bars[i].x0, bars[i].y0, -d}, {bars[i].x1, bars[i].y1, 0.0f}, colour);
        }
    }
}

} // namespace

float DigitsWidth(int number, float height) {
    const auto count = static_cast<float>(Glyphs(number).size());
    return height * (count * kDigitWidth + (count - 1.0f) * kGap);
}

MeshData DigitsMesh(int number, float height, glm::vec4 colour) {
    MeshData mesh;
    const std::string glyphs = Glyphs(number);
    float left = -0.5f * DigitsWidth(number, height);
    for (char c : glyphs) {
        AddGlyph(mesh, c == '-' ? kMinus : kSegments[c - '0'], left, height, colour);
        left += height * (kDigitWidth + kGap);
    }
    return mesh;
}

} // namespace models

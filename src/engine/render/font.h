#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_types.h"

namespace engine {

/// Coverage bitmap (one byte per pixel) holding the glyphs of one font at one pixel size. Glyphs
/// are rasterised the first time they are laid out; the atlas grows downwards when full, so a
/// glyph's pixel position never changes.
class GlyphAtlas {
public:
    struct Slot {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        float offsetX = 0.0f; // from the pen position on the baseline to the bitmap's top-left
        float offsetY = 0.0f;
        float advance = 0.0f;
        int glyphIndex = 0;
    };

    explicit GlyphAtlas(int pixelSize);

    int PixelSize() const { return pixelSize_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    /// Bumped whenever pixels change, so a GPU copy knows when to re-upload.
    std::uint32_t Version() const { return version_; }

private:
    friend class Font;
    bool Reserve(int w, int h, int& x, int& y);

    int pixelSize_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    int cursorX_ = 1;
    int cursorY_ = 1;
    int shelfHeight_ = 0;
    std::uint32_t version_ = 1;
    std::unordered_map<char32_t, Slot> glyphs_;
};

/// One glyph to draw, in the pixel space the text was laid out in. The uv is in atlas pixels, so
/// it stays right when the atlas grows later in the same frame.
struct GlyphQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

/// A TrueType font through stb_truetype. Text may hold several lines ('\n'); each line is aligned
/// on its own.
class Font {
public:
    /// Null (and a log line) when the file cannot be read or is not a font.
    static std::unique_ptr<Font> Load(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Size of the text block at `pixelSize` (the height from ascender to descender), unhinted so the
    /// answer does not depend on the window size.
    TextSize Measure(std::string_view utf8, float pixelSize);

    /// Lays out the text at `pixelSize` (rounded to whole pixels for crisp glyphs) with `anchor`
    /// being the point `align` names; appends quads to `out` and returns the atlas they sample.
    GlyphAtlas& Layout(std::string_view utf8, float pixelSize, glm::vec2 anchor, TextAlign align,
                       std::vector<GlyphQuad>& out);

    /// Number of sizes baked so far (each has its own atlas).
    std::size_t AtlasCount() const { return atlases_.size(); }

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    GlyphAtlas& AtlasFor(int pixelSize);
    const GlyphAtlas::Slot& GlyphFor(GlyphAtlas& atlas, char32_t codePoint);
    int GlyphIndex(char32_t codePoint);

    std::unique_ptr<Impl> impl_;
    std::unordered_map<int, std::unique_ptr<GlyphAtlas>> atlases_;
    std::unordered_map<char32_t, int> glyphIndex_;
};

} // namespace engine

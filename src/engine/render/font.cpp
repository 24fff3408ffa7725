/*
 * Rasterises TrueType glyphs with stb_truetype into one atlas per pixel size and lays text out as
 * quads over it. Layout picks the atlas for the rounded size, gives each glyph a slot, measures
 * the lines, then emits the quads. Measure works from font metrics alone and touches no atlas.
 * Atlases, slots and glyph indices are made on first use and then looked up.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <stb/stb_truetype.h>

#include "engine/core/log.h"
#include "engine/render/utf8.h"

namespace engine {

namespace {
constexpr int kMaxAtlasHeight = 4096;
// An empty texel between glyphs keeps filtered sampling at one glyph's edge from picking up its
// neighbour.
constexpr int kPadding = 1;

int RasterSize(float pixelSize) {
    // 18.6 becomes 19, 0.2 becomes 1 and 900 becomes 512. Layout does not scale its quads back, so
    // text is drawn at this size.
    return std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512);
}
} // namespace

GlyphAtlas::GlyphAtlas(int pixelSize) : pixelSize_(pixelSize) {
    // Size 24 starts at 256 x 128, size 25 at 512 x 256 and size 65 at 1024 x 512.
    width_ = pixelSize <= 24 ? 256 : (pixelSize <= 64 ? 512 : 1024);
    height_ = width_ / 2;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

// Packs boxes left to right on shelves, each as tall as its tallest box. Returns false without
// setting x and y when the box is too wide or the height limit stops it.
bool GlyphAtlas::Reserve(int w, int h, int& x, int& y) {
    if (w + 2 * kPadding > width_) {
        return false;
    }
    // In a 256 wide atlas, a box 20 wide at cursor 236 needs 236 + 20 + 1 = 257, so it opens a new
    // shelf.
    if (cursorX_ + w + kPadding > width_) {
        cursorX_ = kPadding;
        cursorY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    while (cursorY_ + h + kPadding > height_) {
        // Doubling from 128, 256 or 512 lands exactly on 4096, the last height allowed.
        if (height_ * 2 > kMaxAtlasHeight) {
            return false;
        }
        // Growing only in height keeps every row where it was.
        height_ *= 2;
        pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    }
    x = cursorX_;
    y = cursorY_;
    cursorX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

struct Font::Impl {
    // The info below points into these bytes, so they must stay in place for as long as it is
    // used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because deleting the Impl needs its full type.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    // Opening at the end makes tellg give the file size; the seek back to 0 must come before the
    // read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        Log("render")->error("cannot open font {}", path);
        return nullptr;
    }
    impl->data.resize(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(impl->data.data()), static_cast<std::streamsize>(impl->data.size()));
    // The empty check comes first because the other calls read the bytes. Index 0 takes the first
    // font of a collection.
    if (impl->data.empty() || stbtt_GetFontOffsetForIndex(impl->data.data(), 0) < 0 ||
        !stbtt_InitFont(&impl->info, impl->data.data(), stbtt_GetFontOffsetForIndex(impl->data.data(), 0))) {
        Log("render")->error("{} is not a TrueType font", path);
        return nullptr;
    }
    // These are unscaled font units. Descent is normally negative, so ascent - descent is the full
    // height.
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

int Font::GlyphIndex(char32_t codePoint) {
    auto it = glyphIndex_.find(codePoint);
    if (it == glyphIndex_.end()) {
        // A character the font lacks gets glyph 0, and that answer is kept too.
        it = glyphIndex_.emplace(codePoint, stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codePoint)))
                 .first;
    }
    return it->second;
}

GlyphAtlas& Font::AtlasFor(int pixelSize) {
    auto it = atlases_.find(pixelSize);
    if (it != atlases_.end()) {
        return *it->second;
    }
    // The map holds a pointer to the atlas, so this reference survives later insertions.
    GlyphAtlas& atlas = *atlases_.emplace(pixelSize, std::make_unique<GlyphAtlas>(pixelSize)).first->second;
    // Printable ASCII up front: nearly every string needs it, and one upload beats many.
    for (char32_t c = 32; c < 127; ++c) {
        GlyphFor(atlas, c);
    }
    return atlas;
}

// Returns the stored slot or makes one. A slot is stored even for a blank glyph or one that did
// not fit, so the work and the warning happen once per character and atlas.
const GlyphAtlas::Slot& Font::GlyphFor(GlyphAtlas& atlas, char32_t codePoint) {
    auto it = atlas.glyphs_.find(codePoint);
    if (it != atlas.glyphs_.end()) {
        return it->second;
    }
    const stbtt_fontinfo* info = &impl_->info;
    const float scale = stbtt_ScaleForPixelHeight(info, static_cast<float>(atlas.pixelSize_));
    GlyphAtlas::Slot slot;
    slot.glyphIndex = GlyphIndex(codePoint);
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(info, slot.glyphIndex, &advance, &bearing);
    slot.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, slot.glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    // A space has an empty box: it keeps its advance but takes no room.
    if (w > 0 && h > 0) {
        if (atlas.Reserve(w, h, slot.x, slot.y)) {
            slot.width = w;
            slot.height = h;
            slot.offsetX = static_cast<float>(x0);
            slot.offsetY = static_cast<float>(y0);
            // The atlas width as stride puts each glyph row under the last. The pixel pointer must
            // be taken after Reserve, which may reallocate the buffer.
            stbtt_MakeGlyphBitmap(
                info, atlas.pixels_.data() + static_cast<std::size_t>(slot.y * atlas.width_ + slot.x), w, h,
                atlas.width_, scale, scale, slot.glyphIndex);
            ++atlas.version_;
        } else {
            Log("render")->warn("glyph atlas for {} px is full; U+{:04X} is not drawn", atlas.pixelSize_,
                                static_cast<std::uint32_t>(codePoint));
        }
    }
    return atlas.glyphs_.emplace(codePoint, slot).first->second;
}

TextSize Font::Measure(std::string_view utf8, float pixelSize) {
    const stbtt_fontinfo* info = &impl_->info;
    // Uses the exact size, whereas Layout works at the rounded one, so the two can differ
    // slightly.
    const float scale = stbtt_ScaleForPixelHeight(info, pixelSize);
    int lines = 1;
    float widest = 0.0f;
    float line = 0.0f;
    int previous = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp == U'\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            previous = -1;
            ++lines;
            continue;
        }
        const int glyph = GlyphIndex(cp);
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(info, glyph, &advance, &bearing);
        // -1 marks the start of a line, so no kerning is applied across a line break.
        if (previous >= 0) {
            line += static_cast<float>(stbtt_GetGlyphKernAdvance(info, previous, glyph)) * scale;
        }
        line += static_cast<float>(advance) * scale;
        previous = glyph;
    }
    widest = std::max(widest, line);
    const float lineHeight = static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * scale;
    // The gap counts only between lines: ascent 800, descent -200, gap 100 and scale 0.01 give 10
    // for one line and 21 for two.
    const float height = static_cast<float>(impl_->ascent - impl_->descent) * scale +
                         static_cast<float>(lines - 1) * lineHeight;
    return {widest, height};
}

// Appends quads to out in two passes, because a centred or right-aligned line needs its full width
// before its first glyph can be placed.
GlyphAtlas& Font::Layout(std::string_view utf8, float pixelSize, glm::vec2 anchor, TextAlign align,
                         std::vector<GlyphQuad>& out) {
    const int raster = RasterSize(pixelSize);
    GlyphAtlas& atlas = AtlasFor(raster);
    const stbtt_fontinfo* info = &impl_->info;
    const float scale = stbtt_ScaleForPixelHeight(info, static_cast<float>(raster));
    const float ascent = static_cast<float>(impl_->ascent) * scale;
    const float descent = static_cast<float>(impl_->descent) * scale;
    const float lineHeight = static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * scale;

    // First pass: line widths at the raster size, which is what gets drawn.
    std::vector<float> widths(1, 0.0f);
    int previous = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp == U'\n') {
            widths.push_back(0.0f);
            previous = -1;
            continue;
        }
        const GlyphAtlas::Slot& slot = GlyphFor(atlas, cp);
        if (previous >= 0) {
            widths.back() +=
                static_cast<float>(stbtt_GetGlyphKernAdvance(info, previous, slot.glyphIndex)) * scale;
        }
        widths.back() += slot.advance;
        previous = slot.glyphIndex;
    }

    const float blockHeight = (ascent - descent) + static_cast<float>(widths.size() - 1) * lineHeight;
    float top = anchor.y;
    switch (align.vertical) {
    case VAlign::Top:
        break;
    case VAlign::Middle:
        // Anchor 100 with a block 21 high puts the top at 89.5.
        top -= blockHeight * 0.5f;
        break;
    case VAlign::Bottom:
        top -= blockHeight;
        break;
    case VAlign::Baseline:
        // The ascent is added back below, which leaves the first baseline on the anchor.
        top -= ascent;
        break;
    }

    std::size_t lineIndex = 0;
    const auto lineStart = [&](std::size_t index) {
        switch (align.horizontal) {
        case HAlign::Left:
            return anchor.x;
        case HAlign::Center:
            return anchor.x - widths[index] * 0.5f;
        case HAlign::Right:
            return anchor.x - widths[index];
        }
        return anchor.x;
    };
    float pen = lineStart(0);
    float baseline = std::round(top + ascent);
    previous = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp == U'\n') {
            ++lineIndex;
            pen = lineStart(lineIndex);
            // Computed from the unrounded top so errors do not add up: a line height of 11.4 gives
            // offsets 11, 23 and 34 from zero, not 11, 22 and 33.
            baseline = std::round(top + ascent + static_cast<float>(lineIndex) * lineHeight);
            previous = -1;
            continue;
        }
        // The first pass stored a slot for each of these characters, so at() finds it.
        const GlyphAtlas::Slot& slot = atlas.glyphs_.at(cp);
        if (previous >= 0) {
            pen += static_cast<float>(stbtt_GetGlyphKernAdvance(info, previous, slot.glyphIndex)) * scale;
        }
        if (slot.width > 0) {
            GlyphQuad quad;
            // Only the quad snaps to whole pixels; the pen keeps its fraction, so spacing does not
            // drift.
            quad.min = {std::round(pen + slot.offsetX), baseline + slot.offsetY};
            quad.max = quad.min + glm::vec2(static_cast<float>(slot.width), static_cast<float>(slot.height));
            // In texels, not 0 to 1: these stay valid if the atlas later grows in height.
            quad.uvMin = glm::vec2(static_cast<float>(slot.x), static_cast<float>(slot.y));
            quad.uvMax =
                quad.uvMin + glm::vec2(static_cast<float>(slot.width), static_cast<float>(slot.height));
            out.push_back(quad);
        }
        pen += slot.advance;
        previous = slot.glyphIndex;
    }
    return atlas;
}

} // namespace engine

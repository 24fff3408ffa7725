/*
 * Tests text handling from bytes to glyph quads: UTF-8 decoding with replacement of bad bytes,
 * font loading, measuring, aligned layout and the glyph atlases that layout fills. Measure gives
 * the block size, Layout places quads for the same text, and a quad's uv range points at pixels in
 * the atlas that Layout returns. The fixture loads the test font afresh for each of its tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/font.h"
#include "engine/render/utf8.h"
#include "engine_support/test_font.h"

namespace engine {
namespace {

// The loop has no step of its own: NextCodePoint moves `i` forward by reference, and must do so
// even on a bad byte or the loop would not end.
std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        out.push_back(NextCodePoint(text, i));
    }
    return out;
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(Decode("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x82"),
              (std::vector<char32_t>{U'A', 0xE9, 0x20AC, 0x1F682}));
    // A lone continuation byte, a truncated sequence, an overlong '/' and a surrogate.
    EXPECT_EQ(Decode("\x80"), (std::vector<char32_t>{0xFFFD}));
    // Two bytes give two replacements: each byte of a broken sequence is replaced separately, as
    // in the next two cases.
    EXPECT_EQ(Decode("\xE2\x82"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(Decode("\xC0\xAF"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(Decode("\xED\xA0\x80x"), (std::vector<char32_t>{0xFFFD, 0xFFFD, 0xFFFD, U'x'}));
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = Font::Load(testing_support::TestFontPath());
        ASSERT_TRUE(font_) << testing_support::TestFontPath();
    }

    // Starts inside out so that the first quad sets both corners; with no quads, min stays above
    // max.
    struct Bounds {
        glm::vec2 min{1e9f};
        glm::vec2 max{-1e9f};
    };
    Bounds Extent(const std::vector<GlyphQuad>& quads) {
        Bounds b;
        for (const GlyphQuad& q : quads) {
            b.min = glm::min(b.min, q.min);
            b.max = glm::max(b.max, q.max);
        }
        return b;
    }

    std::unique_ptr<Font> font_;
};

TEST(Font, MissingFileIsReportedNotFatal) {
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(Font::Load("/etc/hostname"), nullptr);
}

TEST_F(FontTest, MeasureScalesWithSizeAndCountsLines) {
    const TextSize small = font_->Measure("Level 12", 20.0f);
    const TextSize big = font_->Measure("Level 12", 40.0f);
    EXPECT_NEAR(big.width, small.width * 2.0f, 0.01f);
    EXPECT_NEAR(small.height, 20.0f, 0.5f);
    EXPECT_GT(font_->Measure("Level 123", 20.0f).width, small.width);

    const TextSize twoLines = font_->Measure("Level 12\nok", 20.0f);
    EXPECT_FLOAT_EQ(twoLines.width, small.width) << "width is the widest line";
    // One line is about 20 high, so two come to about 40 or more; the small slack absorbs float
    // rounding.
    EXPECT_GE(twoLines.height, small.height * 2.0f - 1e-3f);
    EXPECT_EQ(font_->Measure("", 20.0f).width, 0.0f);
}

TEST_F(FontTest, LayoutHonoursAlignmentAndMatchesMeasure) {
    const std::string text = "Ticket 42";
    const TextSize size = font_->Measure(text, 30.0f);
    struct Case {
        TextAlign align;
        glm::vec2 expectedMin; // of the text block relative to the anchor (100, 100)
    };
    const Case cases[] = {
        {{HAlign::Left, VAlign::Top}, {100.0f, 100.0f}},
        {{HAlign::Center, VAlign::Middle}, {100.0f - size.width / 2, 100.0f - size.height / 2}},
        {{HAlign::Right, VAlign::Bottom}, {100.0f - size.width, 100.0f - size.height}},
    };
    for (const Case& c : cases) {
        std::vector<GlyphQuad> quads;
        font_->Layout(text, 30.0f, {100.0f, 100.0f}, c.align, quads);
        ASSERT_EQ(quads.size(), 8u) << "the space has no bitmap";
        const Bounds ink = Extent(quads);
        // Ink sits inside the measured block, give or take a side bearing.
        EXPECT_NEAR(ink.min.x, c.expectedMin.x, 3.0f);
        EXPECT_NEAR(ink.max.x, c.expectedMin.x + size.width, 3.0f);
        EXPECT_GE(ink.min.y, c.expectedMin.y - 1.0f);
        EXPECT_LE(ink.max.y, c.expectedMin.y + size.height + 1.0f);
    }
}

TEST_F(FontTest, GlyphsAreBakedPerSizeOnDemandAndSurviveAtlasGrowth) {
    std::vector<GlyphQuad> first;
    GlyphAtlas& atlas = font_->Layout("A", 120.0f, {0, 0}, {}, first);
    ASSERT_EQ(first.size(), 1u);
    const int heightBefore = atlas.Height();
    // A copy, since the atlas grows below and the old pixels are compared with the new ones.
    const std::vector<std::uint8_t> before = atlas.Pixels();

    // Enough large glyphs outside ASCII to force the atlas to grow.
    std::string many;
    for (char32_t cp = 0x410; cp < 0x450; ++cp) { // Cyrillic
        // Two-byte UTF-8 built by hand: 0x410 gives 0xC0 | 0x10 = 0xD0 and 0x80 | 0x10 = 0x90.
        many += static_cast<char>(0xC0 | (cp >> 6));
        many += static_cast<char>(0x80 | (cp & 0x3F));
    }
    std::vector<GlyphQuad> second;
    GlyphAtlas& same = font_->Layout(many, 120.0f, {0, 0}, {}, second);
    EXPECT_EQ(&same, &atlas);
    EXPECT_GT(atlas.Height(), heightBefore);
    EXPECT_EQ(second.size(), 0x40u);

    // The earlier glyph's pixels are where its quad says they are.
    std::vector<GlyphQuad> again;
    font_->Layout("A", 120.0f, {0, 0}, {}, again);
    ASSERT_EQ(again.size(), 1u);
    // Equal uv corners after growth mean that the coordinates do not depend on the atlas height;
    // they are used below as pixel positions.
    EXPECT_EQ(again[0].uvMin, first[0].uvMin);
    const int w = atlas.Width();
    for (int y = static_cast<int>(first[0].uvMin.y); y < static_cast<int>(first[0].uvMax.y); ++y) {
        for (int x = static_cast<int>(first[0].uvMin.x); x < static_cast<int>(first[0].uvMax.x); ++x) {
            // The same index serves both buffers, so this relies on growth adding height and
            // leaving the width alone.
            const auto at = static_cast<std::size_t>(y * w + x);
            ASSERT_EQ(atlas.Pixels()[at], before[at]);
        }
    }

    std::vector<GlyphQuad> other;
    font_->Layout("A", 24.0f, {0, 0}, {}, other);
    // Sizes 120 and 24 have an atlas each.
    EXPECT_EQ(font_->AtlasCount(), 2u);
}

} // namespace
} // namespace engine

#pragma once

namespace testing_support {

/// The font the engine's own tests draw and measure text with (the game hands its own in).
inline const char* TestFontPath() {
    return STEELRAIL_TEST_FONT;
}

} // namespace testing_support

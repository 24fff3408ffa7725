/*
 * Checks, on plain values and with no GL context, the choice of a sample count from the mode, the
 * requested number and the renderer's name, and the parsing of the mode's words.
 */
#include <gtest/gtest.h>

#include "engine/render/gl_caps.h"

namespace engine {
namespace {

TEST(GlCapsTest, MultisamplingIsOffOnlyWhereItIsDearOrUnwanted) {
    struct Case {
        Multisampling mode;
        int samples;
        const char* renderer;
        int expected;
    };
    // Auto turns multisampling off for software renderers, in upper or lower case. The Radeon row
    // also contains "LLVM", so matching that word alone would wrongly switch a real GPU to 0. On
    // keeps the requested count even on llvmpipe, but a request below 2 still gives 0.
    const Case cases[] = {
        {Multisampling::Auto, 4, "llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {Multisampling::Auto, 4, "softpipe", 0},
        {Multisampling::Auto, 4, "Mesa swrast", 0},
        {Multisampling::Auto, 4, "LLVMPIPE (upper case)", 0},
        {Multisampling::Auto, 4, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", 4},
        {Multisampling::Auto, 4, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 4},
        {Multisampling::Auto, 4, "", 4}, // not known yet: what the options ask for
        {Multisampling::On, 4, "llvmpipe (LLVM 15.0.6, 256 bits)", 4},
        {Multisampling::On, 8, "NVIDIA GeForce GTX 1060/PCIe/SSE2", 8},
        {Multisampling::Off, 4, "NVIDIA GeForce GTX 1060/PCIe/SSE2", 0},
        {Multisampling::On, 1, "NVIDIA GeForce GTX 1060/PCIe/SSE2", 0}, // one sample is none
        {Multisampling::On, 0, "NVIDIA GeForce GTX 1060/PCIe/SSE2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(MultisampleSamples(c.mode, c.samples, c.renderer), c.expected)
            << static_cast<int>(c.mode) << " " << c.samples;
    }
}

TEST(GlCapsTest, ParsesTheFlagsWords) {
    EXPECT_EQ(ParseMultisampling("auto"), Multisampling::Auto);
    EXPECT_EQ(ParseMultisampling("on"), Multisampling::On);
    EXPECT_EQ(ParseMultisampling("off"), Multisampling::Off);
    // A sample count is not a mode. An unknown or empty word gives nullopt, so a caller can tell
    // it from a plain "off".
    EXPECT_EQ(ParseMultisampling("4"), std::nullopt);
    EXPECT_EQ(ParseMultisampling(""), std::nullopt);
}

} // namespace
} // namespace engine

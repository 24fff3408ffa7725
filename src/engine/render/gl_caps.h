#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

/// Whether the window's framebuffer is multisampled.
enum class Multisampling : std::uint8_t {
    Auto, // on, except on a software rasteriser where it multiplies the fill cost of every frame
    On,
    Off,
};

/// "auto", "on" or "off"; nothing for any other text.
std::optional<Multisampling> ParseMultisampling(std::string_view text);

/// True for Mesa's CPU rasterisers (llvmpipe, softpipe, swrast), read from GL_RENDERER.
bool IsSoftwareRenderer(std::string_view glRenderer);

/// Samples per pixel to ask the window for: `samples` when multisampling applies to this
/// renderer, else 0.
int MultisampleSamples(Multisampling mode, int samples, std::string_view glRenderer);

} // namespace engine

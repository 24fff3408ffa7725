/*
 * Parses a multisampling setting and combines it with the GL renderer string into a sample count,
 * consulting the renderer only in automatic mode.
 */
#include "engine/render/gl_caps.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

std::optional<Multisampling> ParseMultisampling(std::string_view text) {
    if (text == "auto") {
        return Multisampling::Auto;
    }
    if (text == "on") {
        return Multisampling::On;
    }
    if (text == "off") {
        return Multisampling::Off;
    }
    return std::nullopt;
}

bool IsSoftwareRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast"}) {
        if (lower.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int MultisampleSamples(Multisampling mode, int samples, std::string_view glRenderer) {
    // A single sample is no multisampling, so 1 becomes 0 too. On keeps its count even on a
    // software renderer.
    if (samples <= 1 || mode == Multisampling::Off) {
        return 0;
    }
    if (mode == Multisampling::Auto && IsSoftwareRenderer(glRenderer)) {
        return 0;
    }
    return samples;
}

} // namespace engine

#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// Decodes the code point starting at `index` and moves `index` past it. Malformed bytes read as
/// U+FFFD one byte at a time, so broken text still shows up instead of stopping the layout.
char32_t NextCodePoint(std::string_view text, std::size_t& index);

} // namespace engine

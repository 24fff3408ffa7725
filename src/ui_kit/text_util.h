#pragma once

#include <string>

#include "engine/core/ref.h"

namespace engine {
class Text;
}

/// Sets a text element's string when the element is still there; a missing one is skipped.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value);

/*
 * Tests the reference before writing, so callers can pass an unset one.
 */
#include "ui_kit/text_util.h"

#include "engine/ui/text.h"

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->text = value;
    }
}

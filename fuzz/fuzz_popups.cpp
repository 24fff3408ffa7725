#include <cstdlib>

#include <nlohmann/json.hpp>

#include "fuzz_content.h"
#include "scenes/popup_animations.h"
#include "scenes/ui_layout.h"
#include "state/content.h"
#include "ui_kit/move_ui_base.h"

// ui/popups.json, both halves: the layout of the popups and their entry animations.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);
    const UiLayout layout = ParseUiLayout(text, "popups.json");
    if (!layout.ok() && !layout.elements.empty()) {
        std::abort();
    }
    const content::Document doc =
        content::Parse(text, "popups.json", PopupAnimations::ContentRules(), &PopupAnimations::Check);
    if (!doc.ok()) {
        return 0;
    }
    // Every animation of a file that passed configures without throwing, as the popups do.
    const nlohmann::json palette = doc.json.value("palette", nlohmann::json::object());
    for (const nlohmann::json& a : doc.json.value("animations", nlohmann::json::array())) {
        MoveUIBase m;
        PopupAnimations::Configure(m, a, palette);
        if (a.value("element", "").empty()) {
            std::abort();
        }
    }
    return 0;
}

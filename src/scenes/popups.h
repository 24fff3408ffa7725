#pragma once

#include <string>

#include "scenes/ui_layout.h"

class UiBuilder;

/// Lays out the gameplay popups (level complete, failed, crash, pause, exit, rate, share) from
/// content/ui/popups.json; each starts hidden on its own canvas.
void BuildGameplayPopups(UiBuilder& ui);

/// Lays out the popups of content/ui/`file` with `wiring`, each element given the entry
/// animation of the file's "animations" list.
void BuildPopupLayout(UiBuilder& ui, const std::string& file, LayoutWiring wiring);

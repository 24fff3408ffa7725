#pragma once

class UiBuilder;

/// Lays out the gameplay popups (level complete, failed, crash, pause, exit, rate, share) from
/// content/ui/popups.json; each starts hidden on its own canvas.
void BuildGameplayPopups(UiBuilder& ui);

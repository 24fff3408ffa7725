#pragma once

#include "scenes/run_kind.h"

class UiBuilder;

/// Lays out the driving interface from content/ui/hud.json (the campaign's info panel also shows
/// stops, points and stars) and attaches the control behaviours to their elements by name.
void BuildDrivingHud(UiBuilder& ui, RunKind run);

/// The one-line save notice (SettingsStore::Notice), its lower edge `fromBottom` above the bottom
/// of the screen, shown while it has something to say; the driving HUD and the menu add it.
void AddSaveNotice(UiBuilder& ui, float fromBottom = 210.0f);

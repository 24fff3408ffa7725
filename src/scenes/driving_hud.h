#pragma once

#include "scenes/run_kind.h"

class UiBuilder;

/// Lays out the driving interface from content/ui/hud.json (the campaign's info panel also shows
/// stops, points and stars) and attaches the control behaviours to their elements by name.
void BuildDrivingHud(UiBuilder& ui, RunKind run);

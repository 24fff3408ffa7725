#pragma once

#include <string>

/// The kinds of gameplay scene: the campaign's numbered levels, the endless free run and the race.
enum class RunKind { Campaign, Endless, Race };

/// The name layout files use to build an element for one kind of run only.
inline std::string LayoutRunName(RunKind run) {
    return run == RunKind::Campaign ? "campaign" : run == RunKind::Race ? "race" : "endless";
}

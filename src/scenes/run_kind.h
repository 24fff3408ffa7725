#pragma once

#include <string>

/// The two kinds of gameplay scene: the campaign's numbered levels and the endless free run.
enum class RunKind { Campaign, Endless };

/// The name layout files use to build an element for one kind of run only.
inline std::string LayoutRunName(RunKind run) {
    return run == RunKind::Campaign ? "campaign" : "endless";
}

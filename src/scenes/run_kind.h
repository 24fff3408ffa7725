#pragma once

#include <string>

#include "run/run_kind.h"

/// The name layout files use to build an element for one kind of run only.
inline std::string LayoutRunName(RunKind run) {
    return run == RunKind::Campaign ? "campaign" : run == RunKind::Race ? "race" : "endless";
}

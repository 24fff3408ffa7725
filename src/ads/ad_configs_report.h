#pragma once

#include <nlohmann/json_fwd.hpp>

#include "ads/ad_configs.h"

/// Every field of the record under its own name: lists as arrays, the two switch arrays as
/// arrays of booleans by enum value. For the state report.
nlohmann::json AdConfigsJson(const Ad_Configs& c);

#pragma once

#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "state/content.h"

/// The checks of content/sections.json, in one table for every reader of the file: the track
/// builder lays the line from it and the level page draws its route previews from it, so both
/// refuse exactly the same files.
namespace content {

/// The longest line one section may lay, in metres.
constexpr double kMaxSectionLength = 10000.0;

/// The fields of sections.json with their types and bounds.
std::span<const Rule> SectionRules();
/// The check beyond the rules: no section lays more than kMaxSectionLength of line.
std::string CheckSectionLengths(const nlohmann::json& doc);

} // namespace content

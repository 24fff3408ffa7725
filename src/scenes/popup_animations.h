#pragma once

#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "state/content.h"

class MoveUIBase;

/// The entry animations of content/ui/popups.json: its "animations" list gives, per element
/// name, the settings of the MoveUIBase that element gets; "palette" names the text colours.
namespace PopupAnimations {

/// The fields the animations are read from, with their types and bounds.
std::span<const content::Rule> ContentRules();
/// What the rules cannot say: curve and loop names, and text colours that are a palette name or
/// four numbers.
std::string Check(const nlohmann::json& doc);
/// Gives `m` one animation's settings; `fields` and `palette` come from a document that passed
/// ContentRules and Check, so every value has its type.
void Configure(MoveUIBase& m, const nlohmann::json& fields, const nlohmann::json& palette);

} // namespace PopupAnimations

#pragma once

#include <functional>
#include <map>
#include <string>

/// Where gameplay buttons send their commands, by the target names the layout files use:
/// "controller" (the GamePlayManager) and "levelEnabler". Both are looked up when the button is
/// pressed, since the controller starts inactive and is only found once the train exists.
std::map<std::string, std::function<void(const std::string&)>> GameplayButtonTargets();

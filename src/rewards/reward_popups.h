#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ads/ad_types.h"

class UiBuilder;

namespace engine {
class Canvas;
class Engine;
} // namespace engine

/// The reward popups as the ad hub and the scene builders reach them. Each operation finds its
/// popup in the open scene and does nothing where the scene has none.
namespace RewardPopups {

/// The main menu's decision: the daily gift when its 24 hours are up, otherwise the offline
/// earnings after at least an hour, otherwise nothing (each only when its switch is 1).
void CheckNDisplayReopenPopups();
void OpenDailyGift();
void OpenOfflineEarnings(double hours);
void OpenGiftBox();
void OpenWatchToUnlock();
void OpenCoinsAdded(int coins, RewardDescType rewardType);
void OpenAdBreak();
void CloseAdBreak();
/// The main menu's list of the ten achievements.
void OpenAchievements();
/// Whether the ad-break overlay is up.
bool AdBreakOpened();
/// Whether any of these popups is showing.
bool AnyShown();

/// Puts the main menu's reward popups, and the achievement checks, on the scene being built.
void BuildMenuRewardPopups(UiBuilder& ui, engine::Engine& e);
/// Puts the reward popups that follow a level's result on the scene being built.
void BuildLevelRewardPopups(UiBuilder& ui);

/// The canvases of the reward popups that show now.
std::vector<engine::Canvas*> ShownCanvases();
/// Adds what the state report says of the rewards: the shown popups to "popups", "toasts",
/// "achievements" and "offline_hours".
void Report(nlohmann::json& j);

} // namespace RewardPopups

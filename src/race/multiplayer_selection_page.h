#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "frontend/menu_page_parts.h"
#include "state/menu_page.h"
#include "state/prefs.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine
class UiBuilder;

/// The save keys the race page reads. Nothing in the game writes them.
namespace keys {
/// any type, absent: only its presence counts; present, the free-coins label reads "claim".
inline constexpr std::string_view IsGameInstalling = "IsGameInstalling";
/// "YYYY-MM-DD HH:MM:SS" (local time), absent: the free-coins button waits 24 h after it.
inline constexpr prefs::StringKey FreeCashAddedTime{"FreeCashAddedTime", ""};
} // namespace keys

/// One race on offer: its button, its entry fee, the version its payment carries and the prize a
/// win pays.
struct RaceOffer {
    const char* button;
    int entryFee;
    int mpVersion;
    int prize;
    /// The race index (GameManager.pathIndex, and so the prize) the version stands for.
    int RaceIndex() const { return (mpVersion + 55) % 256; }
};

/// Menu page 4: three races with rising entry fees, and free coins for a watched reward video.
/// Paying a fee takes the player on to the train page.
class MultiplayerSelectionPage : public engine::Behaviour {
public:
    static MultiplayerSelectionPage* Instance();
    /// Shows the new balance on the open page whenever the game manager takes an entry fee.
    static void ListenToGameManager();

    static constexpr int kFreeCoins = 2500;
    static constexpr const char* kFreeCashLabel = "Free 2500 coins";
    static constexpr const char* kClaimLabel = "claim";
    static constexpr const char* kFreeCoinsToast = "2500 Coins has been added";
    /// The races of content/race.json, as many as the page has buttons for.
    static const std::vector<RaceOffer>& Races();

    /// The page switcher's request to show a page, set by the menu scene.
    std::function<void(menu::Page page)> requestPage;
    /// The time now; tests set it, unset it is the system clock.
    std::function<std::time_t()> now;
    float navigationTime = 0.15f;

    /// The free-coins label; the button is its parent.
    engine::Ref<engine::Text> FreeCashText;
    engine::Ref<engine::Text> _totalCoins;
    /// One per race: the prize it pays.
    std::vector<engine::Ref<engine::Text>> prizeTexts;
    /// The fee buttons, one a race, in the order of Races().
    std::vector<engine::Ref<engine::Button>> feeButtons;
    /// The race cards, left to right.
    std::vector<engine::Ref<engine::GameObject>> cards;
    PageFocus focus;

    void Awake() override;
    void Start() override;
    /// Each showing reads the balance and the free-coins keys afresh.
    void OnEnable() override;
    void Update() override;

    /// Bound to every button with the button's name: the click sound, then after navigationTime
    /// the button's action.
    void OnClick(const std::string& _click);
    void OnClickComplete(const std::string& _click);
    /// The coin text shows the stored balance.
    void TotalCoinInfo();
    /// Asks for a reward video; a watched one adds 2500 coins.
    void GetFreeCash();
    /// The free-coins label and whether its button is shown, from the two keys above.
    void SetFreeCashProperties();

    /// "YYYY-MM-DD HH:MM:SS" (or with a "T") as local time; nothing when it does not read.
    static std::optional<std::time_t> ParseTime(const std::string& text);

    static const std::vector<std::string>& FocusOrder();

private:
    void OnVideoClosed(bool rewarded);
    static engine::Ref<MultiplayerSelectionPage> _instance;
};

/// Lays out the race page under `parent` (a full-screen page of the menu's canvas) and adds its
/// handler to `parent`. The menu scene connects requestPage.
MultiplayerSelectionPage* BuildRaceSelectionPage(UiBuilder& ui, engine::GameObject* parent);

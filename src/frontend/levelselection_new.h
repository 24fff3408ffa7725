#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "frontend/menu_page_parts.h"
#include "state/content.h"
#include "state/menu_page.h"

namespace engine {
class Image;
class ScrollView;
class Text;
} // namespace engine
class UiBuilder;
class LevelSelectionPage;

/// One campaign level as the level page shows it.
struct CampaignLevel {
    std::string levelString; // the track sections in order, e.g. "0,1"
    int xpTarget = 0;        // experience target (Xpdata)
    int stops = 0;
    int timeSeconds = 0;
};

/// The one-, two- and three-star experience targets of a level.
struct StarThresholds {
    int one = 0, two = 0, three = 0;
};

/// The level page's chosen level and its tables. It outlives the menu scene: the campaign run
/// reads the chosen level's star thresholds and time limit from it.
class levelselectionNew {
public:
    static levelselectionNew& mee();

    int OpenLevelNUm = 0; // 0-based index of the chosen level
    /// The chosen level's number as players count (1 for the first), as the ad framework's
    /// reports and its level lists count levels.
    int OpenLevelNumber() const { return OpenLevelNUm + 1; }
    int LvlNum = 0; // 0-based index of the level last tapped, locked or not
    int mi_XP1 = 0, mi_XP2 = 0, mi_XP3 = 0;
    std::vector<int> Timeval;
    /// The campaign's levels: each one's three-star target (Xpdata), stops (stopCount) and time.
    std::vector<CampaignLevel> levels;

    /// Chooses level `index` (0-based) and computes its thresholds: 50 %, 85 % and 100 % of the
    /// experience target, rounded up.
    void ChooseLevel(int index);
    int TimeFor(int index) const;
    const CampaignLevel* Chosen() const;
    /// Reads content/levels.json (once); falls back to built-in values with a log line.
    void LoadLevels();

    /// 50 % and 85 % of `xp` rounded up, and `xp` itself; the products are taken in single
    /// precision, as the level run compares them.
    static StarThresholds ThresholdsFor(int xp);
    /// A time limit as minutes and seconds, each at least two digits: 150 reads "02:30".
    static std::string FormatTime(int seconds);

    /// What content/levels.json may hold; its level strings are checked too.
    static std::span<const content::Rule> ContentRules();
    static std::string CheckLevelStrings(const nlohmann::json& doc);
    /// The levels of a document that passed the checks; empty gives one built-in level.
    static std::vector<CampaignLevel> ReadLevels(const nlohmann::json& doc);

private:
    bool loaded_ = false;
};

/// A drawn preview of a level's first section: its rails as points in a unit box (x along the
/// line, y across it, the bends exaggerated so that they read at thumbnail size) and its stop.
struct LevelPreview {
    std::string sectionName;
    std::vector<glm::vec2> track;
    std::vector<glm::vec2> stations;
};

/// The details panel's preview picture. Each showing of the panel draws the level last tapped.
class LevelPopUp : public engine::Behaviour {
public:
    static constexpr int kTrackDots = 56;
    static constexpr int kStationMarks = 3;

    /// One per level, in level order.
    std::vector<LevelPreview> LevelSprites;
    /// The frame the preview is drawn in; its children are the dots of the drawing.
    engine::Ref<engine::GameObject> lvlImage;
    engine::Ref<engine::Text> sectionName;

    void OnEnable() override;
    /// Draws level `index`'s preview; a level without one leaves the picture as it was.
    void ShowPreview(int index);

    /// The preview of the section that `levelString` lays first, from the sections' route data.
    static LevelPreview PreviewFor(const std::string& levelString, const nlohmann::json& sections);
};

/// The level page of the menu (page 5): the level buttons with their locks and best stars, the
/// details panel of the level tapped, and the way on to the train page. What it chooses lands in
/// levelselectionNew::mee(), which lives on after the menu scene is gone.
class LevelSelectionPage : public engine::Behaviour {
public:
    static LevelSelectionPage* Instance();

    static constexpr float kSceneDelay = 0.3f;
    static constexpr float kSlideTime = 0.2f;
    static constexpr const char* kLockedToast = "Locked Level";

    std::function<void(menu::Page page)> requestPage;
    /// Sets the level manager's campaign flag (LevelMode); the menu scene hands it in.
    std::function<void(bool levelMode)> setLevelMode;
    /// Loads a scene; unset, the engine loads it.
    std::function<void(const std::string& scene)> requestScene;

    engine::Ref<engine::Text> _totalCoins;
    engine::Ref<engine::ScrollView> scrollRect;
    /// The level buttons in level order: button k is level k + 1, named "Level" + (k + 1).
    /// Children by position: 0 face, 1 number, 2-4 the three stars, 5 the lock badge.
    std::vector<engine::Ref<engine::Image>> AllLevels;
    /// [0] the details panel, [1] the list's resting height, [2] its height with the panel open.
    /// Panel children by position: 2-4 the star targets, 5 stops, 6 time limit, 7 title.
    std::vector<engine::Ref<engine::GameObject>> levelInfo;
    engine::Ref<LevelPopUp> popUp;
    PageFocus focus;

    void Awake() override;
    /// Once per visit of the menu scene: settles the unlocked count from the saved progress and
    /// draws the buttons.
    void Start() override;
    void OnEnable() override;
    void Update() override;

    /// Bound to every button of the page and its panel with the button's name; acts at once.
    void OnClickComplete(const std::string& _click);
    /// Redraws every level button's lock and stars from the saved progress.
    void CheckLevelLocks();
    void TotalCoinInfo();
    /// Loads the train page after `lTime` seconds.
    void RequestToLoadNextScene(float lTime);

private:
    void LevelTap(int n);
    void Slide(int marker);
    bool Locked(int index) const;
    /// Fits the list and the details panel to the window as it is now shaped: the panel beside
    /// the list, between the bottom corners' buttons in a short window, under the list in a tall
    /// one; the grid drops to as many columns as the room left to it holds, and scrolls.
    void LayOut();
    static engine::Ref<LevelSelectionPage> _instance;
    glm::vec2 laidOutShape_{0.0f};
    bool laidOutOpen_ = false;
    float laidOutHeight_ = 0.0f;
};

/// Lays out the level page under `parent` (a full-screen page of the menu's canvas) and adds its
/// handler to `parent`. The menu scene connects requestPage and setLevelMode.
LevelSelectionPage* BuildLevelSelectionPage(UiBuilder& ui, engine::GameObject* parent);

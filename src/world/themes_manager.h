#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/render_module.h"
#include "state/content.h"
#include "world/track_change_handler.h"

/// How one race landscape looks, as content/themes.json describes it.
struct LandscapeLook {
    std::string name;
    engine::SkyStyle sky;          // sky gradient, fog and sun
    std::vector<glm::vec4> ground; // ground colours, mixed tile by tile
    std::string trees = "mixed";   // "mixed", "pine", "broadleaf" or "cactus"
    float rocks = 0.0f;            // share of the scattered pieces that are rocks
    float density = 7.0f;          // pieces per 100 m of line
    float finish = 1800.0f;        // metres from the start line to the finish point
    glm::vec3 lightTint{1.0f};     // the baked light the landscape's meshes are shown in
    float lightGlow = 0.0f;        // how much of that light the meshes give off themselves
};

/// A menu backdrop: a landscape to dress it with and its weather ("none", "snow" or "rain").
struct BackdropLook {
    std::string name;
    int landscape = 0;
    std::string effect = "none";
};

namespace ThemeRecords {
/// What content/themes.json may hold.
std::span<const content::Rule> ContentRules();
/// Checks the text of a themes file as the game reads it.
content::Document Parse(std::string_view text);
/// The race landscapes, in race index order.
const std::vector<LandscapeLook>& Landscapes();
/// The menu backdrops, in the menu's order.
const std::vector<BackdropLook>& Backdrops();
/// Reads one landscape record; fields left out keep their defaults.
LandscapeLook ReadLandscape(const nlohmann::json& record);
/// The look of a sky material: a landscape's own sky by its name, else the engine's built-in one.
engine::SkyStyle SkyNamed(const std::string& name);
/// Makes `skyBox` the sky of the open scene, now and on every frame after.
void ApplySky(engine::Engine& engine, const std::string& skyBox);
} // namespace ThemeRecords

/// The sky a themed scene asked for. A scene is built before the window's render module may
/// exist, so the sky is put up again each frame rather than once.
class SceneSky : public engine::Behaviour {
public:
    std::string skyBox;
    void LateUpdate() override;
};

/// One race landscape of the race scene: the whole landscape, the race's finish point on it (the
/// progress bar runs to it) and its sky material.
struct ThemesInfo {
    engine::Ref<engine::GameObject> theme;
    engine::Ref<engine::GameObject> finalPosition;
    std::string skyBox;
};

/// A menu backdrop with its weather effect and sky material.
struct EnvironmentInfo {
    engine::Ref<engine::GameObject> environmentObject;
    engine::Ref<engine::GameObject> particleEffect; // empty when the backdrop has no weather
    std::string skyBox;

    /// Shows this backdrop and its effect and sets its sky (the menu hides the others first).
    void Enable(engine::Engine& engine) const;
};

/// The race scene's landscapes; switching one in starts the race.
class ThemesPathHandler : public engine::Behaviour {
public:
    static ThemesPathHandler* Instance();
    /// A landscape every race is run in whatever index is asked for (the --theme flag); -1 for none.
    static int forcedTheme;

    std::vector<ThemesInfo> _themesInfo;
    /// The progress bar's finish (`PointerHandler.finalPosition`) is handed over through this.
    std::function<void(engine::GameObject& finalPosition)> setFinalPosition;
    /// The race manager's RequestToStartRace.
    std::function<void()> requestToStartRace;

    /// Records the landscape in use, shows only it, sets its sky and finish point, hands the race
    /// its switch lists (when ThemesManager keeps lists per landscape), then starts the race. An index
    /// without a landscape logs and changes nothing. A forced theme the scene has wins.
    void RequestToSetTheme(int tIndex);
    /// Shows landscape `tIndex` alone under its sky, and nothing else: what the scene looks like
    /// before a race has drawn its landscape. An index without a landscape changes nothing.
    void ShowLandscape(int tIndex);

private:
    static engine::Ref<ThemesPathHandler> _instance;
};

/// Shows the landscape of the chosen race (`GameManager.pathIndex`) when the scene starts.
class ThemesHandler : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Themes;
    void Start() override;
};

/// The switches of one landscape's race track: the player's and the opponent's, in the order the
/// trains meet them.
struct RaceSwitchLists {
    std::vector<TrackInfo> player1;
    std::vector<TrackInfo> player2;
};

/// The race track's theme: the switches of the player's track and of the opponent's, in the
/// order the trains meet them, and the opponent's train.
class ThemesManager : public engine::Behaviour {
public:
    static ThemesManager* Instance();

    std::vector<TrackInfo> trackChangePlayer1;
    std::vector<TrackInfo> trackChangePlayer2;
    engine::Ref<engine::GameObject> opponentTrain; // the second race train, when there is one
    /// Per landscape, by race index: the switch lists its track brings.
    std::vector<RaceSwitchLists> themeSwitches;

    /// The second race train exists and is driven by the computer.
    bool OpponentIsComputerDriven() const;
    /// Makes landscape `themeIndex`'s switches the ones the branch choice throws, shows their
    /// arrows and entries and hides every other landscape's. An index without lists logs and
    /// changes nothing.
    void UseSwitchesOfTheme(int themeIndex);

private:
    static engine::Ref<ThemesManager> _instance;
};

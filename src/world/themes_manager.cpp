/*
 * Turns themes.json into tables of landscape and backdrop looks, and switches the scene between
 * race landscapes. The tables are built on first use and then shared by all callers.
 * RequestToSetTheme drives a change: it settles the index, shows that landscape with its sky,
 * brings in the switches of its track and then starts the race. Skies go by name: ApplySky leaves
 * the name in a SceneSky object, which looks it up and sets that sky again each frame.
 */
#include "world/themes_manager.h"

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "state/game_manager.h"
#include "state/process_state.h"
#include "world/train_movement_script.h"

engine::Ref<ThemesManager> ThemesManager::_instance;
engine::Ref<ThemesPathHandler> ThemesPathHandler::_instance;
// A negative value forces nothing; RequestToSetTheme lets a valid index here override the one it
// is given.
int ThemesPathHandler::forcedTheme = -1;

namespace {
const ProcessState::Group kThemesPathHandlerState{"ThemesPathHandler",
                                                  ProcessState::StartValues(ThemesPathHandler::forcedTheme)};
} // namespace

// Records ---------------------------------------------------------------------------------------

namespace ThemeRecords {

namespace {

// Anything but a list of three, null included, gives the fallback; this is how a field left out of
// the file keeps its default. The elements are not tested here, and get<float> throws on a string.
glm::vec3 Vec3(const nlohmann::json& v, glm::vec3 fallback) {
    if (!v.is_array() || v.size() != 3) {
        return fallback;
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

/// Colours and directions are three numbers each; anything else in their place is refused.
std::string CheckTriples(const nlohmann::json& doc) {
    static const char* const kTriples[][2] = {{"sky", "top"},     {"sky", "horizon"},   {"sky", "bottom"},
                                              {"fog", "color"},   {"sun", "direction"}, {"sun", "color"},
                                              {"sun", "ambient"}, {"light", "tint"}};
    const auto& landscapes = doc.value("landscapes", nlohmann::json::array());
    for (size_t i = 0; i < landscapes.size(); ++i) {
        for (const auto& [group, field] : kTriples) {
            // The rules bound the numbers inside a triple but have no entry for the triple itself,
            // so its type and count are checked here. A group or field that is left out passes.
            const nlohmann::json* g = landscapes[i].contains(group) ? &landscapes[i][group] : nullptr;
            if (g && g->contains(field) && !(*g)[field].is_array()) {
                return fmt::format("/landscapes/{}/{}/{} must be a list of three numbers", i, group, field);
            }
            if (g && g->contains(field) && (*g)[field].size() != 3) {
                return fmt::format("/landscapes/{}/{}/{} must hold three numbers", i, group, field);
            }
        }
        for (const auto& colour : landscapes[i].value("ground", nlohmann::json::array())) {
            if (colour.size() != 3) {
                return fmt::format("/landscapes/{}/ground colours must hold three numbers", i);
            }
        }
    }
    const auto& backdrops = doc.value("backdrops", nlohmann::json::array());
    for (size_t i = 0; i < backdrops.size(); ++i) {
        // The index is held against the real number of landscapes: with 3 of them, 2 passes and 3
        // is refused. A backdrop without the field counts as 0, which is refused when the list is
        // empty.
        if (backdrops[i].value("landscape", 0) >= static_cast<int>(landscapes.size())) {
            return fmt::format("/backdrops/{}/landscape names no landscape", i);
        }
    }
    return {};
}

} // namespace

// The table is static because the returned span merely points into it.
std::span<const content::Rule> ContentRules() {
    using content::Type;
    static const content::Rule kRules[] = {
        {"/landscapes", Type::List, 0, 16},
        {"/landscapes/*", Type::Record},
        {"/landscapes/*/name", Type::Text, 1, 32, true},
        {"/landscapes/*/sky", Type::Record, 0, 0, true},
        {"/landscapes/*/sky/top/*", Type::Number, 0, 1},
        {"/landscapes/*/sky/horizon/*", Type::Number, 0, 1},
        {"/landscapes/*/sky/bottom/*", Type::Number, 0, 1},
        {"/landscapes/*/fog", Type::Record, 0, 0, true},
        {"/landscapes/*/fog/color/*", Type::Number, 0, 1},
        {"/landscapes/*/fog/start", Type::Number, 0, 5000, true},
        {"/landscapes/*/fog/end", Type::Number, 1, 5000, true},
        {"/landscapes/*/sun", Type::Record},
        {"/landscapes/*/sun/direction/*", Type::Number, -1, 1},
        {"/landscapes/*/sun/color/*", Type::Number, 0, 1},
        {"/landscapes/*/sun/ambient/*", Type::Number, 0, 1},
        {"/landscapes/*/ground", Type::List, 1, 8, true},
        {"/landscapes/*/ground/*", Type::List, 3, 3},
        {"/landscapes/*/ground/*/*", Type::Number, 0, 1},
        {"/landscapes/*/trees", Type::Text, 0, 16},
        {"/landscapes/*/rocks", Type::Number, 0, 1},
        {"/landscapes/*/density", Type::Number, 0, 20},
        {"/landscapes/*/finish", Type::Number, 100, 5000, true},
        {"/landscapes/*/light", Type::Record},
        {"/landscapes/*/light/tint/*", Type::Number, 0, 2},
        {"/landscapes/*/light/glow", Type::Number, 0, 1},
        {"/backdrops", Type::List, 0, 16},
        {"/backdrops/*", Type::Record},
        {"/backdrops/*/name", Type::Text, 1, 32},
        {"/backdrops/*/landscape", Type::Integer, 0, 15},
        {"/backdrops/*/effect", Type::Text, 0, 8},
    };
    return kRules;
}

content::Document Parse(std::string_view text) {
    return content::Parse(text, "themes.json", ContentRules(), &CheckTriples);
}

// Begins from the defaults of LandscapeLook and passes them as fallbacks for the fields, so a
// sparse record still gives a usable look.
LandscapeLook ReadLandscape(const nlohmann::json& r) {
    LandscapeLook look;
    look.name = r.value("name", std::string());
    // A missing group becomes an empty object, not null, because value() throws when called on
    // null. A triple missing inside it comes out as null, which Vec3 turns into the fallback.
    const nlohmann::json sky = r.value("sky", nlohmann::json::object());
    look.sky.gradient.top = Vec3(sky.value("top", nlohmann::json()), look.sky.gradient.top);
    look.sky.gradient.horizon = Vec3(sky.value("horizon", nlohmann::json()), look.sky.gradient.horizon);
    look.sky.gradient.bottom = Vec3(sky.value("bottom", nlohmann::json()), look.sky.gradient.bottom);
    const nlohmann::json fog = r.value("fog", nlohmann::json::object());
    look.sky.fog.mode = engine::FogMode::Linear;
    // Fog without a colour takes the horizon's, so the gradient must be read before this line. A
    // horizon of 0.8, 0.85, 0.9 then gives fog of the same three values.
    look.sky.fog.color = Vec3(fog.value("color", nlohmann::json()), look.sky.gradient.horizon);
    look.sky.fog.start = fog.value("start", look.sky.fog.start);
    look.sky.fog.end = fog.value("end", look.sky.fog.end);
    const nlohmann::json sun = r.value("sun", nlohmann::json::object());
    look.sky.sun.direction = Vec3(sun.value("direction", nlohmann::json()), look.sky.sun.direction);
    look.sky.sun.color = Vec3(sun.value("color", nlohmann::json()), look.sky.sun.color);
    look.sky.sun.ambient = Vec3(sun.value("ambient", nlohmann::json()), look.sky.sun.ambient);
    for (const auto& c : r.value("ground", nlohmann::json::array())) {
        look.ground.push_back(glm::vec4(Vec3(c, glm::vec3(0.4f, 0.55f, 0.25f)), 1.0f));
    }
    look.trees = r.value("trees", look.trees);
    look.rocks = r.value("rocks", look.rocks);
    look.density = r.value("density", look.density);
    look.finish = r.value("finish", look.finish);
    const nlohmann::json light = r.value("light", nlohmann::json::object());
    look.lightTint = Vec3(light.value("tint", nlohmann::json()), look.lightTint);
    look.lightGlow = light.value("glow", look.lightGlow);
    return look;
}

namespace {
const nlohmann::json& Document() {
    // Loaded on the first call and kept, so a running process does not see a later edit to the
    // file.
    static const nlohmann::json doc = content::Load("themes.json", ContentRules(), &CheckTriples).json;
    return doc;
}
} // namespace

// Keeps the order of the file, since a backdrop refers to its landscape by position in this list.
// The reference stays good until the process ends.
const std::vector<LandscapeLook>& Landscapes() {
    static const std::vector<LandscapeLook> looks = [] {
        std::vector<LandscapeLook> out;
        for (const auto& r : Document().value("landscapes", nlohmann::json::array())) {
            out.push_back(ReadLandscape(r));
        }
        return out;
    }();
    return looks;
}

const std::vector<BackdropLook>& Backdrops() {
    static const std::vector<BackdropLook> looks = [] {
        std::vector<BackdropLook> out;
        for (const auto& r : Document().value("backdrops", nlohmann::json::array())) {
            out.push_back({r.value("name", std::string()), r.value("landscape", 0),
                           r.value("effect", std::string("none"))});
        }
        return out;
    }();
    return looks;
}

// Landscapes from the file are tried first, so one that shares its name with a sky of the render
// module hides it; of two with the same name the earlier wins.
engine::SkyStyle SkyNamed(const std::string& name) {
    for (const LandscapeLook& look : Landscapes()) {
        if (look.name == name) {
            return look.sky;
        }
    }
    return engine::RenderModule::SkyNamed(name);
}

// The name has to be stored as well as the sky set, because SceneSky sets its own stored sky again
// each frame and would undo a bare SetSky. The object is made when none is found and reused after
// that.
void ApplySky(engine::Engine& engine, const std::string& skyBox) {
    SceneSky* sky = engine.FindObjectOfType<SceneSky>();
    if (!sky) {
        sky = engine.CreateObject("SceneSky")->AddComponent<SceneSky>();
    }
    sky->skyBox = skyBox;
    if (auto* render = engine.GetModule<engine::RenderModule>()) {
        render->SetSky(SkyNamed(skyBox));
    }
}

} // namespace ThemeRecords

// Looks the name up afresh each time, so writing to skyBox is enough to change the sky.
void SceneSky::LateUpdate() {
    if (auto* render = gameObject().engine().GetModule<engine::RenderModule>()) {
        render->SetSky(ThemeRecords::SkyNamed(skyBox));
    }
}

// Menu backdrops --------------------------------------------------------------------------------

void EnvironmentInfo::Enable(engine::Engine& engine) const {
    // Turns things on and nothing off: a backdrop already showing stays until the caller hides it.
    if (environmentObject) {
        environmentObject->SetActive(true);
    }
    if (particleEffect) {
        particleEffect->SetActive(true);
    }
    ThemeRecords::ApplySky(engine, skyBox);
}

// Race landscapes -------------------------------------------------------------------------------

ThemesPathHandler* ThemesPathHandler::Instance() {
    return engine::FindInstance(_instance);
}

// The start callback comes last, so the race begins with the landscape, finish position and
// switches already in place. With 6 landscapes, a forced 2 replaces a request for 4, while a
// forced 9 leaves the 4 standing.
void ThemesPathHandler::RequestToSetTheme(int tIndex) {
    // A forced landscape the scene does not have is ignored, so a mistyped --theme still races.
    if (forcedTheme >= 0 && forcedTheme < static_cast<int>(_themesInfo.size())) {
        tIndex = forcedTheme;
    }
    // Checked after forcing and before any change, so a bad index leaves the scene and GameManager
    // as they were.
    if (tIndex < 0 || tIndex >= static_cast<int>(_themesInfo.size())) {
        engine::Log("world")->error("race landscape {} asked for; the scene has {}", tIndex,
                                    _themesInfo.size());
        return;
    }
    if (GameManager* gm = GameManager::Instance()) {
        gm->themesIndex = tIndex;
    }
    ShowLandscape(tIndex);
    const ThemesInfo& chosen = _themesInfo[static_cast<size_t>(tIndex)];
    if (chosen.finalPosition && setFinalPosition) {
        setFinalPosition(*chosen.finalPosition);
    }
    // The branch choice must throw the switches of the track now on show, not the last one's.
    if (ThemesManager* themes = ThemesManager::Instance(); themes && !themes->themeSwitches.empty()) {
        themes->UseSwitchesOfTheme(tIndex);
    }
    if (requestToStartRace) {
        requestToStartRace();
    }
}

void ThemesPathHandler::ShowLandscape(int tIndex) {
    if (tIndex < 0 || tIndex >= static_cast<int>(_themesInfo.size())) {
        return;
    }
    // All are hidden before one is shown. Switching each on or off in a single loop could hide the
    // chosen object again if a later entry shared it.
    for (ThemesInfo& info : _themesInfo) {
        if (info.theme) {
            info.theme->SetActive(false);
        }
    }
    const ThemesInfo& chosen = _themesInfo[static_cast<size_t>(tIndex)];
    if (chosen.theme) {
        chosen.theme->SetActive(true);
    }
    ThemeRecords::ApplySky(gameObject().engine(), chosen.skyBox);
}

void ThemesHandler::Start() {
    // Goes by the race's path index; forcedTheme plays no part. Nothing is hidden here, so the
    // scene must start with the other landscapes off.
    const int index = GameManager::pathIndex;
    if (index < 0 || index >= static_cast<int>(Themes.size()) || !Themes[static_cast<size_t>(index)]) {
        engine::Log("world")->warn("no landscape for race {}", index);
        return;
    }
    Themes[static_cast<size_t>(index)]->SetActive(true);
}

// Race switches ---------------------------------------------------------------------------------

ThemesManager* ThemesManager::Instance() {
    return engine::FindInstance(_instance);
}

// A missing train, or one without a TrainMovementScript, counts as not computer-driven.
bool ThemesManager::OpponentIsComputerDriven() const {
    if (!opponentTrain) {
        return false;
    }
    auto* movement = opponentTrain->GetComponent<TrainMovementScript>();
    return movement && movement->isOpponent;
}

void ThemesManager::UseSwitchesOfTheme(int themeIndex) {
    if (themeIndex < 0 || themeIndex >= static_cast<int>(themeSwitches.size())) {
        engine::Log("world")->error("race landscape {} has no switch lists ({} known)", themeIndex,
                                    themeSwitches.size());
        return;
    }
    // An entry left live on a hidden landscape would still arm the branch choice.
    for (size_t i = 0; i < themeSwitches.size(); ++i) {
        // Both players' lists of every landscape are visited. With three entries and index 1, the
        // start colliders of 0 and 2 go off and those of 1 come on, including any that had been
        // switched off earlier.
        const bool chosen = static_cast<int>(i) == themeIndex;
        for (auto* list : {&themeSwitches[i].player1, &themeSwitches[i].player2}) {
            for (TrackInfo& info : *list) {
                if (info.startCollider) {
                    info.startCollider->SetActive(chosen);
                }
            }
        }
    }
    trackChangePlayer1 = themeSwitches[static_cast<size_t>(themeIndex)].player1;
    trackChangePlayer2 = themeSwitches[static_cast<size_t>(themeIndex)].player2;
}

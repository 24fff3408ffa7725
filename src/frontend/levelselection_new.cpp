/*
 * Turns the campaign's content into a list of levels, then builds and runs the page where the
 * player picks one. The level data sits in one shared object that loads on first use and holds the
 * tapped and the chosen level; the page, its details panel and the route pictures read it. The
 * builders create children in a fixed order, because later code finds many of them by position.
 * Start then reads saved progress and sets the locks, a tap on an unlocked level fills and opens
 * the panel, and play sets the scene globals before asking for the next scene. Update refits the
 * layout when the window's shape or the panel's open state changes.
 */
#include "frontend/levelselection_new.h"
#include "frontend/train_page_load.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "rewards/achievements_handler.h"
#include "state/content.h"
#include "state/global_variables.h"
#include "state/level_string.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "state/section_content.h"
#include "ui_kit/text_util.h"
#include "ui_kit/ui_builder.h"

levelselectionNew& levelselectionNew::mee() {
    static levelselectionNew page;
    // Called on each access, but loaded_ turns all calls after the first into a quick return, so a
    // caller gets a filled list without having to load it first.
    page.LoadLevels();
    return page;
}

std::span<const content::Rule> levelselectionNew::ContentRules() {
    using content::Type;
    // Static because the returned span only points at the table; a local array would be gone once
    // the function returned.
    static const content::Rule kRules[] = {
        {"/levels", Type::List, 0, 1000},
        {"/levels/*", Type::Record},
        {"/levels/*/level_string", Type::Text, 1, 512},
        {"/levels/*/xp_target", Type::Integer, 0, 10000000},
        {"/levels/*/stops", Type::Integer, 0, static_cast<double>(content::kMaxLevelTokens)},
        {"/levels/*/time_seconds", Type::Integer, 1, 86400},
    };
    return kRules;
}

// Returns the first failure as a path and a reason, or an empty string when nothing is wrong. A
// bad third level gives "/levels/2/level_string " followed by the parser's error, since the index
// counts from 0.
std::string levelselectionNew::CheckLevelStrings(const nlohmann::json& doc) {
    const auto levels = doc.find("levels");
    if (levels == doc.end()) {
        return {};
    }
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const auto text = (*levels)[i].find("level_string");
        // A level without a string passes, because ReadLevels fills the gap with "ts0".
        if (text == (*levels)[i].end()) {
            continue;
        }
        // get_ref throws when the value is not a string, so the Text rule for this path has to
        // hold before this check runs.
        if (const auto parsed = content::ParseLevelString(text->get_ref<const std::string&>());
            !parsed.ok()) {
            return "/levels/" + std::to_string(i) + "/level_string " + parsed.error;
        }
    }
    return {};
}

// Missing keys take defaults one by one, so a level that gives only its string still gets a target
// of 500, 1 stop and 300 seconds. The result holds at least one level, whatever the document
// contains.
std::vector<CampaignLevel> levelselectionNew::ReadLevels(const nlohmann::json& doc) {
    std::vector<CampaignLevel> out;
    for (const auto& l : doc.value("levels", nlohmann::json::array())) {
        CampaignLevel level;
        level.levelString = l.value("level_string", std::string("ts0"));
        level.xpTarget = l.value("xp_target", 500);
        level.stops = l.value("stops", 1);
        level.timeSeconds = l.value("time_seconds", 300);
        out.push_back(level);
    }
    // ChooseLevel falls back to index 0 and LevelTap computes size() - 1, so an empty list would
    // break both; the built-in level rules that out.
    if (out.empty()) {
        engine::Log("game")->warn("no campaign levels in content; using one built-in level");
        out.push_back({"ts0", 500, 1, 300});
    }
    return out;
}

void levelselectionNew::LoadLevels() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    levels = ReadLevels(content::Load("levels.json", ContentRules(), &CheckLevelStrings).json);
    // Timeval runs parallel to levels, one entry per level at the same index. Change the two
    // together.
    Timeval.clear();
    for (const auto& l : levels) {
        Timeval.push_back(l.timeSeconds);
    }
    // Run even though the index itself has not changed: it brings an out-of-range index back to 0
    // and computes the three star thresholds from the freshly read levels.
    ChooseLevel(OpenLevelNUm);
}

// Takes an index from 0 while the log counts levels from 1, so index 12 in a list of 12 is logged
// as level 13 and becomes index 0. The list must not be empty, as the fallback reads its first
// entry.
void levelselectionNew::ChooseLevel(int index) {
    if (index < 0 || index >= static_cast<int>(levels.size())) {
        engine::Log("game")->warn("level {} does not exist; choosing level 1", index + 1);
        index = 0;
    }
    OpenLevelNUm = index;
    const size_t at = static_cast<size_t>(index);
    const StarThresholds t = ThresholdsFor(levels[at].xpTarget);
    mi_XP1 = t.one;
    mi_XP2 = t.two;
    mi_XP3 = t.three;
}

// One star takes half the target, two take 85 percent and three the whole of it. Fractions round
// up, so a target of 501 gives 251, 426 and 501.
StarThresholds levelselectionNew::ThresholdsFor(int xp) {
    const float x = static_cast<float>(xp);
    return {static_cast<int>(std::ceil(x * 0.5f)), static_cast<int>(std::ceil(x * 0.85f)), xp};
}

// Minutes are not carried into hours: 300 gives "05:00" and 86400 gives "1440:00". Negative input
// counts as 0, and the buffer has room for the minutes of the largest int.
std::string levelselectionNew::FormatTime(int seconds) {
    seconds = std::max(0, seconds);
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// An index outside the list gives 0, which FormatTime shows as "00:00".
int levelselectionNew::TimeFor(int index) const {
    return index >= 0 && index < static_cast<int>(Timeval.size()) ? Timeval[static_cast<size_t>(index)] : 0;
}

// Points into levels, so the pointer holds only as long as that vector is not refilled or resized.
// Null when the chosen index lies outside the list.
const CampaignLevel* levelselectionNew::Chosen() const {
    return OpenLevelNUm >= 0 && OpenLevelNUm < static_cast<int>(levels.size())
               ? &levels[static_cast<size_t>(OpenLevelNUm)]
               : nullptr;
}

// The preview -----------------------------------------------------------------------------------

namespace {

// The longest distance between two neighbouring points of a sampled route. Together with the cap
// below it limits one piece to 4000 points.
constexpr float kSampleMetres = 5.0f;
constexpr float kMaxPieceMetres = 20000.0f;

// Gives null for a null parent as well as for a missing position, so lookups can go straight into
// SetShown, which ignores null. Positions follow the order in which the builders below create the
// children.
engine::GameObject* ChildAt(const engine::GameObject* o, size_t i) {
    if (!o) {
        return nullptr;
    }
    const auto& children = o->transform().children();
    return i < children.size() ? &children[i]->gameObject() : nullptr;
}

void SetShown(engine::GameObject* o, bool shown) {
    if (o) {
        o->SetActive(shown);
    }
}

void SetChildText(engine::GameObject* panel, size_t child, const std::string& value) {
    if (engine::GameObject* o = ChildAt(panel, child)) {
        if (auto* text = o->GetComponentInChildren<engine::Text>(true)) {
            text->text = value;
        }
    }
}

/// The rails of one route laid from the origin heading along +forward; x across (right
/// positive), y along.
struct RouteWalk {
    // Starts with the origin, so points.back() is valid from the first piece on, and a single
    // point means that nothing was laid.
    std::vector<glm::vec2> points{glm::vec2(0.0f)};
    float heading = 0.0f; // radians, positive to the right
    float along = 0.0f;

    // Cuts the piece into equal steps of at most kSampleMetres: 12 m becomes 3 steps of 4 m. The
    // heading carries over to the next piece, while shift moves the line sideways without turning
    // it, spread evenly over the steps.
    void Run(float length, float radius, float shift) {
        // The world checks the route's bounds when it lays it; the page reads the file as it
        // is, so a length it would refuse must not cost more than a picture's worth of points.
        if (!std::isfinite(length) || length <= 0.0f || !std::isfinite(radius) || !std::isfinite(shift)) {
            return;
        }
        length = std::min(length, kMaxPieceMetres);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleMetres)));
        const float ds = length / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            // Radius 0 stands for a straight and must skip the division. An arc of 100 m at radius
            // 200 takes 20 steps of 0.025 radians and ends turned 0.5 radians to the right; a
            // negative radius turns left.
            if (radius != 0.0f) {
                heading += ds / radius;
            }
            glm::vec2 p = points.back() + glm::vec2(std::sin(heading), std::cos(heading)) * ds;
            p.x += shift / static_cast<float>(steps);
            points.push_back(p);
        }
        along += length;
    }
    // Finds a point by counting kSampleMetres per point, so 50 m gives point 10. The clamp keeps
    // distances before the start or past the end on the first or last point.
    glm::vec2 At(float distance) const {
        const size_t i = static_cast<size_t>(
            std::clamp(distance / kSampleMetres, 0.0f, static_cast<float>(points.size() - 1)));
        return points[i];
    }
};

} // namespace

// Draws only the section named by the level's first token. Points come back in units of the
// picture box: x runs from 0 to 1 along the line, y is 0.5 at the middle of its sideways spread.
// An empty track means there is nothing to draw, and ShowPreview tests for that.
LevelPreview LevelPopUp::PreviewFor(const std::string& levelString, const nlohmann::json& sections) {
    LevelPreview preview;
    const content::LevelString parsed = content::ParseLevelString(levelString);
    const auto list = sections.find("sections");
    if (!parsed.ok() || parsed.tokens.empty() || list == sections.end() || !list->is_array()) {
        return preview;
    }
    const content::LevelToken first = parsed.tokens.front();
    // The token's section number indexes the list directly, so it has to be checked at both ends
    // before use.
    if (first.section < 0 || static_cast<size_t>(first.section) >= list->size()) {
        return preview;
    }
    const nlohmann::json& section = (*list)[static_cast<size_t>(first.section)];
    preview.sectionName = section.value("name", std::string());
    RouteWalk walk;
    // Pieces are laid in file order, each from where the last one ended. A piece with none of the
    // three keys, or with a value of the wrong type under its key, adds nothing.
    for (const auto& piece : section.value("route", nlohmann::json::array())) {
        if (piece.contains("straight") && piece["straight"].is_number()) {
            walk.Run(piece["straight"].get<float>(), 0.0f, 0.0f);
        } else if (piece.contains("arc") && piece["arc"].is_number()) {
            walk.Run(piece["arc"].get<float>(), piece.value("radius", 0.0f), 0.0f);
        } else if (piece.contains("switch") && piece["switch"].is_object()) {
            // A switch the line leaves by its S-curve puts the line beside the old one; one
            // taken straight through leaves it where it was.
            const nlohmann::json& sw = piece["switch"];
            // The clamps keep the square root below real and finite: the offset loses its sign, as
            // the side comes from "direction", and the radius is at least 1.
            const float offset = std::clamp(std::abs(sw.value("offset", 4.5f)), 0.0f, 100.0f);
            const float radius = std::clamp(sw.value("radius", 320.0f), 1.0f, 100000.0f);
            // Two equal opposite arcs of radius R that move a line sideways by d take about 2 *
            // sqrt(d * R) of track. The defaults, 4.5 and 320, give about 76 m, which Run cuts
            // into 16 steps of some 0.28 m sideways each.
            const float length = 2.0f * std::sqrt(offset * radius);
            const bool through = sw.value("take", std::string()) == "through";
            const float side = sw.value("direction", std::string("Left")) == "Left" ? -1.0f : 1.0f;
            walk.Run(length, 0.0f, through ? 0.0f : side * offset);
        }
    }
    if (walk.points.size() < 2) {
        return preview;
    }
    // The bounds can start at 0 because the walk itself starts at the origin.
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    for (const glm::vec2 p : walk.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // At least 1, since both the scale and the placing divide by it; a route that gains no
    // distance forward would otherwise divide by zero.
    const float length = std::max(1.0f, maxY - minY);
    const float across = maxX - minX;
    // Real bends of a few degrees would draw as a flat line; across is exaggerated up to eight
    // times, never past the box.
    const float scale = across > 0.0f ? std::min(0.8f / across, 8.0f / length) : 0.0f;
    const float mid = (minX + maxX) * 0.5f;
    // Turns metres into box units, with forward running left to right and a bend to the right
    // going down. For a route 1000 long and 50 across, the scale is the smaller of 0.8 / 50 =
    // 0.016 and 8 / 1000 = 0.008, so the bend fills 0.4 of the height. A dead straight route has
    // scale 0 and lies on the middle line.
    auto place = [&](glm::vec2 p) {
        return glm::vec2((p.y - minY) / length, 0.5f - (p.x - mid) * scale);
    };
    for (const glm::vec2 p : walk.points) {
        preview.track.push_back(place(p));
    }
    // A mark goes at the middle of the platform: a station at 100 with length 200 is looked up at
    // 200 m.
    if (first.station) {
        for (const auto& station : section.value("stations", nlohmann::json::array())) {
            const float at = station.value("at", 0.0f) + station.value("length", 0.0f) * 0.5f;
            preview.stations.push_back(place(walk.At(at)));
        }
    }
    return preview;
}

// Uses the level last tapped, not the one chosen to play, so LevelTap has to store LvlNum before
// it shows the panel.
void LevelPopUp::OnEnable() {
    ShowPreview(levelselectionNew::mee().LvlNum);
}

// Redraws the picture from a fixed set of named dots and marks, so going from level to level moves
// existing objects instead of piling up new ones.
void LevelPopUp::ShowPreview(int index) {
    if (index < 0 || static_cast<size_t>(index) >= LevelSprites.size() || !lvlImage) {
        return;
    }
    const LevelPreview& preview = LevelSprites[static_cast<size_t>(index)];
    if (preview.track.empty()) {
        return;
    }
    engine::Engine& e = gameObject().engine();
    engine::GameObject* frame = lvlImage.get();
    const engine::Rect box = engine::UiRectOf(*frame);
    const glm::vec2 pad{18.0f, 14.0f};
    // Finds the child by name and creates it only when it is missing. The corner radius is set
    // just at creation, which works because each name is always used with the same size; colour,
    // size and visibility are set on each call.
    auto dot = [&](const std::string& name, glm::vec2 size, glm::vec4 colour) {
        engine::GameObject* o = nullptr;
        for (engine::Transform* child : frame->transform().children()) {
            if (child->gameObject().name == name) {
                o = &child->gameObject();
            }
        }
        if (!o) {
            o = e.CreateObject(name, &frame->transform());
            o->AddComponent<engine::RectTransform>();
            auto* image = o->AddComponent<engine::Image>();
            image->raycastTarget = false;
            image->cornerRadius = std::min(size.x, size.y) * 0.5f;
        }
        o->GetComponent<engine::Image>()->color = colour;
        o->GetComponent<engine::RectTransform>()->sizeDelta = size;
        o->SetActive(true);
        return o;
    };
    // Anchors to the box's lower left corner and keeps the padding free on all sides. In a box of
    // 420 by 110 the point (0.5, 0.5) lands at 18 + 0.5 * 384 = 210 and 14 + 0.5 * 82 = 55, the
    // exact middle.
    auto put = [&](engine::GameObject* o, glm::vec2 unit) {
        auto* rect = o->GetComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = pad + unit * (glm::vec2(box.width, box.height) - pad * 2.0f);
    };
    const size_t n = preview.track.size();
    for (int i = 0; i < kTrackDots; ++i) {
        // Spreads the dots evenly over the point list, with the first on point 0 and the last on
        // point n - 1. Multiplying before dividing matters in whole numbers, and kTrackDots has to
        // be more than 1.
        const size_t at = static_cast<size_t>(i) * (n - 1) / static_cast<size_t>(kTrackDots - 1);
        put(dot("Dot" + std::to_string(i), {9.0f, 9.0f}, {0.85f, 0.88f, 0.92f, 1.0f}), preview.track[at]);
    }
    // Marks left over from a level with more stations are hidden, not deleted, so they can be used
    // again. Stations beyond kStationMarks get no mark.
    for (int i = 0; i < kStationMarks; ++i) {
        const std::string name = "Stop" + std::to_string(i);
        if (static_cast<size_t>(i) < preview.stations.size()) {
            put(dot(name, {34.0f, 16.0f}, menu_colours::kGold), preview.stations[static_cast<size_t>(i)]);
        } else if (engine::Transform* old = frame->transform().Find(name)) {
            old->gameObject().SetActive(false);
        }
    }
    SetText(sectionName, preview.sectionName);
}

// The page ----------------------------------------------------------------------------------------

engine::Ref<LevelSelectionPage> LevelSelectionPage::_instance;

LevelSelectionPage* LevelSelectionPage::Instance() {
    return engine::FindInstance(_instance);
}

void LevelSelectionPage::Awake() {
    _instance = this;
}

// Brings the two saved counters into line before anything reads them: the number of open levels is
// copied from the total unlocked and is at least 1. CheckLevelLocks must come after this, since it
// takes its limit from that number.
void LevelSelectionPage::Start() {
    if (!prefs::HasKey(keys::UnloackedLevelsCount)) {
        prefs::Set(keys::UnloackedLevelsCount, 1);
        // A first visit of the page after levels were already won (a level started straight
        // from the command line, a skip) keeps the progress they saved.
        if (!prefs::HasKey(keys::TotalLevelsToUnlock)) {
            prefs::Set(keys::TotalLevelsToUnlock, 1);
        }
    }
    GlobalVariables::iNextLevelToUnlock = prefs::Get(keys::TotalLevelsToUnlock);
    prefs::Set(keys::UnloackedLevelsCount, prefs::Get(keys::TotalLevelsToUnlock));
    if (prefs::Get(keys::UnloackedLevelsCount) <= 1) {
        prefs::Set(keys::UnloackedLevelsCount, 1);
    }
    CheckLevelLocks();
    TotalCoinInfo();
    if (AchievementsHandler* platform = AchievementsHandler::Instance()) {
        for (int tag : {0, 1, 2, 3, 4, 5, 8, 9, 7}) {
            platform->CheckForAchievements(static_cast<eACHIEVEMENTSTAG>(tag));
        }
    }
    // Comes after CheckLevelLocks because LevelTap decides by the lock badges. The exchange clears
    // the request, so the same level does not open again on a later visit.
    if (GlobalVariables::iLevelToShow > 0) {
        const int level = std::exchange(GlobalVariables::iLevelToShow, 0);
        LevelTap(level);
    }
}

void LevelSelectionPage::OnEnable() {
    AdManager::RunActions(PageType::LvlSelection, levelselectionNew::mee().OpenLevelNumber(), 0);
    TotalCoinInfo();
}

void LevelSelectionPage::Update() {
    // The focus starts on play when the panel is open, else on the level the run would play.
    const bool open = !levelInfo.empty() && levelInfo[0] && levelInfo[0]->activeSelf();
    focus.primary = open ? "play" : "Level" + std::to_string(levelselectionNew::mee().OpenLevelNUm + 1);
    // Cheap enough for each frame, as LayOut returns early unless something changed. It runs
    // before the keys are handled, so they meet the current layout.
    LayOut();
    focus.HandleKeys(gameObject().engine());
}

void LevelSelectionPage::TotalCoinInfo() {
    SetText(_totalCoins, std::to_string(progress::Balance()));
}

// Relies on the child positions that BuildLevelButton sets up: 0 is the face, 2 to 4 are the stars
// and 5 is the lock. With 3 levels unlocked, buttons 1 to 3 show their face and button 4 onward
// shows its lock.
void LevelSelectionPage::CheckLevelLocks() {
    for (size_t k = 0; k < AllLevels.size(); ++k) {
        engine::Image* button = AllLevels[k].get();
        if (!button) {
            continue;
        }
        const int n = static_cast<int>(k) + 1;
        const int unlocked = prefs::Get(keys::UnloackedLevelsCount);
        engine::GameObject& o = button->gameObject();
        if (n > unlocked) {
            SetShown(ChildAt(&o, 0), false);
            SetShown(ChildAt(&o, 5), true);
            // A locked button takes the colour of the panel it sits on, so only its lock stands out.
            const engine::Transform* parent = o.transform().parent();
            const engine::Transform* grand = parent ? parent->parent() : nullptr;
            if (auto* back = grand ? grand->gameObject().GetComponent<engine::Image>() : nullptr) {
                button->color = back->color;
            }
        } else {
            SetShown(ChildAt(&o, 0), true);
            SetShown(ChildAt(&o, 5), false);
            const int stars = prefs::GetInt(keys::StarsGainedInEachLevel(n));
            // A saved value outside 1 to 3 shows no stars at all. Star s is child s + 1, so a
            // result of 2 lights children 2 and 3 and hides child 4.
            const bool known = stars >= 1 && stars <= 3;
            for (int s = 1; s <= 3; ++s) {
                SetShown(ChildAt(&o, static_cast<size_t>(s) + 1), known && s <= stars);
            }
            button->color.a = 1.0f;
        }
    }
}

// Reads the badge on the button rather than the saved progress, so it is right only after
// CheckLevelLocks has run; the badges are built hidden, which reads as unlocked. An index without
// a button counts as locked.
bool LevelSelectionPage::Locked(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= AllLevels.size() ||
        !AllLevels[static_cast<size_t>(index)]) {
        return true;
    }
    const engine::GameObject* badge = ChildAt(&AllLevels[static_cast<size_t>(index)]->gameObject(), 5);
    return badge && badge->activeSelf();
}

void LevelSelectionPage::OnClickComplete(const std::string& _click) {
    if (_click == "play") {
        // The globals and the level mode are set before the load is requested, so they are in
        // place by the time the next scene starts.
        GlobalVariables::loadScene = "Game_levels";
        GlobalVariables::isMultiPlayerMode = false;
        if (setLevelMode) {
            setLevelMode(true);
        }
        RequestToLoadNextScene(kSceneDelay);
    } else if (_click == "TEX_COINS_PLUS" || _click == "TEX_COINS") {
        if (requestPage) {
            requestPage(menu::Store);
        }
    } else if (_click == "BTN_BACK") {
        if (requestPage) {
            requestPage(menu::ModeSelection);
        }
    } else if (_click == "BTN_Gift") {
        if (requestPage) {
            requestPage(menu::Gift);
        }
    } else if (_click == "CloseBtn") {
        if (!levelInfo.empty()) {
            SetShown(levelInfo[0].get(), false);
        }
    } else if (_click.rfind("Level", 0) == 0 && _click.size() > 5) {
        // The text after the prefix must be all digits, which keeps out names such as "LevelInfo".
        // At most 6 digits, 999999 at the largest, keeps std::stoi within int; "Level12" taps
        // level 12.
        const std::string digits = _click.substr(5);
        if (digits.size() <= 6 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            LevelTap(std::stoi(digits));
        }
    }
}

// Takes the level number from 1, as the buttons show it, and ignores a number without a button.
// The tapped button grows even when it is locked, but only an unlocked one becomes the chosen
// level.
void LevelSelectionPage::LevelTap(int n) {
    levelselectionNew& page = levelselectionNew::mee();
    const int index = n - 1;
    if (index < 0 || static_cast<size_t>(index) >= AllLevels.size()) {
        return;
    }
    // Stored before the panel is shown, because LevelPopUp::OnEnable reads it to pick the picture.
    page.LvlNum = index;
    for (size_t k = 0; k < AllLevels.size(); ++k) {
        if (AllLevels[k]) {
            AllLevels[k]->gameObject().transform().localScale =
                glm::vec3(static_cast<int>(k) == index ? 1.0f : 0.8f);
        }
    }
    engine::GameObject* panel = levelInfo.empty() ? nullptr : levelInfo[0].get();
    // A locked level closes the panel, sends the list to its resting marker and leaves the chosen
    // level and iCurrentLevel as they were.
    if (Locked(index)) {
        SetShown(panel, false);
        Slide(1);
        AdManager::ShowToast(kLockedToast);
        return;
    }
    // Must come before the texts below, since it computes the mi_XP values they show.
    page.ChooseLevel(index);
    SetShown(panel, true);
    const CampaignLevel& level = page.levels[static_cast<size_t>(
        std::min<size_t>(static_cast<size_t>(index), page.levels.size() - 1))];
    // The numbers are child positions in the details panel, fixed by the order of creation in
    // BuildLevelDetails and BuildStarTargets. A child inserted before the title there would send
    // these texts to the wrong labels.
    SetChildText(panel, 2, std::to_string(page.mi_XP1));
    SetChildText(panel, 3, std::to_string(page.mi_XP2));
    SetChildText(panel, 4, std::to_string(page.mi_XP3));
    SetChildText(panel, 5, std::to_string(level.stops));
    SetChildText(panel, 7, "LEVEL  " + std::to_string(n));
    SetChildText(panel, 6, levelselectionNew::FormatTime(page.TimeFor(index)));
    // The panel may be open already, so the preview is drawn here too, not only when it opens.
    if (popUp) {
        popUp->ShowPreview(index);
    }
    GlobalVariables::iCurrentLevel = n;
    Slide(2);
}

// Marker 1 is the list's resting place and 2 its place beside the open panel, as stored in
// levelInfo. Only the height is animated; a missing marker or list makes this do nothing.
void LevelSelectionPage::Slide(int marker) {
    if (static_cast<size_t>(marker) >= levelInfo.size() || !levelInfo[static_cast<size_t>(marker)] ||
        !scrollRect) {
        return;
    }
    const auto* rect = levelInfo[static_cast<size_t>(marker)]->GetComponent<engine::RectTransform>();
    if (rect) {
        engine::Tween::moveRectY(&scrollRect->gameObject(), rect->Active().anchoredPosition.y, kSlideTime);
    }
}

void LevelSelectionPage::RequestToLoadNextScene(float lTime) {
    StartRoutine(LoadTrainPageAfter(lTime, gameObject().engine(), requestScene));
}

// The layout --------------------------------------------------------------------------------------

namespace {

// The widest grid; LayOut goes down to fewer columns when the window has less room.
constexpr int kColumns = 5;
constexpr glm::vec2 kButton{128.0f, 140.0f};
constexpr float kGap = 20.0f;
constexpr float kListPad = 16.0f;

engine::Image* Star(UiBuilder& ui, engine::GameObject* parent, const std::string& name, float x, float y,
                    float size, glm::vec4 colour) {
    engine::GameObject* o = ui.Panel(parent, name, {{0.5f, 0.5f}, {x, y}, {size, size}}, colour);
    auto* image = o->GetComponent<engine::Image>();
    image->sprite = "star";
    image->raycastTarget = false;
    return image;
}

/// A padlock drawn from rounded shapes: shackle, the gap inside it, the body and a keyhole.
void Lock(UiBuilder& ui, engine::GameObject* parent, glm::vec2 at, glm::vec4 back) {
    using namespace menu_colours;
    auto flat = [](engine::GameObject* o) {
        o->GetComponent<engine::Image>()->raycastTarget = false;
    };
    flat(ui.Panel(parent, "Shackle", {{0.5f, 0.5f}, at + glm::vec2(0, 14), {30, 34}}, kDim, 14.0f));
    // Painted in the colour of the background over the shackle, which leaves a bow with arms 7
    // wide: (30 - 16) / 2. The body then covers the open lower ends.
    flat(ui.Panel(parent, "ShackleGap", {{0.5f, 0.5f}, at + glm::vec2(0, 12), {16, 26}}, back, 8.0f));
    flat(ui.Panel(parent, "Body", {{0.5f, 0.5f}, at + glm::vec2(0, -6), {44, 32}}, kGold, 6.0f));
    flat(ui.Panel(parent, "Keyhole", {{0.5f, 0.5f}, at + glm::vec2(0, -6), {8, 14}}, kPanel, 4.0f));
}

} // namespace

namespace {

using OnClick = std::function<void(const std::string&)>;

/// The tallest the list's viewport gets; more rows scroll.
constexpr float kListMaxHeight = 344.0f;
/// Where the list's middle sits when it is as tall as it gets: its top just under the title row.
constexpr float kListTopMiddle = 246.0f;
/// The details panel's first star-target row, from the panel's top.
constexpr float kTargetRowTop = -218.0f;
// Puts the rows at -218, -252 and -286; with a height of 32 the last one ends at -318, just above
// the stops and time row at -330.
constexpr float kTargetRowStep = 34.0f;

/// Where the level list sits on the page.
struct LevelListFrame {
    // The middle of the list measured from the middle of the page, upward positive.
    float y = 0.0f;
    glm::vec2 size{0.0f};
    engine::GameObject* content = nullptr;
};

/// The list: a viewport over the buttons, five to a row.
LevelListFrame BuildLevelList(UiBuilder& ui, engine::GameObject* parent, LevelSelectionPage& page,
                              size_t count) {
    using namespace menu_colours;
    // Rounds up, so 12 levels in 5 columns take (12 + 4) / 5 = 3 rows.
    const int rows = static_cast<int>((count + kColumns - 1) / kColumns);
    const float listWidth = kListPad * 2.0f + kColumns * kButton.x + (kColumns - 1) * kGap;
    const float contentHeight = kListPad * 2.0f + static_cast<float>(rows) * kButton.y +
                                static_cast<float>(std::max(0, rows - 1)) * kGap;
    LevelListFrame frame;
    // Two rows need 32 + 280 + 20 = 332 and fit whole; three need 492, so the viewport stops at
    // 344 and the rest scrolls. The middle below follows from the height, which keeps the top edge
    // at 246 for any number of rows.
    frame.size = {listWidth, std::min(contentHeight, kListMaxHeight)};
    frame.y = kListTopMiddle - frame.size.y * 0.5f;
    engine::GameObject* list =
        ui.Panel(parent, "LevelList", {{0.0f, 0.5f}, {20, frame.y}, frame.size}, kPanel, 16.0f);
    page.scrollRect = list->AddComponent<engine::ScrollView>();
    frame.content = parent->engine().CreateObject("LevelListContent", &list->transform());
    auto* contentRect = frame.content->AddComponent<engine::RectTransform>();
    // Anchored along the viewport's top edge with the pivot at the top, so the content takes the
    // full width (its width delta is 0) and extra rows extend downward.
    contentRect->anchorMin = {0.0f, 1.0f};
    contentRect->anchorMax = {1.0f, 1.0f};
    contentRect->pivot = {0.5f, 1.0f};
    contentRect->sizeDelta = {0.0f, contentHeight};
    page.scrollRect->content = contentRect;
    return frame;
}

/// Level `k`'s button in the list. Children by position: 0 face (with the empty star outlines),
/// 1 number, 2-4 stars, 5 lock.
void BuildLevelButton(UiBuilder& ui, engine::GameObject* content, LevelSelectionPage& page, size_t k,
                      const OnClick& onClick) {
    using namespace menu_colours;
    const int n = static_cast<int>(k) + 1;
    // Button 8 has k = 7, which is column 2 of row 1: x = 16 + 2 * 148 = 312 and y = -16 - 160 =
    // -176, its upper left corner.
    const float x = kListPad + static_cast<float>(k % kColumns) * (kButton.x + kGap);
    const float y = -kListPad - static_cast<float>(k / kColumns) * (kButton.y + kGap);
    const std::string name = "Level" + std::to_string(n);
    engine::Button* button =
        ui.Button(content, name, {{0.0f, 1.0f}, {x, y}, kButton}, name, onClick, "", "", kSlate);
    engine::GameObject* b = &button->gameObject();
    auto* image = b->GetComponent<engine::Image>();
    image->cornerRadius = 16.0f;
    // From here on the order of creation decides the child positions that CheckLevelLocks and
    // Locked look up, so a new child belongs after the lock badge.
    engine::GameObject* face = ui.Panel(b, name + "Face", {{0.5f, 0.5f}, {0, 0}, kButton}, kGreen, 16.0f);
    face->GetComponent<engine::Image>()->raycastTarget = false;
    for (int s = 0; s < 3; ++s) {
        Star(ui, face, name + "Empty" + std::to_string(s), -38.0f + 38.0f * static_cast<float>(s), -36.0f,
             34.0f, {0.05f, 0.18f, 0.08f, 0.9f});
    }
    ui.Label(b, name + "Number", {{0.5f, 0.5f}, {0, 24}, {kButton.x, 56}}, std::to_string(n), 44.0f);
    // These lie exactly over the empty outlines on the face, at -38, 0 and 38, so a star that
    // stays hidden leaves its outline visible.
    for (int s = 0; s < 3; ++s) {
        Star(ui, b, name + "Star" + std::to_string(s + 1), -38.0f + 38.0f * static_cast<float>(s), -36.0f,
             34.0f, kGold)
            ->gameObject()
            .SetActive(false);
    }
    // A fully transparent holder: it groups the padlock's four shapes so that switching one object
    // shows or hides them all.
    engine::GameObject* badge =
        ui.Panel(b, name + "Lock", {{0.5f, 0.5f}, {0, -34}, {kButton.x, 56}}, glm::vec4(0.0f));
    badge->GetComponent<engine::Image>()->raycastTarget = false;
    Lock(ui, badge, {0, 0}, kPanel);
    badge->SetActive(false);
    // Level n has to end up at index n - 1, so the buttons must be built in level order.
    page.AllLevels.emplace_back(image);
    // A tap scales the buttons about their middles, so the grid keeps its rhythm.
    auto* rect = b->GetComponent<engine::RectTransform>();
    // Moving the pivot to the middle needs a shift of half a button to keep it in place: (312,
    // -176) becomes (376, -246). LayOut computes the same middles when it rearranges the grid.
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition += glm::vec2(kButton.x, -kButton.y) * 0.5f;
}

/// The details panel's star targets: the value of each, then its stars and unit.
void BuildStarTargets(UiBuilder& ui, engine::GameObject* panel) {
    using namespace menu_colours;
    // The three values are made first so that they become children 2 to 4, followed by stops, time
    // and title as 5 to 7. The star icons and units wait for a second loop, because LevelTap would
    // miss its labels if they came in between.
    for (int s = 0; s < 3; ++s) {
        engine::Text* value =
            ui.Label(panel, "TEX_XP" + std::to_string(s + 1),
                     {{1.0f, 1.0f}, {-84, kTargetRowTop - kTargetRowStep * static_cast<float>(s)}, {160, 32}},
                     "0", 26.0f);
        value->alignment = engine::TextAnchor::MiddleRight;
    }
    engine::Text* stops = ui.Label(panel, "TEX_STOPS", {{0.0f, 1.0f}, {120, -330}, {60, 34}}, "0", 26.0f);
    stops->alignment = engine::TextAnchor::MiddleLeft;
    engine::Text* time = ui.Label(panel, "TEX_TIME", {{1.0f, 1.0f}, {-24, -330}, {100, 34}}, "00:00", 26.0f);
    time->alignment = engine::TextAnchor::MiddleRight;
    ui.Label(panel, "TEX_LEVEL_TITLE", {{0.5f, 1.0f}, {0, -18}, {340, 44}}, "LEVEL  1", 36.0f, kGold);
    for (int s = 0; s < 3; ++s) {
        const float y = kTargetRowTop - kTargetRowStep * static_cast<float>(s) - 16.0f;
        // Row s gets s + 1 stars, so the last row has three, at x = 24, 54 and 84.
        for (int i = 0; i <= s; ++i) {
            engine::GameObject* o =
                ui.Panel(panel, "IMG_XP_STAR" + std::to_string(s) + std::to_string(i),
                         {{0.0f, 1.0f}, {24.0f + 30.0f * static_cast<float>(i), y + 14.0f}, {28, 28}}, kGold);
            o->GetComponent<engine::Image>()->sprite = "star";
            o->GetComponent<engine::Image>()->raycastTarget = false;
        }
        ui.Label(panel, "TEX_XP_UNIT" + std::to_string(s), {{1.0f, 1.0f}, {-24, y + 16.0f}, {56, 32}}, "XP",
                 18.0f, kDim)
            ->alignment = engine::TextAnchor::MiddleRight;
    }
}

/// The details panel, closed. Children by position: 0 preview, 1 section name, 2-4 star
/// targets, 5 stops, 6 time limit, 7 title; then the captions, play and close.
engine::GameObject* BuildLevelDetails(UiBuilder& ui, engine::GameObject* parent, LevelSelectionPage& page,
                                      const levelselectionNew& data, const OnClick& onClick) {
    using namespace menu_colours;
    engine::GameObject* panel =
        ui.Panel(parent, "LevelInfo", {{1.0f, 0.5f}, {-20, 8}, {468, 476}}, kPanel, 16.0f);
    engine::GameObject* preview = ui.Panel(panel, "IMG_PREVIEW", {{0.5f, 1.0f}, {0, -70}, {420, 110}},
                                           {0.07f, 0.09f, 0.13f, 1.0f}, 12.0f);
    preview->GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text* section =
        ui.Label(panel, "TEX_SECTION", {{0.5f, 1.0f}, {0, -186}, {420, 24}}, "", 18.0f, kDim);
    BuildStarTargets(ui, panel);
    ui.Label(panel, "TEX_STOPS_CAPTION", {{0.0f, 1.0f}, {24, -330}, {96, 34}}, "Stops", 24.0f, kDim)
        ->alignment = engine::TextAnchor::MiddleLeft;
    ui.Label(panel, "TEX_TIME_CAPTION", {{1.0f, 1.0f}, {-134, -330}, {150, 34}}, "Time limit", 22.0f, kDim)
        ->alignment = engine::TextAnchor::MiddleRight;
    ui.Button(panel, "play", {{0.5f, 0.0f}, {0, 20}, {420, 88}}, "play", onClick, "", "PLAY", kGreen);
    ui.Button(panel, "CloseBtn", {{1.0f, 1.0f}, {-8, -8}, {56, 56}}, "CloseBtn", onClick, "", "X", kSlate);

    auto* popUp = panel->AddComponent<LevelPopUp>();
    popUp->lvlImage = preview;
    popUp->sectionName = section;
    // The track builder's own checks, so a preview never meets a value the line itself would
    // refuse; a refused file gives no previews.
    const nlohmann::json sections =
        content::Load("sections.json", content::SectionRules(), &content::CheckSectionLengths).json;
    // Adds one entry per level even when no picture can be made, so that LevelSprites keeps the
    // same indices as the level list.
    for (const CampaignLevel& level : data.levels) {
        popUp->LevelSprites.push_back(LevelPopUp::PreviewFor(level.levelString, sections));
    }
    page.popUp = popUp;
    // Slot 0 is the panel, 1 the resting marker and 2 the open marker; LevelTap, Slide and LayOut
    // rely on these slots. The results of Find are used unchecked, so both markers must exist
    // before this function is called.
    page.levelInfo = {panel, &parent->transform().Find("LIST_REST")->gameObject(),
                      &parent->transform().Find("LIST_OPEN")->gameObject()};
    // The panel opens on a tap; until then the list has the page to itself.
    panel->SetActive(false);
    return panel;
}

/// The order the pad's focus walks: coins, the levels, then the panel's and the page's buttons.
void BuildLevelFocus(LevelSelectionPage& page, engine::GameObject* parent) {
    page.focus.order.push_back("TEX_COINS_PLUS");
    for (const auto& button : page.AllLevels) {
        // The names are the same strings that Update gives as the focus's primary target, such as
        // "Level3".
        page.focus.order.push_back(button->gameObject().name);
    }
    for (const char* name : {"CloseBtn", "play", "BTN_BACK", "BTN_Gift"}) {
        page.focus.order.push_back(name);
    }
    page.focus.ring = MakeFocusRing(parent->engine(), parent);
}

/// The details panel's size, and the rows above and below the page's middle: the title and coin
/// box over it, BACK and GIFT under it, each with its 20-unit gap.
constexpr glm::vec2 kDetails{468.0f, 476.0f};
constexpr float kTitleRow = 104.0f;
constexpr float kBottomRow = 128.0f;
/// The hint under the list, with its gap.
constexpr float kHintRow = 44.0f;

} // namespace

// Fits the panel and the list to the window: the panel sits below the list in a tall window and
// beside it in a wide one. It needs the list, its content and the panel, and does nothing until
// all three exist.
void LevelSelectionPage::LayOut() {
    engine::GameObject* panel = levelInfo.empty() ? nullptr : levelInfo[0].get();
    if (!scrollRect || !panel || !scrollRect->content) {
        return;
    }
    const engine::Rect screen = engine::UiScreen();
    const glm::vec2 shape{screen.width, screen.height};
    const bool open = panel->activeSelf();
    const bool reshaped = shape != laidOutShape_;
    if (!reshaped && open == laidOutOpen_) {
        return;
    }
    laidOutShape_ = shape;
    laidOutOpen_ = open;

    const bool portrait = screen.width < screen.height;
    // The title row, panel and bottom row together need 104 + 476 + 128 = 708 units. A wide window
    // lower than that has no room for the panel above GIFT, so the panel moves to the left of it.
    const bool shortWindow = !portrait && screen.height < kTitleRow + kDetails.y + kBottomRow;
    auto* panelRect = panel->GetComponent<engine::RectTransform>();
    float detailsLeft = screen.width;
    if (portrait) {
        panelRect->SetFixed({0.5f, 0.0f}, {0, kBottomRow}, kDetails);
    } else if (shortWindow) {
        // Clear of GIFT in the corner; the title row stays above it.
        panelRect->SetFixed({1.0f, 0.0f}, {-240, 20}, kDetails);
        detailsLeft = screen.width - 240.0f - kDetails.x;
    } else {
        panelRect->SetFixed({1.0f, 0.5f}, {-20, 8}, kDetails);
        detailsLeft = screen.width - 20.0f - kDetails.x;
    }

    // As many columns as the room beside the open panel (or the window) holds.
    const float room = (open && !portrait ? detailsLeft - 20.0f : screen.width - 20.0f) - 20.0f;
    // A window 1280 wide with the panel open puts detailsLeft at 792 and room at 752, and (752 -
    // 32 + 20) / 148 is exactly 5. The small addition stops a rounding error from turning such an
    // exact fit into 4. One column is kept however narrow the window is.
    const int columns = std::clamp(
        static_cast<int>(std::floor((room - kListPad * 2.0f + kGap) / (kButton.x + kGap) + 0.001f)), 1,
        kColumns);
    const int rows = (static_cast<int>(AllLevels.size()) + columns - 1) / columns;
    const float listWidth =
        kListPad * 2.0f + static_cast<float>(columns) * kButton.x + static_cast<float>(columns - 1) * kGap;
    const float contentHeight = kListPad * 2.0f + static_cast<float>(rows) * kButton.y +
                                static_cast<float>(std::max(0, rows - 1)) * kGap;
    for (size_t k = 0; k < AllLevels.size(); ++k) {
        auto* rect =
            AllLevels[k] ? AllLevels[k]->gameObject().GetComponent<engine::RectTransform>() : nullptr;
        if (rect) {
            const int col = static_cast<int>(k) % columns;
            const int row = static_cast<int>(k) / columns;
            rect->anchoredPosition = {
                kListPad + static_cast<float>(col) * (kButton.x + kGap) + kButton.x * 0.5f,
                -kListPad - static_cast<float>(row) * (kButton.y + kGap) - kButton.y * 0.5f};
        }
    }
    // The row count changes with the columns, so the scrolled height has to follow; otherwise the
    // last rows could not be reached, or empty space would remain below them.
    scrollRect->content->sizeDelta.y = contentHeight;

    // Under the title row; as tall as the rows, at most what the window leaves above the hint and
    // the bottom row (and, in a tall window, the panel under the list).
    const float top = portrait ? kTitleRow : std::max(kTitleRow, screen.height * 0.5f - kListTopMiddle);
    // In a window 720 high and wider than that, top is 360 - 246 = 114 and bottom is 720 - 128 -
    // 44 = 548. That leaves 434, more than the 344 the list may take, and its middle lands at 74,
    // as BuildLevelList placed it.
    const float bottom = screen.height - kBottomRow - kHintRow - (portrait ? kDetails.y + 20.0f : 0.0f);
    const float height = std::min({contentHeight, portrait ? bottom - top : kListMaxHeight, bottom - top});
    auto* listRect = scrollRect->gameObject().GetComponent<engine::RectTransform>();
    listRect->sizeDelta = {listWidth, height};
    const float y = screen.height * 0.5f - top - height * 0.5f;
    // When the panel merely opens or closes and the height stays the same, the position is left
    // alone, so a slide that has just started is not cut off.
    if (reshaped || height != laidOutHeight_) {
        // The resting and open heights are the list's own here; the slide between them keeps them.
        listRect->anchoredPosition.y = y;
        // Starts at 1 because slot 0 holds the panel, which was placed above.
        for (size_t marker = 1; marker < levelInfo.size(); ++marker) {
            if (auto* m =
                    levelInfo[marker] ? levelInfo[marker]->GetComponent<engine::RectTransform>() : nullptr) {
                m->anchoredPosition.y = y;
                m->sizeDelta = listRect->sizeDelta;
            }
        }
    }
    laidOutHeight_ = height;
    if (engine::Transform* hint = gameObject().transform().Find("TEX_HINT")) {
        if (auto* rect = hint->gameObject().GetComponent<engine::RectTransform>()) {
            // Keeps the hint 34 units under the list's lower edge, the same distance as when it
            // was built, with a minimum width for its text when the list has few columns.
            rect->anchoredPosition.y = y - height * 0.5f - 34.0f;
            rect->sizeDelta.x = std::max(listWidth, 480.0f);
        }
    }
}

LevelSelectionPage* BuildLevelSelectionPage(UiBuilder& ui, engine::GameObject* parent) {
    using namespace menu_colours;
    // Fetching the data here also loads the levels, so their number is known before any button is
    // made.
    levelselectionNew& data = levelselectionNew::mee();
    engine::Engine& e = parent->engine();

    auto* page = parent->AddComponent<LevelSelectionPage>();
    engine::Ref<LevelSelectionPage> ref(page);
    // The buttons keep a Ref rather than a plain pointer, and it is tested on each click, so a
    // click that arrives after the page is gone does nothing.
    const OnClick onClick = [ref](const std::string& command) {
        if (ref) {
            ref->OnClickComplete(command);
        }
    };

    BuildPageTitle(ui, parent, "SELECT LEVEL");
    page->_totalCoins = BuildCoinPanel(ui, parent, onClick);

    const LevelListFrame list = BuildLevelList(ui, parent, *page, data.levels.size());
    for (size_t k = 0; k < data.levels.size(); ++k) {
        BuildLevelButton(ui, list.content, *page, k, onClick);
    }
    ui.Label(parent, "TEX_HINT", {{0.0f, 0.5f}, {20, list.y - list.size.y * 0.5f - 34.0f}, {list.size.x, 30}},
             "Finish a level to unlock the next one", 24.0f, kDim);
    // The list's resting and open heights; both keep it beside the panel.
    for (const char* marker : {"LIST_REST", "LIST_OPEN"}) {
        // Both markers have to be made before BuildLevelDetails, which looks them up by name. They
        // start at the list's own place; LayOut later moves them along with it.
        engine::GameObject* o = e.CreateObject(marker, &parent->transform());
        o->AddComponent<engine::RectTransform>()->SetFixed({0.0f, 0.5f}, {20, list.y}, list.size);
    }
    BuildLevelDetails(ui, parent, *page, data, onClick);

    BuildBackButton(ui, parent, onClick);
    ui.Button(parent, "BTN_Gift", {{1.0f, 0.0f}, {-20, 20}, {200, 88}}, "BTN_Gift", onClick, "", "GIFT",
              kSlate);
    // Comes last because it reads the finished list of level buttons to set the order of the
    // focus.
    BuildLevelFocus(*page, parent);
    return page;
}

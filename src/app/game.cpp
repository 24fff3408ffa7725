#include "app/game.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <SDL.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/ad_configs_report.h"
#include "ads/ad_content.h"
#include "ads/ad_controller.h"
#include "ads/ad_manager.h"
#include "ads/ad_mob_ump_handler.h"
#include "ads/firebase_controller.h"
#include "ads/startup_keys.h"
#include "ads/update_pop_handler.h"
#include "ads/xml_reader.h"
#include "app/autopilot/autopilot.h"
#include "app/identity.h"
#include "app/menu_focus.h"
#include "app/player_controls.h"
#include "app/stop_signal.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/audio/audio_module.h"
#include "engine/core/clipboard.h"
#include "engine/core/link_opener.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/wall_clock.h"
#include "engine/input/input.h"
#include "engine/physics/physics_module.h"
#include "engine/tween/tween_module.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "engine/ui/ui_module.h"
#include "engine/web/web_client.h"
#include "frontend/game_sounds.h"
#include "frontend/levelselection_new.h"
#include "frontend/train_selection_handler.h"
#include "frontend/ui_handler.h"
#include "race/train_multi_player_manager.h"
#include "rewards/date_controller.h"
#include "rewards/reward_popups.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "scenes/ad_cards.h"
#include "scenes/promo_popups.h"
#include "scenes/scene_registry.h"
#include "scenes/screen_toast.h"
#include "state/game_manager.h"
#include "state/game_random.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "world/camera_smooth_follow.h"
#include "world/themes_manager.h"
#include "world/train_movement_script.h"
#include <cmath>

namespace app {

namespace {

/// Where built sounds are kept between starts: $XDG_CACHE_HOME/steelrail, else
/// ~/.cache/steelrail; none without a home.
std::filesystem::path SoundCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "steelrail";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".cache" / "steelrail";
    }
    return {};
}

constexpr int kScriptFinger = 70;

/// A finger's tap on the centre of `object`, as a player's would be.
void TapCentre(engine::Input& input, const engine::GameObject& object) {
    const glm::vec2 p = engine::UiRectOf(object).Center();
    // Both halves of the tap are queued at once and at the same point, so it counts as a tap and
    // not as a drag.
    input.QueueTouch(kScriptFinger, engine::TouchPhase::Began, p);
    input.QueueTouch(kScriptFinger, engine::TouchPhase::Ended, p);
}

/// Plays one scripted input through the same path a player's touches and keys take.
bool RunInputAction(engine::Engine& e, const ScriptAction& a) {
    auto* input = e.GetModule<engine::Input>();
    if (!input) {
        return false;
    }
    if (a.verb == "click") {
        bool reachable = false;
        engine::GameObject* target = ShownElement(e, a.args[0], reachable);
        const auto* touch = input->FindTouch(kScriptFinger);
        // The finger must be free: a new Began while it still holds something from a "down" action
        // would cut into that touch.
        if (target && reachable && !(touch && touch->live())) {
            TapCentre(*input, *target);
            return true;
        }
        // Says why not (missing, covered, finger busy) through the helper's own checks.
        return engine::ClickByName(e, target ? target->name : a.args[0], kScriptFinger);
    }
    if (a.verb == "down") {
        return engine::PressByName(e, a.args[0], kScriptFinger);
    }
    if (a.verb == "up") {
        return engine::ReleaseByName(e, a.args[0]);
    }
    if (a.verb == "slider") {
        // Uses the next finger number, so a slider can be moved while the script's first finger
        // holds a button.
        return engine::SetSliderByName(e, a.args[0], a.sliderValue, kScriptFinger + 1);
    }
    if (a.verb == "key") {
        const std::string key = a.args[0];
        // "tap" matches both this test and the one below, which queues the press and then the
        // release in that order.
        if (a.args[1] == "down" || a.args[1] == "tap") {
            input->QueueKey(key, true);
        }
        if (a.args[1] == "up" || a.args[1] == "tap") {
            input->QueueKey(key, false);
        }
        return true;
    }
    if (a.verb == "touch") {
        static const std::pair<const char*, engine::TouchPhase> kPhases[] = {
            {"began", engine::TouchPhase::Began},
            {"moved", engine::TouchPhase::Moved},
            {"stationary", engine::TouchPhase::Stationary},
            {"ended", engine::TouchPhase::Ended},
            {"cancelled", engine::TouchPhase::Canceled}};
        for (const auto& [name, phase] : kPhases) {
            if (a.args[2] == name) {
                input->QueueTouch(a.finger, phase, {a.touchX, a.touchY});
                return true;
            }
        }
        // An unknown phase name queues nothing, and the caller logs a warning.
        return false;
    }
    if (a.verb == "back") {
        input->QueueBack();
        return true;
    }
    return false;
}

} // namespace

Game::Game(Options options, ScriptParseResult script)
    : options_(std::move(options)), script_(std::move(script)) {
    engine::Platform::SetIdentity(GameIdentity());
    // The ad framework's record as delivered, before any scene reads it.
    AdContent::UseServer(options_.adsServer);
    AdManager::LoadConfiguration();
    store_ = engine::SettingsStore::Open(options_.dataDir);
    engine::SettingsStore::SetCurrent(store_.get());
    // A race fee still held belongs to a session that ended before its race started.
    progress::ReturnRaceFee();
    engine_ = std::make_unique<engine::Engine>();
    // Module order is frame order within each hook: input before the UI routes it, the ad
    // network's events before behaviours run, physics in the fixed step, tweens after updates.
    engine_->AddModule<engine::Input>();
    engine_->AddModule<engine::UiModule>(*engine_);
    engine::SimulatedAdNetwork& ads = engine_->AddModule<engine::SimulatedAdNetwork>();
    ads.fill = {options_.adFill[0], options_.adFill[1]};
    ads.latencySeconds = options_.adLatency;
    ads.videoSeconds = options_.adVideoSeconds;
    ads.rewardOutcome = options_.adVideoWatched ? engine::SimulatedAdNetwork::Outcome::Watched
                                                : engine::SimulatedAdNetwork::Outcome::Closed;
    ads.Seed(options_.seed.value_or(1u));
    static const char* kKindNames[] = {"interstitial", "rewarded", "banner", "app_open"};
    for (size_t k = 0; k < ads.served.size(); ++k) {
        ads.served[k] = std::find(options_.adKinds.begin(), options_.adKinds.end(), kKindNames[k]) !=
                        options_.adKinds.end();
    }
    engine_->AddModule<engine::PhysicsModule>();
    engine_->AddModule<engine::TweenModule>();
    engine_->AddModule<engine::LinkOpener>(options_.headless);
    // A headless run has no desktop clipboard: what it would have put there is only recorded.
    engine::Clipboard::Writer clipboard;
    if (!options_.headless) {
        clipboard = [](const std::string& text) {
            return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
        };
    }
    engine_->AddModule<engine::Clipboard>(std::move(clipboard));
    engine::Platform::quitRequested = false;
    // Headless runs have a web client too: their tests fetch from servers they start on loopback.
    engine_->AddModule<engine::WebClient>();
    engine_->AddModule<engine::Reachability>(options_.offline  ? engine::Reachability::Force::Offline
                                             : options_.online ? engine::Reachability::Force::Online
                                                               : engine::Reachability::Force::None);
    auto& audio = engine_->AddModule<engine::AudioModule>(options_.headless, options_.silent);
    audio.bank().SetCacheDirectory(SoundCacheDir());
    RegisterGameSounds(audio.bank());
    RegisterAllScenes(*engine_);
    wallStart_ = std::chrono::steady_clock::now();
}

Game::~Game() {
    // The engine goes first, while the store is still current, so objects being torn down can
    // still reach their settings. The shared pointer is then cleared before store_ itself is freed
    // as a member.
    engine_.reset();
    engine::SettingsStore::SetCurrent(nullptr);
}

void Game::Start() {
    if (options_.level) {
        GlobalVariables::iCurrentLevel = *options_.level;
    }
    if (options_.train) {
        GlobalVariables::i_CurrentTrainSelected = *options_.train;
    }
    if (options_.theme) {
        ThemesPathHandler::forcedTheme = *options_.theme;
    }
    if (options_.seed) {
        GameRandom::sceneSeed = *options_.seed;
    }
    std::string scene = options_.scene.empty() ? std::string(kDefaultScene) : options_.scene;
    if (!engine_->HasScene(scene)) {
        engine::Log("game")->error("there is no scene named '{}'; starting '{}'", scene, kDefaultScene);
        scene = kDefaultScene;
    }
    // The player's keyboard and, when asked for, the autopilot live across scene loads.
    engine::GameObject* controls = engine_->CreateObject("PlayerControls");
    controls->AddComponent<PlayerControls>();
    engine_->DontDestroyOnLoad(controls);
    AddScreenToast(*engine_);
    // A chosen start time runs on with the game's own time, so a headless run is reproducible.
    if (options_.now) {
        engine::WallClock::Pin(*options_.now, [e = engine_.get()] { return e->clock().unscaledTime; });
    } else {
        engine::WallClock::Unpin();
    }
    // The first start is dated as the game starts, whichever scene it opens.
    DateController::Instance();
    if (scene != kDefaultScene) {
        // A run that starts past the start-up scene is past the launch: no launch ad comes.
        AdManager::IsShowLaunchAppOpenAdFirstTime = false;
    }
    // Nobody is there to answer the consent question in a headless or self-driven run: it stays
    // unasked, so ads count as not personalised, and the autopilot meets the screens a script does.
    AddAdFramework(*engine_, options_.headless || options_.autopilot, !options_.headless, options_.consent);
    engine::GameObject* focus = engine_->CreateObject("MenuFocus");
    focus->AddComponent<MenuFocus>();
    engine_->DontDestroyOnLoad(focus);
    if (options_.autopilot) {
        engine::GameObject* bot = engine_->CreateObject("Autopilot");
        auto* autopilot = bot->AddComponent<Autopilot>();
        engine_->DontDestroyOnLoad(bot);
        AddReportSource([ref = engine::Ref<Autopilot>(autopilot)](nlohmann::json& j) {
            if (ref) {
                ref->Report(j);
            }
        });
    }
    engine_->LoadScene(scene);
}

void Game::Step(double dt) {
    const double frameTime = dt > 0.0 ? dt : 1.0 / options_.fps;
    RunScriptActions();
    engine_->Frame(static_cast<float>(frameTime));
    if (engine::Platform::quitRequested) {
        quit_ = true; // the game's own way out, as closing its window
    }
    // Writes that found the store busy are retried here, never waited for inside a frame.
    store_->Flush();
}

void Game::RunHeadless(const std::function<bool()>& stop) {
    // Simulated time advances by this fixed step and does not follow the wall clock, so the loop
    // runs as fast as the machine allows.
    const double frameTime = 1.0 / options_.fps;
    // A stop signal ends the run between frames, so the report and the store see a whole frame.
    while (!quit_ && !StopSignalled()) {
        if (options_.frames && frames() >= *options_.frames) {
            break;
        }
        // The half frame absorbs rounding in the summed time. For 1 s at 60 fps, 59 frames give
        // 0.983 + 0.008, which is still under 1, so a 60th runs; after it the sum is over 1 and
        // the loop ends. With both limits given, the one reached first counts.
        if (options_.seconds && engine_->clock().unscaledTime + frameTime * 0.5 > *options_.seconds) {
            break;
        }
        if (!options_.frames && !options_.seconds && !stop) {
            // Without a limit a headless run plays a few seconds, the short demo `make play` shows;
            // a race the autopilot drives plays on until it is decided.
            if (engine_->clock().unscaledTime >= 5.0 && !RaceStillOpen()) {
                break;
            }
        }
        if (stop && stop()) {
            break;
        }
        Step(frameTime);
    }
}

bool Game::RaceStillOpen() const {
    // Searching, the fly-by and the longest race fit well inside this; a race that never ends
    // still stops.
    constexpr double kLongestRace = 900.0;
    const TrainMultiPlayerManager* race = TrainMultiPlayerManager::Instance();
    if (!options_.autopilot || !race || engine_->clock().unscaledTime >= kLongestRace) {
        return false;
    }
    const GamePlayManager* gpm = GamePlayManager::Instance();
    // A null result name means undecided. A missing GamePlayManager counts as open too, since the
    // race may not have reached its run yet.
    return !gpm || !gpm->ResultName();
}

double Game::simSeconds() const {
    return engine_->clock().unscaledTime;
}
long long Game::frames() const {
    return engine_->clock().frameCount;
}

// Sources run in the order they were added, at the end of StateJson, so one that writes an
// existing key replaces its value.
void Game::AddReportSource(std::function<void(nlohmann::json&)> source) {
    reportSources_.push_back(std::move(source));
}

void Game::AdsReport(nlohmann::json& j) const {
    const auto* net = engine_->GetModule<engine::SimulatedAdNetwork>();
    if (!net) {
        return;
    }
    nlohmann::json ads;
    ads["interstitials_shown"] = net->shown(engine::AdKind::Interstitial);
    ads["reward_videos_shown"] = net->shown(engine::AdKind::Rewarded);
    ads["app_open_shown"] = net->shown(engine::AdKind::AppOpen);
    const int showing = net->showingNetwork();
    ads["showing"] = showing == 0 ? nlohmann::json(nullptr) : nlohmann::json(showing);
    const int banner = AdController::Instance().BannerShown();
    ads["banner"] = banner == 0 ? nlohmann::json(nullptr) : nlohmann::json(banner);
    static const char* kKinds[] = {"interstitial", "rewarded", "banner", "app_open"};
    nlohmann::json requests;
    for (int code = 1; code <= 2; ++code) {
        nlohmann::json byKind;
        for (int k = 0; k < engine::kAdKindCount; ++k) {
            byKind[kKinds[k]] = net->requests(code, static_cast<engine::AdKind>(k));
        }
        requests[std::to_string(code)] = byKind;
    }
    ads["requests"] = requests;
    ads["personalised_requests"] = net->personalisedRequests(1) + net->personalisedRequests(2);
    ads["consent"] = AdMobUMPHandler::State();
    j["ads"] = ads;
    const auto& sent = FirebaseController::SentThisRun();
    j["analytics"] = std::vector<std::string>(sent.begin(), sent.end());
    // The framework's overlays join the level's popups: they cover whatever is below.
    for (const std::string& overlay : ShownAdOverlays()) {
        if (!j.contains("popups")) {
            j["popups"] = nlohmann::json::array();
        }
        j["popups"].push_back(overlay);
    }
}

nlohmann::json Game::StateJson() const {
    static const char* kStateNames[] = {
        "InitialDelay", "GamePlay",  "LevelComplete", "LevelFailed", "Pause",           "Station", "Crash",
        "Instruction",  "ExitPopUp", "Share",         "Rate",        "searchMultiplay", "None"};
    const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    nlohmann::json j;
    j["scene"] = engine_->activeSceneName();
    const UIHandler* pages = engine_->activeSceneName() == "GameUI" ? UIHandler::Instance() : nullptr;
    j["page"] = pages ? nlohmann::json(pages->currentPage) : nlohmann::json(nullptr);
    j["time_scale"] = engine::Time::timeScale();
    j["frames"] = frames();
    j["sim_seconds"] = simSeconds();
    j["wall_seconds"] = wall;
    j["game_state"] = kStateNames[static_cast<int>(GlobalVariables::mGameState)];
    j["total_coins"] = progress::Balance();
    j["camera_mode"] = CameraModeName(GlobalVariables::mCameraMode);
    j["sound_on"] = !prefs::IsSet(keys::CheckForSounds);
    // The campaign level the next run plays (one-based), as the level page last chose it.
    j["level_selected"] = levelselectionNew::mee().OpenLevelNUm + 1;
    if (auto* links = engine_->GetModule<engine::LinkOpener>()) {
        j["links_opened"] = links->opened();
    }
    if (GamePlayManager* gpm = GamePlayManager::Instance()) {
        j["in_game_coins"] = gpm->InGameCoins;
        j["xp"] = gpm->mi_XPPoint;
        j["throttle"] = gpm->f_DiffInSpeed;
        j["brake"] = gpm->mb_IsBreak;
        j["popups"] = gpm->ShownPopups();
        if (const char* result = gpm->ResultName()) {
            j["result"] = result;
        } else {
            j["result"] = nullptr;
        }
        j["level"] = GlobalVariables::iCurrentLevel;
        j["stars"] = gpm->unlockedStars;
        j["xp_target"] = {gpm->requiredXP1, gpm->requiredXP2, gpm->requiredXP3};
        j["coins_awarded"] = gpm->coinsColledted;
        if (TrainMovementScript* train = gpm->_trainMovementScript.get()) {
            j["speed"] = static_cast<int>(train->m_fTrainSpeed);
            j["speed_limit"] = train->m_iSpeedLimiterValue;
            j["km"] = std::round(gpm->InGameDistance * 1000.0) / 1000.0;
        }
    }
    if (GameTimerHandler* timer = GameTimerHandler::Instance()) {
        const double left = std::max(0.0, static_cast<double>(timer->mf_LevelCompleteTimer));
        j["timer_seconds"] = std::round(left * 100.0) / 100.0;
    }
    if (const TrainMultiPlayerManager* race = TrainMultiPlayerManager::Instance()) {
        race->Report(j);
    }
    if (TrainSelectionHandler::Instance()) {
        j["train_shown"] = GlobalVariables::i_CurrentTrainSelected;
        nlohmann::json owned = nlohmann::json::array();
        for (size_t i = 0; i < GameManager::TRAINS.size(); ++i) {
            if (GameManager::TRAINS[i] == "1") {
                owned.push_back(i);
            }
        }
        j["trains_owned"] = owned;
    }
    if (const auto* web = engine_->GetModule<engine::WebClient>()) {
        j["web_requests"] = web->requested();
    }
    j["xml_loaded"] = XMLReader::Instance && XMLReader::Instance->IsXmlDataLoaded;
    j["session_count"] = prefs::Get(keys::SessionCount);
    j["ad_config"] = AdConfigsJson(AdManager::M_Ad_Configs);
    if (UpdatePopHandler::Instance && UpdatePopHandler::Instance->IsShown()) {
        if (!j.contains("popups")) {
            j["popups"] = nlohmann::json::array();
        }
        j["popups"].push_back("UpdatePopHandler");
    }
    RewardPopups::Report(j);
    PromoPopups::Report(j);
    AdsReport(j);
    for (const auto& source : reportSources_) {
        source(j);
    }
    return j;
}

// Runs all actions that are due, in script order, and stops at the first that is not, so several
// can fall into one frame. Times count from segmentStart_, which moves whenever an await is met:
// after one met at 7.2 s, an action marked 1.5 is due at 8.7 s.
void Game::RunScriptActions() {
    const double now = engine_->clock().unscaledTime;
    while (nextAction_ < script_.actions.size() && !quit_) {
        const ScriptAction& action = script_.actions[nextAction_];
        // The tiny tolerance keeps rounding in the summed clock from pushing an action one frame
        // later.
        if (action.seconds > now - segmentStart_ + 1e-9) {
            break;
        }
        if (action.verb == "await") {
            if (!AwaitMet(action, now)) {
                // An unmet await blocks everything after it and is looked at again next frame.
                break;
            }
            segmentStart_ = now;
            // Gives the next await a timeout of its own.
            awaitSince_.reset();
        } else {
            RunScriptAction(action);
        }
        ++nextAction_;
    }
}

bool Game::AwaitMet(const ScriptAction& action, double now) {
    bool reachable = false;
    engine::GameObject* shown = ShownElement(*engine_, action.args[0], reachable);
    if (shown && reachable && DrawnOnScreen(*shown)) {
        return true;
    }
    if (!awaitSince_) {
        awaitSince_ = now;
    }
    if (now - *awaitSince_ >= action.awaitTimeout - 1e-9) {
        scriptError_ = "script line " + std::to_string(action.line) + ": 'await " + action.args[0] +
                       "' timed out after " + nlohmann::json(action.awaitTimeout).dump() +
                       " s: nothing of that name or command was shown (scene '" + engine_->activeSceneName() +
                       "')";
        engine::Log("game")->error("{}", scriptError_);
        quit_ = true;
    }
    return false;
}

std::string Game::AwaitStillWaiting() {
    if (!awaitSince_ || !scriptError_.empty() || nextAction_ >= script_.actions.size()) {
        return {};
    }
    const ScriptAction& action = script_.actions[nextAction_];
    bool reachable = false;
    // Shown on the run's last frame: met, only never checked again.
    if (action.verb != "await" || (ShownElement(*engine_, action.args[0], reachable) && reachable)) {
        return {};
    }
    // Hundredths are plenty for a person; a window run's real frame times give long tails.
    const auto seconds = [](double s) {
        return std::round(s * 100.0) / 100.0;
    };
    const double now = simSeconds();
    return fmt::format("script line {}: 'await {}' was still waiting when the run ended at {:g} s (it waited "
                       "{:g} s of its {:g} s time-out; scene '{}')",
                       action.line, action.args[0], seconds(now), seconds(now - *awaitSince_),
                       action.awaitTimeout, engine_->activeSceneName());
}

void Game::RunScriptAction(const ScriptAction& action) {
    if (action.verb == "state") {
        // Printed before this step's frame, so it shows the state the previous frame left.
        // std::endl flushes, so a program reading the output gets the line at once.
        std::cout << StateJson().dump() << std::endl;
    } else if (action.verb == "quit") {
        // The current step still runs its frame; the loop ends before the next one.
        quit_ = true;
    } else if (!RunInputAction(*engine_, action)) {
        engine::Log("game")->warn("script line {}: '{} {}' found nothing to act on", action.line, action.verb,
                                  action.args.empty() ? std::string() : action.args[0]);
    }
}

} // namespace app

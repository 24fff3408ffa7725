#include "frontend/train_selection_handler.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "frontend/selection_train_script.h"
#include "frontend/sound_controller.h"
#include "frontend/train_selection_camera.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "ui_kit/text_util.h"

namespace {

constexpr int kShownLayer = 15;
constexpr int kOtherLayer = 8;
// The train page's wait between a click's sound and its action; the menu pages wait the page
// switcher's time instead.
constexpr float kClickDelay = 0.25f;

void Show(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (o) {
        o->SetActive(shown);
    }
}

/// What the lock says a locked train asks for: the videos still to watch, then the price.
std::string UnlockHint(int videosLeft, int price) {
    const std::string buy = "buy for " + std::to_string(price);
    if (videosLeft <= 0) {
        return "Locked: " + buy;
    }
    return "Watch " + std::to_string(videosLeft) + (videosLeft == 1 ? " video" : " videos") + ", then " + buy;
}

// Each child is visited because setting the layer on the root alone would leave the other parts of
// a train model on their old layer.
void SetLayerRecursively(engine::GameObject& o, int layer) {
    o.layer = layer;
    for (engine::Transform* child : o.transform().children()) {
        SetLayerRecursively(child->gameObject(), layer);
    }
}

} // namespace

engine::Ref<TrainSelectionHandler> TrainSelectionHandler::_instance;

TrainSelectionHandler* TrainSelectionHandler::Instance() {
    return engine::FindInstance(_instance);
}

void TrainSelectionHandler::ListenToGameManager() {
    // Once a process; the page is looked up at each notice, so one opened later is found too.
    static const bool subscribed = [] {
        // The callback captures no page, so it stays valid after a page is destroyed; with no page
        // open it does nothing.
        GameManager::listeners.trainsChanged.push_back([] {
            if (auto* page = Instance()) {
                page->ResetData();
            }
        });
        return true;
    }();
    (void)subscribed;
}

int TrainSelectionHandler::LastTrain() const {
    // Gives -1 for an empty list. The cast comes before the subtraction, as an unsigned size of 0
    // would wrap around.
    return static_cast<int>(_selectionTrainScrs.size()) - 1;
}

void TrainSelectionHandler::OnEnable() {
    _instance = this;
    focus.order = FocusOrder();
    // Play, buy and watch share one place; whichever is shown is the page's action.
    focus.primary = "BTN_PLAY";
    focus.otherPrimaries = {"BTN_BUY", "BTN_WATCH"};
    // Left and right step through the trains as the arrows do, wherever the focus is.
    focus.leftButton = "BTN_LEFT_ARROW";
    focus.rightButton = "BTN_RIGHT_ARROW";
    focus.alwaysShown = true;
    // A train pressed in the store is shown instead of the one last played, once.
    const int asked = std::exchange(GlobalVariables::iTrainToShow, -1);
    if (const int from = std::exchange(GlobalVariables::iTrainPageBackPage, -1); from >= 0) {
        backPage_ = from;
    }
    GlobalVariables::i_CurrentTrainSelected =
        std::clamp(asked >= 0 ? asked : prefs::Get(keys::SelectedTrain), 0, std::max(0, LastTrain()));
    GlobalVariables::mCurrentScene = eCURRENT_SCENE::TrainSelection;
    // Content may offer more trains than the stored list has places for.
    GameManager::EnsureTrainSlots(static_cast<int>(TrainCost.size()));
    TrainChange();
}

void TrainSelectionHandler::Start() {
    HideStorePage();
    focus.Refresh(gameObject().engine());
    AdManager::RunActions(PageType::Upgrade, levelselectionNew::mee().OpenLevelNumber(), 0);
}

void TrainSelectionHandler::Update() {
    SetText(_totalCoins, std::to_string(progress::Balance()));
    focus.HandleKeys(gameObject().engine());
}

void TrainSelectionHandler::TrainChange() {
    ResetData();
    mb_IsCameraRotationEnable = false;
    StartRoutine(SetCameraNextFrame(GlobalVariables::i_CurrentTrainSelected));
    // Cancelling restarts the delay on each step: steps at 0 s and 0.6 s allow dragging at 1.6 s,
    // not at 1 s while the camera is still moving to the second train.
    CancelInvoke("EnableDrag");
    Invoke(
        "EnableDrag", [this] { mb_IsCameraRotationEnable = true; }, 1.0f);
}

// The index is passed in by value, so the routine works on the train it was started for whatever
// the shared index becomes meanwhile.
engine::Routine TrainSelectionHandler::SetCameraNextFrame(int train) {
    co_await engine::NextFrame();
    mb_IsCameraRotationEnable = false;
    if (train < 0 || train > LastTrain()) {
        co_return;
    }
    const auto& shown = _selectionTrainScrs[static_cast<size_t>(train)];
    if (_cameraScr && shown) {
        _cameraScr->ChangeTrainCamera(shown->TrainFrontViewCameraPos.get(), shown->TrainEngineTarget.get());
    }
    // Arrow steps move by one, so the train just left is always a neighbour: going from 2 to 3
    // resets 2 and 4. At the ends the missing neighbour is skipped.
    for (int neighbour : {train - 1, train + 1}) {
        if (neighbour >= 0 && neighbour <= LastTrain()) {
            if (const auto& script = _selectionTrainScrs[static_cast<size_t>(neighbour)]) {
                script->ResetToOriginalPos();
            }
        }
    }
    SetTrainLayer(train, kShownLayer);
}

void TrainSelectionHandler::SetTrainLayer(int train, int layer) {
    // Callers rely on this check: the left arrow passes `i + 1`, which is past the end when there
    // is only one train.
    if (train < 0 || train > LastTrain()) {
        return;
    }
    if (const auto& script = _selectionTrainScrs[static_cast<size_t>(train)]) {
        SetLayerRecursively(script->gameObject(), layer);
    }
}

void TrainSelectionHandler::ResetData() {
    ++resetCount;
    const int i = GlobalVariables::i_CurrentTrainSelected;
    const size_t at = static_cast<size_t>(std::max(0, i));
    if (GameManager::Instance()) {
        SetText(_totalCoins, std::to_string(progress::Balance()));
    }
    isPlayBtnEnable = at < GameManager::TRAINS.size() && GameManager::TRAINS[at] == "1";

    // The lock comes back a moment later, so stepping between two locked trains blinks it.
    Show(TEX_LOCK, false);
    CancelInvoke("ShowLock");
    Invoke(
        "ShowLock", [this] { Show(TEX_LOCK, !isPlayBtnEnable); }, 0.1f);

    Show(BTN_PLAY, isPlayBtnEnable);
    if (isPlayBtnEnable) {
        Show(BTN_BUY, false);
        Show(BTN_WATCH, false);
    } else {
        const int watched = prefs::GetInt(keys::WatchVideo(i));
        const int needed = at < WatchVideoCount.size() ? WatchVideoCount[at] : 0;
        const bool videosLeft = watched < needed;
        Show(BTN_WATCH, videosLeft);
        Show(BTN_BUY, !videosLeft);
        if (videosLeft) {
            SetText(TxtWatchCount, std::to_string(watched) + "/" + std::to_string(needed));
        }
        SetText(TxtLock, UnlockHint(needed - watched, at < TrainCost.size() ? TrainCost[at] : 0));
    }
    if (at < TrainCost.size()) {
        SetText(_trainCost, std::to_string(TrainCost[at]));
    }
    if (at < Train_details.size()) {
        const TrainDetails& d = Train_details[at];
        SetText(TxtName, d.Name);
        SetText(TxtType, d.Type);
        SetText(TxtGauge, d.Gauge);
        SetText(TxtOutPut, d.OutPut);
        SetText(TxtTopSpeed, d.TopSpeed);
        SetText(TxtCars, d.Cars);
    }
    Show(BTN_LEFT_ARROW, i > 0);
    Show(BTN_RIGHT_ARROW, i < LastTrain());
    if (!focus.focused().empty()) {
        focus.Refresh(gameObject().engine());
    }
}

// The store is a popup: its canvas is there all along and enabling it shows it.
void TrainSelectionHandler::ShowStorePage() {
    if (auto* canvas = StorePage ? StorePage->GetComponent<engine::Canvas>() : nullptr) {
        canvas->SetEnabled(true);
    }
}

void TrainSelectionHandler::HideStorePage() {
    if (auto* canvas = StorePage ? StorePage->GetComponent<engine::Canvas>() : nullptr) {
        canvas->SetEnabled(false);
    }
}

void TrainSelectionHandler::OnClick(const std::string& _click) {
    StartRoutine(AfterMenuClick(kClickDelay, [this, _click] { OnClickComplete(_click); }));
}

void TrainSelectionHandler::OnClickComplete(const std::string& _click) {
    int& i = GlobalVariables::i_CurrentTrainSelected;
    const size_t at = static_cast<size_t>(std::max(0, i));
    if (_click == "BTN_PLAY") {
        prefs::Set(keys::SelectedTrain, i);
        if (backPage_ >= 0) {
            // Opened from the store no mode was chosen (what the last visit chose may be a race
            // whose fee went back): the train is kept and the mode page asks which run.
            menu::OpenOnArrival(menu::ModeSelection);
            RequestToLoadNextScene(0.0f, "GameUI", "GameUI");
            return;
        }
        RequestToLoadNextScene(0.0f, "LoadingPage", GlobalVariables::loadScene);
    } else if (_click == "BTN_BACK") {
        // Backing out of a race before it started gives its entry fee back.
        progress::ReturnRaceFee();
        menu::OpenOnArrival(backPage_ >= 0 ? static_cast<menu::Page>(backPage_)
                                           : GlobalVariables::ModeChoicePage(isLevelMode && isLevelMode()));
        RequestToLoadNextScene(0.0f, "GameUI", "GameUI");
    } else if (_click == "TEX_COINS_PLUS") {
        progress::ReturnRaceFee();
        menu::OpenOnArrival(menu::Store);
        RequestToLoadNextScene(0.0f, "GameUI", "GameUI");
    } else if (_click == "BTN_BUY") {
        // The manager refuses a train already owned, so a second click pays nothing.
        if (auto* manager = GameManager::Instance(); manager && at < TrainCost.size()) {
            manager->RequestToBuyTrain(TrainCost[at], i, GAME_STATE::TRAIN_SELECTION);
        }
    } else if (_click == "BTN_RIGHT_ARROW") {
        if (i < LastTrain()) {
            ++i;
        }
        TrainChange();
        if (i != 0) {
            SetTrainLayer(i - 1, kOtherLayer);
        }
    } else if (_click == "BTN_LEFT_ARROW") {
        if (i >= 1) {
            --i;
        }
        TrainChange();
        SetTrainLayer(i + 1, kOtherLayer);
    }
}

void TrainSelectionHandler::RequestToLoadNextScene(float lTime, const std::string& levelName,
                                                   const std::string& nextLevelLoad) {
    if (auto* manager = GameManager::Instance()) {
        manager->isCharaterAnimationEnable = true;
    }
    // Stored before the routine starts, so the loading scene finds its destination even with a
    // delay of 0.
    GlobalVariables::sSceneToBeLoaded = nextLevelLoad;
    StartRoutine(LoadAfter(lTime, levelName));
}

engine::Routine TrainSelectionHandler::LoadAfter(float seconds, std::string scene) {
    co_await engine::Wait(seconds);
    gameObject().engine().LoadScene(scene);
}

void TrainSelectionHandler::WatchVideoClicked() {
    if (auto* sound = SoundController::Instance()) {
        sound->OnButtonClick();
    }
    // The page may be gone by the time the video closes; the callback then does nothing.
    AdManager::ShowRewardVideoWithCallback([page = engine::Ref<TrainSelectionHandler>(this)](bool rewarded) {
        if (page) {
            page->OnVideoClosed(rewarded);
        }
    });
}

void TrainSelectionHandler::OnVideoClosed(bool rewarded) {
    if (!rewarded) {
        return;
    }
    const int i = GlobalVariables::i_CurrentTrainSelected;
    const size_t at = static_cast<size_t>(std::max(0, i));
    const int needed = at < WatchVideoCount.size() ? WatchVideoCount[at] : 0;
    const bool owned = at < GameManager::TRAINS.size() && GameManager::TRAINS[at] == "1";
    // A video that ends once the train is owned, or after the count was already reached (more
    // clicks than videos needed), neither counts nor buys again.
    const int before = prefs::GetInt(keys::WatchVideo(i));
    if (owned || before >= needed) {
        return;
    }
    const int watched = before + 1;
    prefs::SetInt(keys::WatchVideo(i), watched);
    SetText(TxtWatchCount, std::to_string(watched) + "/" + std::to_string(needed));
    if (watched < needed) {
        return;
    }
    auto* manager = GameManager::Instance();
    const int cost = at < TrainCost.size() ? TrainCost[at] : 0;
    if (manager && manager->RequestToBuyTrain(cost, i, GAME_STATE::TRAIN_SELECTION)) {
        Show(BTN_PLAY, true);
        Show(BTN_BUY, false);
        Show(BTN_WATCH, false);
        Invoke(
            "UnlockToast", [] { AdManager::ShowToast("Train is Unlocked"); }, 0.5f);
    }
}

// Keys and the game controller ----------------------------------------------------------------

const std::vector<std::string>& TrainSelectionHandler::FocusOrder() {
    static const std::vector<std::string> order{"BTN_BACK",       "TEX_COINS_PLUS",  "BTN_PAINT",
                                                "BTN_LEFT_ARROW", "BTN_RIGHT_ARROW", "BTN_WATCH",
                                                "BTN_BUY",        "BTN_PLAY"};
    return order;
}

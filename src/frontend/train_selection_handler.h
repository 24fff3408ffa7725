#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "frontend/menu_page_parts.h"
#include "state/prefs.h"

namespace engine {
class Text;
}
class SelectionTrainScript;
class TrainSelectionCamera;

/// The texts the train page shows for one train: its name, type, figures and price.
struct TrainDetails {
    std::string Name;
    std::string Type;
    std::string Gauge;
    std::string OutPut;
    /// The figures under the name besides the output; a train page without them leaves them out.
    std::string TopSpeed;
    std::string Cars;
};

/// The save keys the train page owns.
namespace keys {
inline constexpr prefs::IntKey SelectedTrain{"SelectedTrain", 0}; // the train last played
/// "WatchVideo_" followed by the train index: reward videos watched toward that train (int, 0).
inline std::string WatchVideo(int train) {
    return "WatchVideo_" + std::to_string(train);
}
} // namespace keys

/// The train selection page: steps through the trains, shows what each one is, and plays with
/// an owned train, buys one with coins or unlocks one with reward videos.
class TrainSelectionHandler : public engine::Behaviour {
public:
    static TrainSelectionHandler* Instance();
    /// Refreshes the open page whenever the game manager stores a newly owned train.
    static void ListenToGameManager();

    std::vector<TrainDetails> Train_details;
    std::vector<int> TrainCost;
    std::vector<int> WatchVideoCount;
    std::vector<engine::Ref<SelectionTrainScript>> _selectionTrainScrs;
    engine::Ref<TrainSelectionCamera> _cameraScr;
    bool mb_IsCameraRotationEnable = false;
    bool isPlayBtnEnable = false;

    engine::Ref<engine::GameObject> BTN_LEFT_ARROW, BTN_RIGHT_ARROW, BTN_BUY, BTN_PLAY, BTN_WATCH;
    engine::Ref<engine::GameObject> TEX_LOCK;
    engine::Ref<engine::Text> _totalCoins, _trainCost, TxtWatchCount;
    /// On the lock: what unlocks the train shown ("Watch 3 videos, then buy for 5000").
    engine::Ref<engine::Text> TxtLock;
    engine::Ref<engine::Text> TxtName, TxtType, TxtGauge, TxtOutPut, TxtTopSpeed, TxtCars;
    engine::Ref<engine::GameObject> StorePage;

    /// The campaign is being played (the level manager's mode); the back button returns to the
    /// level page then. Handed in by the scene, which sees the level manager.
    std::function<bool()> isLevelMode;

    int resetCount = 0; // how often the page refreshed (read by tests and the state report)

    void OnEnable() override;
    void Start() override;
    void Update() override;

    /// Starts the click sequence of the button called `_click`: its sound, a short pause, its action.
    void OnClick(const std::string& _click);
    /// The action of the button called `_click`; other names do nothing.
    void OnClickComplete(const std::string& _click);
    /// Asks for a reward video toward the train shown.
    void WatchVideoClicked();
    /// Refreshes every part of the page for the train shown.
    void ResetData();
    void ShowStorePage();
    void HideStorePage();
    /// Marks the next character animation, tells the loading scene what comes after it, and
    /// loads `levelName` after `lTime` seconds.
    void RequestToLoadNextScene(float lTime, const std::string& levelName, const std::string& nextLevelLoad);

    /// The index of the last train model.
    int LastTrain() const;

    /// The buttons keys and the game controller move through, top to bottom, left to right.
    static const std::vector<std::string>& FocusOrder();
    /// Keys and the game controller; the scene hands in its ring.
    PageFocus focus;

private:
    void TrainChange();
    engine::Routine SetCameraNextFrame(int train);
    engine::Routine LoadAfter(float seconds, std::string scene);
    void OnVideoClosed(bool rewarded);
    void SetTrainLayer(int train, int layer);
    /// The menu page back returns to when the page was opened from one (the store), else -1.
    int backPage_ = -1;
    static engine::Ref<TrainSelectionHandler> _instance;
};

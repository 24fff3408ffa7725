#pragma once

#include <string>

#include "state/menu_page.h"

/// State of one level run.
enum class eGAME_STATE : int {
    InitialDelay = 0,
    GamePlay = 1,
    LevelComplete = 2,
    LevelFailed = 3,
    Pause = 4,
    Station = 5,
    Crash = 6,
    Instruction = 7,
    ExitPopUp = 8,
    Share = 9,
    Rate = 10,
    searchMultiplay = 11,
    None = 12,
};

/// Kind of scene now shown.
enum class eCURRENT_SCENE : int { Menu = 0, TrainSelection = 1, LevelSelection = 2, GamePlay = 3 };

/// View used by the gameplay camera.
enum class e_CAMERA_MODE : int {
    InitialView = 0,
    FreeHandView,
    DriverView,
    StationView,
    CrashView,
    LevelCompleteView,
    BridgeView_1,
    TrainFullView,
    FrontView,
    BridgeView_2,
};

/// Tutorial steps; 4, 5, 7 and 8 are only sub-steps.
enum class e_INSTRUCTION_STATE : int {
    NoInstruction = 0,
    Accelration,
    Break,
    CameraButton,
    CameraFreeHandMode,
    CameraDriverMode,
    Horn,
    ChangeDirection_Left,
    ChangeDirection_Right,
    Speed,
    XpPoints,
    TimeForLevels,
    SpeedLimit,
    ChangeDirection,
    Signals,
    Reverse,
};

/// Kind of a tutorial instruction volume.
enum class e_INSTRUCTION_TRIGGER : int {
    SpeedTrigger = 0,
    ChangeDirectionLeft_Trigger,
    ChangeDirectionRight_Trigger,
    HornTrigger,
    StationStopTrigger,
    AITrainSignalTrigger,
    NoTrigger,
};

/// Values that live for the whole process and travel between scenes, and the names of the
/// save keys several subsystems share. Never reset while the process runs.
struct GlobalVariables {
    static eGAME_STATE mGameState;
    static eCURRENT_SCENE mCurrentScene;
    static e_CAMERA_MODE mCameraMode;
    static e_INSTRUCTION_TRIGGER mInsTrigger;
    static e_INSTRUCTION_STATE mInsState;
    static e_INSTRUCTION_STATE mInsSubState;
    static std::string sSceneToBeLoaded;
    static std::string sSoundsString;
    static std::string sTotalUnlockedLevels;
    static int iNextLevelToUnlock;
    static int iCurrentLevel;
    static int iTotalLevels;
    static int iTotalTrainsAvalaiable;
    static int i_CurrentTrainSelected;
    static int i_CurrentTrainOppSelected;
    /// The menu page the menu scene opens on (a menu::Page; set through menu::OpenOnArrival).
    static int iMenuEnableIndex;
    /// A level the level page opens on with its details shown (1-based; 0: none), so after a
    /// won or skipped level one press plays the next. The page takes it when it starts.
    static int iLevelToShow;
    /// A train the train page opens on instead of the one last played (-1: none), and the menu
    /// page its back button returns to (-1: the page the run's mode was chosen on). The store
    /// sets both when a train is pressed there; the train page takes them when it opens.
    static int iTrainToShow;
    static int iTrainPageBackPage;
    static bool isMultiPlayerMode;
    static std::string sTotalStarsGained;
    static std::string sStarsGainedInEachLevel;
    static std::string loadScene;
    static std::string _sSharingString;

    /// The menu page the run's mode was chosen on, for a player backing out of the train page:
    /// the level page for a campaign level, the race page for a race, else the mode page.
    static menu::Page ModeChoicePage(bool campaign);

    /// Puts every field back to its process-start value (a fresh process; used by tests).
    static void ResetForNewProcess();
};

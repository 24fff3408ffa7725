/*
 * Holds the values that cross scene changes and picks the page behind the train page's back
 * button. The definitions carry no starting values of their own: one function writes them all,
 * first during static initialisation and again on each process reset.
 */
#include "state/global_variables.h"

#include "state/process_state.h"

eGAME_STATE GlobalVariables::mGameState;
eCURRENT_SCENE GlobalVariables::mCurrentScene;
e_CAMERA_MODE GlobalVariables::mCameraMode;
e_INSTRUCTION_TRIGGER GlobalVariables::mInsTrigger;
e_INSTRUCTION_STATE GlobalVariables::mInsState;
e_INSTRUCTION_STATE GlobalVariables::mInsSubState;
std::string GlobalVariables::sSceneToBeLoaded;
std::string GlobalVariables::sSoundsString;
std::string GlobalVariables::sTotalUnlockedLevels;
int GlobalVariables::iNextLevelToUnlock;
int GlobalVariables::iCurrentLevel;
int GlobalVariables::iTotalLevels;
int GlobalVariables::iTotalTrainsAvalaiable;
int GlobalVariables::i_CurrentTrainSelected;
int GlobalVariables::i_CurrentTrainOppSelected;
int GlobalVariables::iMenuEnableIndex;
int GlobalVariables::iLevelToShow;
int GlobalVariables::iTrainToShow;
int GlobalVariables::iTrainPageBackPage;
bool GlobalVariables::isMultiPlayerMode;
std::string GlobalVariables::sTotalStarsGained;
std::string GlobalVariables::sStarsGainedInEachLevel;
std::string GlobalVariables::loadScene;
std::string GlobalVariables::_sSharingString;

menu::Page GlobalVariables::ModeChoicePage(bool campaign) {
    // The campaign test comes first, so a campaign level goes to LevelSelection even while
    // isMultiPlayerMode is still true.
    return campaign ? menu::LevelSelection : isMultiPlayerMode ? menu::RaceSelection : menu::ModeSelection;
}

// A field added to the struct needs a line here too: the registry holds this function, not a
// snapshot of the values, so a field left out would keep its last value across ResetAll.
void GlobalVariables::ResetForNewProcess() {
    mGameState = eGAME_STATE::InitialDelay;
    mCurrentScene = eCURRENT_SCENE::GamePlay;
    mCameraMode = e_CAMERA_MODE::FreeHandView;
    mInsTrigger = e_INSTRUCTION_TRIGGER::NoTrigger;
    mInsState = e_INSTRUCTION_STATE::NoInstruction;
    mInsSubState = e_INSTRUCTION_STATE::CameraFreeHandMode;
    sSceneToBeLoaded = "GameUI";
    sSoundsString = "CheckForSounds";
    // Spelled as keys::UnloackedLevelsCount is; a corrected spelling would name a different save
    // key.
    sTotalUnlockedLevels = "UnloackedLevelsCount";
    iNextLevelToUnlock = 0;
    iCurrentLevel = 1;
    iTotalLevels = 10;
    iTotalTrainsAvalaiable = 7;
    i_CurrentTrainSelected = 0;
    i_CurrentTrainOppSelected = 1;
    iMenuEnableIndex = menu::MainMenu;
    iLevelToShow = 0;
    // "None" is -1 because 0 is already a train index, while iLevelToShow can use 0 since its
    // levels count from 1.
    iTrainToShow = -1;
    iTrainPageBackPage = -1;
    isMultiPlayerMode = false;
    sTotalStarsGained = "TotalStarsGainedInAllLevels";
    sStarsGainedInEachLevel = "StarsGainedInEachLevel";
    loadScene = "FreeMode-Unlimited";
    _sSharingString = "DoneWithSharing";
}

// The process-start values are the ones ResetForNewProcess writes; defined after the fields
// above so they are constructed first.
static const bool g_globalVariablesInitialised = (GlobalVariables::ResetForNewProcess(), true);

namespace {
const ProcessState::Group kGlobalVariablesState{"GlobalVariables", &GlobalVariables::ResetForNewProcess};
} // namespace

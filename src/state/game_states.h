#pragma once

#include <functional>
#include <map>

/// The pages of the front end; the train-list operations take one as a guard.
enum class GAME_STATE : int {
    MAIN_MENU = 0,
    LOADING_PAGE,
    STORE_PAGE,
    SETTINGS_PAGE,
    TRAIN_SELECTION,
    MODE_SELECTION,
    INGAME,
    PAUSE_PAGE,
    LEVEL_FAIL,
    LEVEL_COMPLETE,
};

using CurrentState = std::function<void()>;

/// Which front-end page is current, and a handler per page (looked up, never invoked).
struct GameStates {
    static GAME_STATE currentState;
    static GAME_STATE previousState;
    static std::map<GAME_STATE, CurrentState> States;

    /// Adds the pair unless the state is already present: the first registration wins.
    static void RegisterStates(GAME_STATE state, CurrentState handler);
    /// Remembers the current state as previous, stores the new one and looks up its handler.
    static void SetCurrentStateTO(GAME_STATE state);
};

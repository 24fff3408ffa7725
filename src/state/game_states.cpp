/*
 * Keeps the current and previous page and a table of page handlers, and joins all three to the
 * process reset, which brings back MAIN_MENU twice and an empty table.
 */
#include "state/game_states.h"

#include "state/process_state.h"

GAME_STATE GameStates::currentState = GAME_STATE::MAIN_MENU;
GAME_STATE GameStates::previousState = GAME_STATE::MAIN_MENU;
std::map<GAME_STATE, CurrentState> GameStates::States;

namespace {
const ProcessState::Group kGameStatesState{
    "GameStates",
    ProcessState::StartValues(GameStates::currentState, GameStates::previousState, GameStates::States)};
} // namespace

void GameStates::RegisterStates(GAME_STATE state, CurrentState handler) {
    States.try_emplace(state, std::move(handler));
}

void GameStates::SetCurrentStateTO(GAME_STATE state) {
    // Setting the page that is already current leaves both fields equal.
    previousState = currentState;
    currentState = state;
    // The handler is looked up but deliberately not called: the pages drive themselves.
    [[maybe_unused]] auto it = States.find(state);
}

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "state/global_variables.h"

class GamePlayManager;
class LevelEnabler;

/// Which of the two button entry points a command row answers on. The gameplay scene wires
/// some buttons to the controller and others to the level enabler, and the two have always
/// disagreed on a few commands, so each row says which one it belongs to.
enum class CommandEntry { Controller, Enabler, Both };

/// What the tutorial (the first level's instructions) must allow for a row to run.
enum class TutorialRule {
    /// Runs whatever the tutorial does, even with no controller in the scene.
    Unchecked,
    /// Needs the controller; neither the tutorial nor its completion popup matter.
    Ignored,
    /// Blocked only while the tutorial-complete popup is showing.
    NotBehindPopup,
    /// Only outside the tutorial, and not behind its completion popup.
    Outside,
    /// Outside the tutorial or at the row's own step, and not behind the completion popup.
    AtStep,
    /// Only while the tutorial-complete popup is showing.
    BehindPopup,
};

/// Who a command acts on: the run's controller (may be missing for the enabler's entry) and
/// the level enabler (missing on the controller's entry).
struct CommandContext {
    GamePlayManager* controller = nullptr;
    LevelEnabler* enabler = nullptr;
};

/// One button command of a run: in which game state, under which name, on which entry point
/// and with which tutorial rule it does what.
struct RunCommand {
    eGAME_STATE state;
    std::string_view command;
    CommandEntry entry;
    TutorialRule tutorial;
    void (*action)(CommandContext&);
    /// The tutorial step that lets an AtStep row run.
    e_INSTRUCTION_STATE step = e_INSTRUCTION_STATE::NoInstruction;
};

/// Every button command of a run, in the order they are matched.
std::span<const RunCommand> RunCommands();

/// Runs the first row matching the present game state, `command`, the entry point and the
/// tutorial; a command no row takes does nothing. True when a row ran.
bool DispatchRunCommand(CommandEntry from, const std::string& command, const CommandContext& context);

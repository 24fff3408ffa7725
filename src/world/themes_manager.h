#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "world/track_change_handler.h"

/// The race track's theme. So far it carries what the branch choice needs in a race: the
/// switches of the player's track and of the opponent's, in the order the trains meet them,
/// and the opponent's train.
class ThemesManager : public engine::Behaviour {
public:
    static ThemesManager* Instance();

    std::vector<TrackInfo> trackChangePlayer1;
    std::vector<TrackInfo> trackChangePlayer2;
    engine::Ref<engine::GameObject> opponentTrain; // the second race train, when there is one

    /// The second race train exists and is driven by the computer.
    bool OpponentIsComputerDriven() const;

private:
    static engine::Ref<ThemesManager> _instance;
};

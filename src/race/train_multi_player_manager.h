#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}
class CameraSmoothFollowWithRotation;

/// The race scene's host: it pretends to search for an opponent, creates both trains side by
/// side, draws the opponent's skill and the landscape, and starts the race a second later.
class TrainMultiPlayerManager : public engine::Behaviour {
public:
    static TrainMultiPlayerManager* Instance();

    std::vector<std::string> _DiffMultiPlayerTrains;  // scene: race train prefabs by train number
    engine::Ref<engine::GameObject> newPlayerObject;  // "Player"
    engine::Ref<engine::GameObject> newPlayerObject2; // "AIPlayer"
    engine::Ref<engine::GameObject> Player, Opponent; // scene: start positions
    engine::Ref<CameraSmoothFollowWithRotation> _smoothFollow;
    engine::Ref<engine::GameObject> _GamePlayManager;
    engine::Ref<engine::Text> searchingTxt; // scene
    int searchingTime = 30;
    std::array<float, 5> inteligenceSpeeds{0.5f, 0.7f, 1.0f, 1.0f, 1.0f};
    int inteligenceLevel = 0;
    bool isAIEnabled = false;
    /// The landscape switch: sets theme `index` up and then calls RequestToStartRace. The scene
    /// hands in the theme selector; without one the race starts in the landscape it has.
    std::function<void(int index)> requestToSetTheme;
    /// Called once both trains exist, for what the scene hangs on them (the progress bar).
    std::function<void()> onTrainsCreated;

    static constexpr const char* kSearching = "Searching";
    static constexpr const char* kConnected = "Connected";
    static constexpr std::size_t kLongestSearchText = 12;

    void Start() override;

    /// "Searching", then a tick every 0.5 s from 1 s on.
    void RequestToSearching();
    /// One tick of the searching display; the last one sets the race up.
    void searchingProgress();
    /// Creates both trains, draws the opponent's skill and the landscape.
    void InitAI();
    /// RequestToStartGame in 1 s.
    void RequestToStartRace();
    /// Both trains roll, the camera's fly-by and countdown begin, the run's controller takes over.
    void RequestToStartGame();
    /// Back to the menu's mode page.
    void RequestToDisconnect();

    /// Metres the opponent's engine has come from its start.
    double OpponentDistance() const;
    /// Adds the race's figures to the end-of-run report: the opponent's skill and distance,
    /// the winner ("player", "opponent" or null while undecided) and the landscape.
    void Report(nlohmann::json& j) const;

    /// The throttle of a skill level (0 for a level outside the table).
    float ThrottleFor(int level) const;

private:
    engine::GameObject* CreateRaceTrain(const std::string& prefab, const engine::Ref<engine::GameObject>& at,
                                        const char* name, bool isAI);
    static engine::Ref<TrainMultiPlayerManager> _instance;
    double opponentStartZ_ = 0.0;
};

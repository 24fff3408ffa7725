#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

/// The race's progress bar: one marker per train, moved along the bar by how far each has come
/// from the player's start toward the finish.
class PointerHandler : public engine::Behaviour {
public:
    static PointerHandler* Instance();

    float totalDistance = 0.0f;
    engine::Ref<engine::GameObject> finalPosition; // the finish point, set by the landscape
    engine::Ref<engine::Image> pointerPlayer, pointerOpponent;
    engine::Ref<engine::GameObject> _player, _opponent;
    glm::vec3 startPlayerPosition{0.0f};
    glm::vec3 _pointerInitialPos{0.0f};
    float pointerToTravel = 1000.0f; // scene: the bar's length in interface units
    glm::vec3 _currentPointerPosition{0.0f};

    /// Records the bar's start and the race's length.
    void StartToProcess();
    /// Moves both markers.
    void UpdateToProcess();
    /// The player's marker is shown once the race starts.
    void ShowPlayerMarker();
    /// How far `train` has come, 0 at the player's start and 1 at the finish.
    float ProgressOf(const engine::GameObject& train) const;

    void Update() override;

private:
    bool started_ = false;
    static engine::Ref<PointerHandler> _instance;
};

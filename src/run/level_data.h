#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// The scene's tuning record: level number (1 marks the tutorial), coin reward per star count,
/// endless-mode time per track section.
class LevelData : public engine::Behaviour {
public:
    static LevelData* Instance();

    std::vector<int> mf_TimeInSec;
    int mi_Level = 2;
    int mi_NoOfStops = 0;
    int _iMaximumRewards = 1000;
    int _iMaximumXPToGainForRewards = 0;
    int mi_CoinReward1 = 0, mi_CoinReward2 = 0, mi_CoinReward3 = 0;

    void Awake() override;
    /// Seconds allowed for pattern `id` (0 when the table has no entry).
    int TimeForPattern(int id) const;
};

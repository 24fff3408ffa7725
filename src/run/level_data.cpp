/*
 * Registers the scene's tuning record for Instance, works out the two smaller coin rewards from
 * the maximum in Awake, and looks up section times with a bounds check.
 */
#include "run/level_data.h"

#include <cmath>

#include "engine/core/instance_slot.h"

// LevelData ---------------------------------------------------------------------------------------------

namespace {
engine::Ref<LevelData> g_levelData;
}

LevelData* LevelData::Instance() {
    return engine::FindInstance(g_levelData);
}

void LevelData::Awake() {
    g_levelData = this;
    // Fractions round up: a maximum of 1001 gives 501.
    mi_CoinReward1 = static_cast<int>(std::ceil(static_cast<float>(_iMaximumRewards) * 0.5f));
    mi_CoinReward2 = static_cast<int>(std::ceil(static_cast<float>(_iMaximumRewards) * 0.85f));
    mi_CoinReward3 = _iMaximumRewards;
}

int LevelData::TimeForPattern(int id) const {
    return id >= 0 && id < static_cast<int>(mf_TimeInSec.size()) ? mf_TimeInSec[static_cast<size_t>(id)] : 0;
}

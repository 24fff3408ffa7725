#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

/// The platform achievements the level page asks about.
enum class eACHIEVEMENTSTAG {
    Unlock_Level_6 = 0,
    Unlock_Level_11 = 1,
    Unlock_Level_16 = 2,
    Unlock_Level_21 = 3,
    Unlock_Level_26 = 4,
    Unlock_Level_31 = 5,
    Unlock_AllTrains = 6,
    Complete_All_Levels_With_3_Stars = 7,
    Collect_50_Stars = 8,
    Collect_100_Stars = 9,
};

/// The hooks of a platform achievement service. None is connected on this computer: the checks
/// read the progress they would report and report it nowhere.
class AchievementsHandler : public engine::Behaviour {
public:
    /// Made on first use, kept across scene loads.
    static AchievementsHandler* Instance();

    /// Whether the saved progress has reached `_tag` (what a connected service would be told).
    bool CheckForAchievements(eACHIEVEMENTSTAG _tag);

private:
    static inline engine::Ref<AchievementsHandler> _instance;

    static bool Reached(eACHIEVEMENTSTAG _tag);
};

#pragma once

#include <array>

#include "engine/core/ref.h"
#include "rewards/achivement_handler.h"
#include "rewards/reward_popup.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// The main menu's list of the ten achievements: each with its progress (the counter it watches
/// against its threshold) and a tick once done.
class AchievementsPage : public RewardPopup {
public:
    static inline engine::Ref<AchievementsPage> instance;

    struct Row {
        engine::Ref<engine::GameObject> fill;
        engine::Ref<engine::Text> count;
        engine::Ref<engine::GameObject> tick;
    };
    std::array<Row, AchivementHandler::kSlots> rows;
    /// The full width of a progress bar.
    float barWidth = 0.0f;

    void Awake() override;
    /// Shows the list as the counters stand now.
    void Open();
    void Refresh();
};

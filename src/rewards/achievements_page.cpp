/*
 * Fills the achievement rows from the flags, thresholds and counters of AchivementHandler, without
 * changing them. The rows are a snapshot: Open has Refresh fill them before the page slides in,
 * and they stay as they are until Refresh is called again.
 */
#include "rewards/achievements_page.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void AchievementsPage::Awake() {
    instance = this;
    RewardPopup::Awake();
}

void AchievementsPage::Open() {
    ShowPage();
    Refresh();
    SlideIn({0.0f, 0.0f}, false, 1000.0f);
}

void AchievementsPage::Refresh() {
    const AchivementHandler* handler = AchivementHandler::Instance();
    if (!handler) {
        return;
    }
    for (int slot = 0; slot < AchivementHandler::kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        Row& row = rows[s];
        const bool done = handler->Done(slot);
        // The threshold is passed when the counter is greater, so the bar is full one past it.
        const long long goal = static_cast<long long>(handler->achivementTask[s]) + 1;
        // Paying an achievement restarts its counter, so a done slot shows the full goal rather
        // than the new count. With a threshold of 20 the goal is 21, and a counter of 7 gives "7 /
        // 21" and a third of the bar. The 64-bit type leaves room for a threshold of 2147483647
        // plus one.
        const long long have =
            done ? goal
                 : std::clamp<long long>(AchivementHandler::CounterValue(AchivementHandler::kSlotCounter[s]),
                                         0, goal);
        if (row.count) {
            row.count->text = done ? "Done" : std::to_string(have) + " / " + std::to_string(goal);
        }
        if (auto* rect = row.fill ? row.fill->GetComponent<engine::RectTransform>() : nullptr) {
            const float share = goal > 0 ? static_cast<float>(have) / static_cast<float>(goal) : 1.0f;
            rect->SetFixed({0.0f, 0.5f}, {0.0f, 0.0f}, {barWidth * share, rect->sizeDelta.y});
        }
        if (row.tick) {
            row.tick->SetActive(done);
        }
    }
}

/*
 * Turns the train's speed and throttle into what the desk meshes show: DigitsFor splits the speed
 * into digits, and LateUpdate lights, swaps or darkens each place and stretches the power bar.
 */
#include "world/cab_readouts.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "world/train_movement_script.h"

std::vector<int> CabReadouts::DigitsFor(int speed, int places) {
    std::vector<int> digits(static_cast<size_t>(std::max(places, 0)), -1);
    int largest = 0;
    for (int i = 0; i < places; ++i) {
        largest = largest * 10 + 9;
    }
    // Clamped to what fits: in two places 120 shows as 99, and a negative speed shows as 0.
    int rest = std::clamp(speed, 0, largest);
    for (int i = places - 1; i >= 0; --i) {
        digits[static_cast<size_t>(i)] = rest % 10;
        rest /= 10;
        // Tested after the write, so speed 0 in three places still gives -1, -1, 0.
        if (rest == 0) {
            break;
        }
    }
    return digits;
}

void CabReadouts::LateUpdate() {
    if (!train) {
        return;
    }
    const int speed = static_cast<int>(train->m_fTrainSpeed);
    const std::vector<int> digits = DigitsFor(speed, static_cast<int>(speedDigits.size()));
    for (size_t i = 0; i < speedDigits.size(); ++i) {
        if (!speedDigits[i]) {
            continue;
        }
        const int d = digits[i];
        speedDigits[i]->SetEnabled(d >= 0);
        if (d >= 0) {
            speedDigits[i]->mesh = digitMeshes[static_cast<size_t>(d)];
        }
    }
    if (powerBar) {
        const float power = std::clamp(train->getSpeed(), 0.0f, 1.0f);
        powerBar->SetEnabled(power > 0.01f);
        powerBar->gameObject().transform().localScale.x = std::max(power, 0.01f);
    }
}

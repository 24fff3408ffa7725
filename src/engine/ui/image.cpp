/*
 * Clamps the fill fraction to 0..1; direct writes to the field bypass this.
 */
#include "engine/ui/image.h"

#include <algorithm>

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

} // namespace engine

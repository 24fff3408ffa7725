#pragma once

#include <functional>

namespace engine {
class GameObject;
}

namespace kit {

/// Hears the presses and releases of the button on `object` (if it has one): the kit's tap
/// effects react to the same finger the button does. The handlers are skipped once `alive`
/// says their component is gone.
void HookPress(engine::GameObject& object, std::function<bool()> alive, std::function<void()> pressed,
               std::function<void()> released);

} // namespace kit

/*
 * Returns the game's fixed names; the version and font path come from macros.
 */
#include "app/identity.h"

namespace app {

engine::AppIdentity GameIdentity() {
    return {"Steelrail", "com.steelrail.game", STEELRAIL_VERSION};
}

std::string DataDirLockName() {
    return "steelrail.lock";
}

std::string FontPath() {
    return STEELRAIL_FONT;
}

} // namespace app

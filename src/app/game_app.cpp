#include "app/game_app.h"

namespace app {

int RunGame(int /*argc*/, char** /*argv*/) { return 0; }

} // namespace app

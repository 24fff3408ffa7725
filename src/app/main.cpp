/*
 * Passes the command line to RunGame and exits with its status.
 */
#include "app/game_app.h"

int main(int argc, char** argv) {
    return app::RunGame(argc, argv);
}

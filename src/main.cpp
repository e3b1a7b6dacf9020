// Program entry: the game in a window.
#include "game/frame.h"

int main() {
    if (!game_startup()) return 1;
    game_run();
    game_shutdown();
    return 0;
}

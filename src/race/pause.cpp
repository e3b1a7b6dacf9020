// Pause menu: its globals and their start-up state.
#include "race/pause.h"

#include "core/game.h"

int pause_sel = 0;
bool pause_cheats = false;
int pause_csel = 0;
std::string pause_centry;

void pause_init() {
    run.paused = false;
    pause_sel = 0;
    pause_cheats = false;
    pause_csel = 0;
    pause_centry.clear();
}

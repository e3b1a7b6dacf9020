// Program entry in the browser: the save folder is loaded from the page's storage, then
// the game starts and runs one pass of its frame loop per animation frame.
#include <emscripten.h>

#include <cstdio>

#include "game/frame.h"
#include "platform/files.h"
#include "platform/web.h"

namespace {
void frame() {
    if (!game_frame()) {
        emscripten_cancel_main_loop();
        game_shutdown();
    }
}

void start(bool stored) {
    if (!stored) std::fprintf(stderr, "dashvane: the browser keeps no storage for this page; progress lasts this visit\n");
    save_dir_override(web_save_dir);
    if (!game_startup()) {
        std::fprintf(stderr, "dashvane: the game could not start\n");
        return;
    }
    emscripten_set_main_loop(frame, 0, false);
}
}  // namespace

int main() {
    web_storage_load(start);
    return 0;
}

// Program entry: the game in a window, or a line of help or version.
#include <cstdio>
#include <string>
#include <vector>

#include "game/frame.h"
#include "game/launch.h"
#include "platform/files.h"

// Parses the command line, then starts, runs and shuts down the game. Bad arguments return 2 and a
// failed startup 1; help and version print and return 0 before any startup. A given save folder is
// set before game_startup.
int main(int argc, char** argv) {
    std::string err;
    if (!launch_parse(std::vector<std::string>(argv + 1, argv + argc), game_launch, err)) {
        std::fprintf(stderr, "dashvane: %s\n", err.c_str());
        return 2;
    }
    if (game_launch.help) {
        std::fputs(launch_usage().c_str(), stdout);
        return 0;
    }
    if (game_launch.version) {
        std::fputs(launch_version().c_str(), stdout);
        return 0;
    }
    if (!game_launch.save_dir.empty()) save_dir_override(game_launch.save_dir);
    if (!game_startup()) return 1;
    game_run();
    game_shutdown();
    return 0;
}

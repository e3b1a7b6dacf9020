/*
 * Both helpers keep their files under one folder in the system's temporary directory. Its name
 * holds the process id, so fuzz processes running side by side do not overwrite each other's
 * input.
 */
#include "fuzz_common.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/frame.h"
#include "platform/files.h"

namespace {

std::string scratch_dir() {
    static const std::string dir = [] {
        std::error_code ec;
        std::string d = (std::filesystem::temp_directory_path(ec) / ("dv_fuzz_" + std::to_string(getpid()))).string() + "/";
        std::filesystem::create_directories(d, ec);
        return d;
    }();
    return dir;
}

}  // namespace

void fuzz_game_once() {
    static bool started = false;
    if (started) return;
    started = true;
    // Developer mode writes its log into the working folder: keep it out of the tree.
    if (chdir(scratch_dir().c_str()) != 0) std::fprintf(stderr, "fuzz: cannot enter %s\n", scratch_dir().c_str());
    save_dir_override(scratch_dir() + "save");
    if (!game_startup()) {
        std::fprintf(stderr, "fuzz: the game did not start\n");
        // Stops the whole process, so no input ever runs against a game that is not up.
        std::abort();
    }
}

std::string fuzz_scratch_file(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratch_dir() + name;
    // Opening with "wb" truncates, so nothing of the previous input is left, even when the new one
    // is empty.
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

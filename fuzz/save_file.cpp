// The save file's loader over the INI reader: any bytes as brimrun.ini.
#include <cstdio>

#include "fuzz_common.h"
#include "fuzz_target.h"
#include "platform/files.h"
#include "progress/save.h"

// The game starts before the first input, so its start-up is no input's coverage.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_game_once();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = save_dir() + "brimrun.ini";
    std::remove((path + ".broken").c_str());
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    save_load();
    return 0;
}

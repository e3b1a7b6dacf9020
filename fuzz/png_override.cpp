// A PNG that overrides a built-in sprite: any bytes as the file.
#include "fuzz_common.h"
#include "fuzz_target.h"
#include "platform/sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_scratch_file("spr_car.png", data, size);
    Image img;
    image_load_png(path, img);
    return 0;
}

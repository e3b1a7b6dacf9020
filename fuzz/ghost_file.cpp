// The ghost file's reader: any bytes as a ghosts/*.ghost file. What it takes must write
// back to the same bytes, so a kept ghost is exactly what was read.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_target.h"
#include "race/ghost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    GhostRun g;
    if (ghost_decode(bytes, g) != GhostLoad::ok) return 0;
    const std::string again = ghost_encode(g);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
    if (g.frames.size() != size_t(g.goal_step)) std::abort();
    return 0;
}

// The LAN parser: the first byte picks the machine's side and state, the rest arrives as
// received bytes in chunks whose sizes the input gives too.
#include <span>

#include "fuzz_common.h"
#include "fuzz_target.h"
#include "net/net.h"

// The game starts before the first input, so its start-up is no input's coverage.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_game_once();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net_init();
    if (size == 0) return 0;
    net_host = data[0] & 1;
    net_state = NetState((data[0] >> 1) % 6);
    size_t at = 1;
    while (at < size) {
        const size_t chunk = 1 + data[at] % 64;
        ++at;
        const size_t n = std::min(chunk, size - at);
        net_receive(std::span<const uint8_t>(data + at, n));
        at += n;
    }
    net_init();
    return 0;
}

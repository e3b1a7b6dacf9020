// The leaderboard's answers: the first byte picks a list or a report and its cup, the
// rest is the HTTP body.
#include <string>

#include "fuzz_common.h"
#include "fuzz_target.h"
#include "net/online.h"

// The game starts before the first input, so its start-up is no input's coverage.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_game_once();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int cup = data[0] % 5;  // one past the catalogue too
    const bool top = data[0] & 8;
    const int code = (data[0] & 16) ? 404 : 200;
    online_reqs.clear();
    online_reqs[7] = OnlineReq{top ? "top" : "submit", cup};
    online_result(7, 0, code, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}

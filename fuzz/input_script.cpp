// The headless backend's input script: any bytes as the script text.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ScriptEvent> events;
    std::string err;
    headless_parse_script(std::string(reinterpret_cast<const char*>(data), size), events, err);
    return 0;
}

// The reference service's form parser and signature check: any bytes as a report body.
#include <string_view>

#include "board.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    board::Report r;
    std::string err;
    if (board::parse_report(std::string_view(reinterpret_cast<const char*>(data), size), r, err))
        board::signature_ok(r, "fuzz-key");
    return 0;
}

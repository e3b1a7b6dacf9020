// The reference service's parsers of what a client sends: any bytes as a report body,
// as a request target's query and as a Content-Type.
#include <string_view>

#include "board.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    board::Report r;
    std::string err;
    if (board::parse_report(in, r, err)) board::signature_ok(r, "fuzz-key");
    board::query_value(in, "action");
    board::query_value(in, "cup");
    board::is_form_type(in);
    return 0;
}

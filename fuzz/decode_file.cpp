// The player's music files: any bytes as a file the folder scan would open (OGG, MP3 or
// WAV by its first bytes), decoded to its end or a bound.
#include <vector>

#include "fuzz_common.h"
#include "fuzz_target.h"
#include "platform/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_scratch_file("track.bin", data, size);
    DecoderPtr d = decode_open(path);
    if (!d) return 0;
    std::vector<int16_t> buf(4096 * 2);
    for (int i = 0; i < 64; ++i)
        if (decode_read(*d, buf.data(), 4096) <= 0) break;
    decode_rewind(*d);
    decode_read(*d, buf.data(), 4096);
    return 0;
}

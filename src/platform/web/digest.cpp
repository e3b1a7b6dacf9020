// SHA-1 in the browser from jsSHA (bundled into the page's script at build time): Web
// Crypto's digest only answers asynchronously, and the signature is needed at once.
#include <emscripten.h>

#include "platform/digest.h"

EM_JS(void, web_sha1_hex, (const char* text, int len, char* out), {
    var h = new jsSHA("SHA-1", "UINT8ARRAY");
    h.update(HEAPU8.subarray(text, text + len));
    stringToUTF8(h.getHash("HEX"), out, 41);
});

std::string digest_sha1_hex(std::string_view text) {
    char out[41] = {};
    web_sha1_hex(text.data(), int(text.size()), out);
    return out;
}

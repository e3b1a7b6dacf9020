// Message digests from OpenSSL's libcrypto.
#include "platform/digest.h"

#include <openssl/evp.h>

std::string digest_sha1_hex(std::string_view text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // An empty result means the digest call failed; empty text still hashes to 40 digits.
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha1(), nullptr) != 1) return "";
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size_t(len) * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High four bits go first, so 0x0A gives "0a" with its leading zero.
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

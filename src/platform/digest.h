// Message digests for signing what the game sends.
#pragma once
#include <string>
#include <string_view>

// SHA-1 of the bytes of text as 40 lower-case hexadecimal digits.
std::string digest_sha1_hex(std::string_view text);

// Cross-origin answers for the browser build of the game: a page served from another
// origin may read the service's answers only when they name its origin. The service
// names only origins it was given (--cors ORIGIN), never "*".
#pragma once
#include <string>
#include <vector>

namespace cors {

// Whether text is an origin as a browser sends it: "http://" or "https://", a host of
// letters, digits, dots and dashes (or a bracketed IPv6 address), an optional port, and
// nothing after (no path, no blanks).
inline bool origin_valid(const std::string& text) {
    std::string rest;
    if (text.rfind("http://", 0) == 0) rest = text.substr(7);
    else if (text.rfind("https://", 0) == 0) rest = text.substr(8);
    else return false;
    if (rest.empty()) return false;
    size_t i = 0;
    if (rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos || close == 1) return false;
        for (size_t k = 1; k < close; ++k) {
            const char c = rest[k];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':')) return false;
        }
        i = close + 1;
    } else {
        for (; i < rest.size() && rest[i] != ':'; ++i) {
            const char c = rest[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
                return false;
        }
        if (i == 0) return false;
    }
    if (i == rest.size()) return true;
    if (rest[i] != ':' || i + 1 == rest.size() || rest.size() - i - 1 > 5) return false;
    for (size_t k = i + 1; k < rest.size(); ++k)
        if (rest[k] < '0' || rest[k] > '9') return false;
    return true;
}

// The origin to name in Access-Control-Allow-Origin for a request that came with origin:
// origin itself when it is one of allowed (compared exactly), else "" (no header: the
// browser keeps the answer from the page).
inline std::string allow(const std::vector<std::string>& allowed, const std::string& origin) {
    for (const std::string& a : allowed)
        if (!origin.empty() && origin == a) return origin;
    return "";
}

}  // namespace cors

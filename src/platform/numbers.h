// Real numbers as text, the same in every build: the shortest form that reads back as
// the same double, and a strict reader (the whole text one decimal number, no blanks, no
// sign '+', no hexadecimal, nothing infinite). Where the C++ library has the floating-point
// std::to_chars / std::from_chars they do the work, elsewhere (the browser build's
// library) the C library does under the same rules.
#pragma once
#include <string>
#include <string_view>

std::string real_format(double v);
bool real_parse(std::string_view s, double& out);

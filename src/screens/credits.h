// The credits: lines of five kinds laid out one under another, and the links among them.
#pragma once
#include <string>
#include <vector>

enum class CreditKind { blank, title, heading, link, line };

struct CreditLine {
    CreditKind kind = CreditKind::blank;
    std::string text;  // as shown
    std::string url;   // links only; "" when the line opens nothing
    int scale = 1;
    int top = 0;       // layout position: the heights of the lines before it
};

// The game's credit lines, the same in every language. A line's first character gives
// its kind: "!" title, "#" heading, "^" link ("^TEXT|ADDRESS"), none blank, else a line.
const std::vector<std::string>& credits_text();
// The lines laid out; height is set to the sum of their heights plus one frame.
std::vector<CreditLine> credits_layout(const std::vector<std::string>& lines, int& height);

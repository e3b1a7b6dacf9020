// The name entry's field: sixteen cells, a cursor, typing, deleting and picking.
#pragma once
#include <array>
#include <string>
#include <string_view>

// The characters a name is made of, in picking order.
inline constexpr std::string_view name_charset = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-!?";
constexpr int name_cells = 16;

struct NameField {
    std::array<std::string, name_cells> cells;  // one character each (UTF-8)
    int cur = 0;                                // cursor cell 0..15
};

// Spaces, then the first characters of name (a profile name may hold characters outside
// the set; they stay until overwritten).
NameField name_field_from(std::string_view name);
// Typed text: upper-cased; characters in the set fill the cursor cell and move it on,
// staying on the last cell; others are dropped.
void name_field_type(NameField& f, std::string_view utf8);
// Deletes the character before the cursor (at cell 0, cell 0 itself).
void name_field_backspace(NameField& f);
// Cursor one cell left (-1) or right (+1), wrapping.
void name_field_move(NameField& f, int d);
// The cursor cell's neighbour in the set: +1 the next (down), -1 the previous (up),
// wrapping; a character outside the set counts as the space.
void name_field_pick(NameField& f, int d);
// The cells joined, leading and trailing spaces removed.
std::string name_field_text(const NameField& f);

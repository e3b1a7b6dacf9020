// Cheats: five codes that, once typed, can be switched on and off.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CheatDef {
    std::string id;    // also the save-file key
    std::string code;  // text to type, upper case
    std::string name, desc;  // looked-up texts
};

constexpr int cheat_entry_max = 13;       // characters of a typed code: the longest code
constexpr double cheat_msg_len = 3.5;     // seconds the message of an attempt shows
constexpr int cheat_desc_x = 30;          // x of a cheat's description under its row, on both cheat pages

extern std::vector<CheatDef> cheat_all;
extern std::vector<bool> cheat_found, cheat_on_flags;  // indexed like cheat_all
extern std::string cheat_msg;
extern double cheat_msg_t;  // seconds the message still shows

std::vector<CheatDef> cheat_defs_build();
const std::vector<CheatDef>& cheat_defs();
int cheat_count();
void cheat_init();
bool cheat_on(const std::string& id);  // found and switched on
bool cheat_any();
std::string cheat_summary();

// Tries a typed code and returns the message to show ("" for an empty entry, which plays
// nothing). A new code finds its cheat, switches it on and writes the save file; a code
// found before changes nothing, so a cheat switched off stays off.
std::string cheat_try(std::string_view text);
// After a change of language: the message of the last attempt, if it still stands, in the
// new language (cheat_all rebuilt first).
void cheat_msg_relang();
// Indexes of the found cheats, in cheat order.
std::vector<int> cheat_found_list();
// Flips the on flag of found cheat i, writes the save file and plays the confirm sound;
// nothing for a cheat not found.
void cheat_toggle(int i);
// Appends to a code being typed what the player typed this frame: letters in upper case,
// digits, blanks and "-", up to cheat_entry_max characters; anything else is dropped.
void cheat_entry_type(std::string& entry, std::string_view typed);
// The message colour: red for an unknown code, green otherwise.
uint32_t cheat_msg_colour(std::string_view msg);

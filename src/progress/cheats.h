// Cheats: five codes that, once typed, can be switched on and off.
#pragma once
#include <string>
#include <vector>

struct CheatDef {
    std::string id;    // also the save-file key
    std::string code;  // text to type, upper case
    std::string name, desc;  // looked-up texts
};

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

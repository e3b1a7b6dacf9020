// Cheats: definitions and the found/on flags the effects ask about.
#include "progress/cheats.h"
#include "present/lang.h"

std::vector<CheatDef> cheat_all;
std::vector<bool> cheat_found, cheat_on_flags;
std::string cheat_msg;
double cheat_msg_t = 0;

namespace {
struct CheatRow { const char* id; const char* code; const char* name_key; const char* desc_key; };
constexpr CheatRow rows[] = {
    {"pdkqxfped", "QUILBORN", "cheat_dmc", "cheat_dmc_d"},
    {"fendrixamblot", "FENDRIXAMBLOT", "cheat_police", "cheat_police_d"},
    {"wisperghold", "WISPERGHOLD", "cheat_ghost", "cheat_ghost_d"},
    {"zoombrixel", "ZOOMBRIXEL", "cheat_turbo", "cheat_turbo_d"},
    {"merryfundox", "MERRYFUNDOX", "cheat_fest", "cheat_fest_d"},
};
constexpr int count = int(std::size(rows));
}  // namespace

std::vector<CheatDef> cheat_defs_build() {
    std::vector<CheatDef> out;
    for (const CheatRow& r : rows) out.push_back({r.id, r.code, L(r.name_key), L(r.desc_key)});
    return out;
}

const std::vector<CheatDef>& cheat_defs() { return cheat_all; }
int cheat_count() { return count; }

void cheat_init() {
    cheat_found.assign(count, false);
    cheat_on_flags.assign(count, false);
    cheat_msg.clear();
    cheat_msg_t = 0;
}

bool cheat_on(const std::string& id) {
    for (int i = 0; i < count; ++i)
        if (id == rows[i].id)
            return size_t(i) < cheat_found.size() && size_t(i) < cheat_on_flags.size() &&
                   cheat_found[size_t(i)] && cheat_on_flags[size_t(i)];
    return false;
}

bool cheat_any() {
    for (int i = 0; i < count; ++i)
        if (cheat_on(rows[i].id)) return true;
    return false;
}

std::string cheat_summary() {
    int found = 0, active = 0;
    for (int i = 0; i < count; ++i) {
        if (size_t(i) < cheat_found.size() && cheat_found[size_t(i)]) ++found;
        if (cheat_on(rows[i].id)) ++active;
    }
    if (found == 0) return L("cheat_enter");
    // The summary is the same German wording in every language.
    return std::to_string(active) + " VON " + std::to_string(found) + " AKTIV";
}

// Cheats: definitions and the found/on flags the effects ask about.
#include "progress/cheats.h"

#include "audio/audio.h"
#include "present/lang.h"
#include "progress/save.h"

// Matches typed codes against a fixed table and keeps two flags per cheat, found and switched on,
// which the game's effects query through cheat_on. The table's row number is the shared index of
// cheat_all and both flag lists, while the save file goes by id. cheat_try and cheat_toggle change
// the flags and write the file at once. The last answer is remembered so that cheat_msg_relang can
// say it again in another language.
std::vector<CheatDef> cheat_all;
std::vector<bool> cheat_found, cheat_on_flags;
std::string cheat_msg;
double cheat_msg_t = 0;

namespace {
struct CheatRow { const char* id; const char* code; const char* name_key; const char* desc_key; };
// A code must be upper case and no longer than cheat_entry_max, or typed text could never equal
// it. Changing an id drops the saved state of that cheat, because its flags are stored under that
// key.
constexpr CheatRow rows[] = {
    {"pdkqxfped", "QUILBORN", "cheat_dmc", "cheat_dmc_d"},
    {"fendrixamblot", "FENDRIXAMBLOT", "cheat_police", "cheat_police_d"},
    {"wisperghold", "WISPERGHOLD", "cheat_ghost", "cheat_ghost_d"},
    {"zoombrixel", "ZOOMBRIXEL", "cheat_turbo", "cheat_turbo_d"},
    {"merryfundox", "MERRYFUNDOX", "cheat_fest", "cheat_fest_d"},
};
constexpr int count = int(std::size(rows));

// What the last attempt answered, so that a change of language can say it again in the
// new language while it still shows: the text key, the cheat (-1 none) and the text.
struct LastAnswer { const char* key = nullptr; int cheat = -1; std::string text; };
LastAnswer last;

std::string answer(const char* key, int cheat) {
    std::string text = L(key);
    // The name is looked up directly when cheat_all has not been built yet.
    if (cheat >= 0)
        text += size_t(cheat) < cheat_all.size() ? cheat_all[size_t(cheat)].name : L(rows[cheat].name_key);
    last = LastAnswer{key, cheat, text};
    return text;
}
}  // namespace

// The save code also calls this just to get the ids, so it must not rely on cheat_all being
// filled.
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
    // With flag lists not yet sized the cheat counts as off, as does an unknown id.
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
    // With three cheats found and one of them on, the result is "1 VON 3 AKTIV".
    int found = 0, active = 0;
    for (int i = 0; i < count; ++i) {
        if (size_t(i) < cheat_found.size() && cheat_found[size_t(i)]) ++found;
        if (cheat_on(rows[i].id)) ++active;
    }
    if (found == 0) return L("cheat_enter");
    // The summary is the same German wording in every language.
    return std::to_string(active) + " VON " + std::to_string(found) + " AKTIV";
}

std::string cheat_try(std::string_view text) {
    const size_t a = text.find_first_not_of(' ');
    if (a == std::string_view::npos) return "";
    // Only outer blanks go: "  ABC " has a = 2 and its last letter at 4, so 3 characters remain. A
    // blank inside the code stays and prevents a match.
    std::string code(text.substr(a, text.find_last_not_of(' ') - a + 1));
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (int i = 0; i < count; ++i) {
        if (code != rows[i].code) continue;
        if (size_t(i) < cheat_found.size() && cheat_found[size_t(i)]) return answer("cheat_already", i);
        // Sizes the lists before they are indexed; this also sets all flags back to false and
        // clears the message.
        if (cheat_found.size() < size_t(count)) cheat_init();
        cheat_found[size_t(i)] = true;
        cheat_on_flags[size_t(i)] = true;
        save_store();
        sfx_play("snd_award", 9);
        return answer("cheat_found", i);
    }
    sfx_play("snd_reset", 8);
    return answer("cheat_unknown", -1);
}

void cheat_msg_relang() {
    // The comparison leaves alone a message that something else has replaced or cleared. answer
    // records the new wording, so a further change of language works too.
    if (last.key && !cheat_msg.empty() && cheat_msg == last.text) cheat_msg = answer(last.key, last.cheat);
}

std::vector<int> cheat_found_list() {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (size_t(i) < cheat_found.size() && cheat_found[size_t(i)]) out.push_back(i);
    return out;
}

void cheat_toggle(int i) {
    // The check on the found flag keeps a cheat from being switched on before its code was typed.
    if (i < 0 || i >= count || size_t(i) >= cheat_found.size() || !cheat_found[size_t(i)]) return;
    cheat_on_flags[size_t(i)] = !cheat_on_flags[size_t(i)];
    save_store();
    sfx_play("snd_select", 6);
}

void cheat_entry_type(std::string& entry, std::string_view typed) {
    for (char c : typed) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // The bytes of a multi-byte UTF-8 character all fail these tests, so an umlaut disappears
        // whole and leaves no stray byte.
        const bool ok = c == ' ' || c == '-' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (ok && entry.size() < size_t(cheat_entry_max)) entry += c;
    }
}

uint32_t cheat_msg_colour(std::string_view msg) {
    const std::string unknown = L("key_unknown");
    // The colour is judged from the wording in the current language. An empty lookup is ruled out
    // first, because a search for empty text succeeds in any message and would turn them all red.
    return !unknown.empty() && msg.find(unknown) != std::string_view::npos ? 0xFF8C78u : 0x78FF96u;
}

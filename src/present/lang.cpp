// Text tables: parsing the embedded language files, lookup and switching language.
#include "present/lang.h"
#include <algorithm>
#include <unordered_set>
#include "core/embed.h"
#include "core/hooks.h"
#include "platform/sys.h"

std::array<TextTable, lang_count> lang_tbl;
int lang = 0;
const TextTable* lang_now = nullptr;

namespace {
constexpr const char* lang_files[lang_count] = {"lang/de.txt", "lang/en.txt", "lang/fr.txt"};
constexpr const char* label_keys[lang_count] = {"lang_de", "lang_en", "lang_fr"};
std::array<int, lang_count> bad_lines{};

// Keys no table holds, echoed back by L. Node-based, so references survive growth;
// never cleared, because callers may keep the reference for the whole run.
std::unordered_set<std::string, TextHash, std::equal_to<>> missing_keys;

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool key_ok(std::string_view k) {
    if (k.empty()) return false;
    return std::all_of(k.begin(), k.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

const std::string& echo(std::string_view key) {
    auto it = missing_keys.find(key);
    if (it == missing_keys.end()) it = missing_keys.emplace(key).first;
    return *it;
}
}  // namespace

TextTable lang_parse(std::string_view src, int* bad) {
    TextTable t;
    int skipped = 0;
    while (!src.empty()) {
        const std::size_t nl = src.find('\n');
        std::string_view line = src.substr(0, nl);
        src = nl == std::string_view::npos ? std::string_view{} : src.substr(nl + 1);
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        // key = "TEXT": the quotes delimit the text, so blanks at its ends are kept.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) { ++skipped; continue; }
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view val = trim(line.substr(eq + 1));
        if (!key_ok(key) || val.size() < 2 || val.front() != '"' || val.back() != '"') {
            ++skipped;
            continue;
        }
        const std::string_view text = val.substr(1, val.size() - 2);
        if (text.find('"') != std::string_view::npos) { ++skipped; continue; }
        if (!t.emplace(std::string(key), std::string(text)).second) ++skipped;  // repeated key
    }
    if (bad) *bad = skipped;
    return t;
}

int lang_bad_lines(int i) {
    return i >= 0 && i < lang_count ? bad_lines[i] : 0;
}

void lang_init() {
    // The tables come from embedded data and never change, so they are parsed once;
    // a second init (tests) leaves them, and every reference L handed out, in place.
    static bool built = false;
    if (!built) {
        for (int i = 0; i < lang_count; ++i) lang_tbl[i] = lang_parse(embed_get(lang_files[i]), &bad_lines[i]);
        built = true;
    }
    lang = 0;
    lang_cache();
}

const std::string& L(std::string_view key) {
    if (lang_now) {
        const auto it = lang_now->find(key);
        if (it != lang_now->end()) return it->second;
    }
    return echo(key);
}

void lang_cache() {
    lang = std::clamp(lang, 0, lang_count - 1);
    lang_now = &lang_tbl[lang];
}

const std::string& lang_label(int i) {
    i = std::clamp(i, 0, lang_count - 1);
    const auto it = lang_tbl[i].find(std::string_view(label_keys[i]));
    return it != lang_tbl[i].end() ? it->second : echo(label_keys[i]);
}

int lang_from_code(std::string_view code) {
    if (code.size() < 2) return 1;
    const auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const char a = low(code[0]), b = low(code[1]);
    if (a == 'd' && b == 'e') return 0;
    if (a == 'f' && b == 'r') return 2;
    return 1;
}

int lang_from_system() {
    return lang_from_code(sys_language());
}

void lang_apply(int i) {
    lang = std::clamp(i, 0, lang_count - 1);
    lang_cache();
    if (core_hooks.language_changed) core_hooks.language_changed();
    if (core_hooks.settings_changed) core_hooks.settings_changed();
}

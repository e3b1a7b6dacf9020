// Text tables in German, English and French, and the current language.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// Lets the tables be searched with a string_view, so L() builds no string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One language: lower-case key -> upper-case text. Built once, never changed.
using TextTable = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

constexpr int lang_count = 3;                 // 0 German, 1 English, 2 French
extern std::array<TextTable, lang_count> lang_tbl;
extern int lang;                              // current language, 0..2
extern const TextTable* lang_now;             // &lang_tbl[lang], refreshed by lang_cache

// Parses one table file ("lang/en.txt" form: key = "TEXT", # comments, blank lines).
// Lines that are not of that form, and repeated keys, are skipped and counted in *bad.
TextTable lang_parse(std::string_view src, int* bad = nullptr);
// Lines the start-up parse skipped in table i (0 in a sound build).
int lang_bad_lines(int i);

// Start-up: builds the three tables from the embedded files, German current.
void lang_init();
// The text of key in the current language; a key no table holds comes back as itself.
// The reference stays valid for the whole program run.
const std::string& L(std::string_view key);
// Points lang_now at the table of lang (clamped to 0..2).
void lang_cache();
// Name of language i in that language itself (DEUTSCH, ENGLISH, FRANCAIS).
const std::string& lang_label(int i);
// Language index for a system code such as "de-AT": de 0, fr 2, anything else 1.
int lang_from_code(std::string_view code);
int lang_from_system();
// Options screen: makes language i current, rebuilds the catalogues, writes the save file
// (both through core_hooks; lang_defs_rebuild in game/hooks.h is the rebuild).
void lang_apply(int i);

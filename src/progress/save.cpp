// Save file: the globals it mirrors, their defaults, reading and writing brimrun.ini, the
// local high-score lists and the notice shown when progress cannot be saved.
#include "progress/save.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "core/font.h"
#include "core/game.h"
#include "core/util.h"
#include "input/input.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "track/catalogue.h"

std::vector<std::array<bool, 5>> goals_seen;
std::vector<ScoreList> scores;
std::array<bool, 8> awards{};
bool auto_pause = true;
bool ghost_race = true;
std::vector<std::array<bool, 15>> stages_driven;
std::vector<bool> cup_done;
double stat_crashes = 0, stat_full_t = 0, stat_dist = 0, stat_races = 0, stat_duels = 0,
       stat_wins = 0, stat_risky = 0;
std::string profile_name, fb_url;
std::string online_url, online_key;

namespace {

// The social page the title screen's button opens when the file names none.
constexpr const char* fb_url_default = "https://www.facebook.com/krellogames";

// Bounds for numbers read from a file a player may have edited. Scores and statistics
// stay whole numbers that the screens can print; a date is "07.03.25".
constexpr double score_max = 99999999;
constexpr double stat_max = 1e12;
constexpr int datum_max = 10;  // characters
constexpr int vehicle_slots = 6;  // vehicle indexes 0..5 of the catalogue

constexpr double notice_ms = 4000;  // how long the cannot-save notice shows

bool g_save_ok = true;
double g_notice_from = -1;  // sys_ms() of the first failed write, -1 none yet

// The per-cup lists sized to the catalogue, whatever happened before (a test that never
// called save_defaults, a catalogue read after the defaults).
void fit_cups() {
    const size_t n_cups = size_t(std::max(0, cup_count()));
    if (goals_seen.size() != n_cups) goals_seen.resize(n_cups);
    if (scores.size() != n_cups) scores.resize(n_cups);
    if (stages_driven.size() != n_cups) stages_driven.resize(n_cups);
    if (cup_done.size() != n_cups) cup_done.resize(n_cups, false);
}

// Section of a per-cup group: the bare word for cup 0, the word and the index after.
std::string cup_section(const char* word, int c) {
    return c == 0 ? std::string(word) : word + std::to_string(c);
}

std::string num(const char* prefix, int i) { return prefix + std::to_string(i); }

bool read_flag(const std::string& sec, const std::string& key, bool def) {
    return ini_read_real(sec, key, def ? 1 : 0) > 0;
}
void write_flag(const std::string& sec, const std::string& key, bool v) {
    ini_write_real(sec, key, v ? 1 : 0);
}

// A stored number as an index in lo..hi; the clamp comes first so that no size of
// number can overflow the conversion. Fractions are cut toward zero.
int read_int(const std::string& sec, const std::string& key, int def, int lo, int hi) {
    return int(std::clamp(ini_read_real(sec, key, def), double(lo), double(hi)));
}
// An index that must name something (a goal, a vehicle): anything else means none.
int read_index(const std::string& sec, const std::string& key, int count) {
    const double v = ini_read_real(sec, key, -1);
    return (v >= 0 && v < count) ? int(v) : -1;
}
double read_count(const std::string& sec, const std::string& key, double hi) {
    return std::floor(std::clamp(ini_read_real(sec, key, 0), 0.0, hi));
}

// Length in bytes of the UTF-8 character at s[i].
size_t char_len(std::string_view s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

int char_count(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i += char_len(s, i)) ++n;
    return n;
}

// Folds a character to the font's capitals where it has them (a-z, ä ö ü).
std::string_view font_fold(std::string_view c) {
    static const std::string upper = [] {
        std::string u;
        for (char ch = 'A'; ch <= 'Z'; ++ch) u += ch;
        return u;
    }();
    if (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z') return std::string_view(upper).substr(size_t(c[0] - 'a'), 1);
    if (c == "\u00E4") return "\u00C4";
    if (c == "\u00F6") return "\u00D6";
    if (c == "\u00FC") return "\u00DC";
    return c;
}

bool in_font(std::string_view c) {
    for (size_t i = 0; i < font_map.size(); i += char_len(font_map, i))
        if (font_map.substr(i, char_len(font_map, i)) == c) return true;
    return false;
}

// A text the screens draw: folded to capitals, characters the font lacks dropped, at
// most max characters.
std::string font_text(std::string_view s, int max) {
    std::string out;
    int n = 0;
    for (size_t i = 0; i < s.size() && n < max; i += char_len(s, i)) {
        const std::string_view c = font_fold(s.substr(i, char_len(s, i)));
        if (!in_font(c)) continue;
        out += c;
        ++n;
    }
    return out;
}

// Keeps the list best first whatever order the file gave; a rank the file left out
// is an empty entry, which sorts last.
void sort_list(ScoreList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
}

void note_write(bool ok, const std::string& path) {
    if (!ok && g_save_ok) dev_log("Spielstand kann nicht gespeichert werden: " + path);
    if (!ok && g_notice_from < 0) g_notice_from = sys_ms();
    g_save_ok = ok;
}

// The cheat ids in cheat order, also before the catalogue's texts are built.
std::vector<std::string> cheat_ids() {
    std::vector<std::string> ids;
    for (const CheatDef& d : cheat_defs_build()) ids.push_back(d.id);
    return ids;
}

// What start-up read from the sections the game never changes; every write puts them
// back as they were.
std::string kept_fb_url, kept_online_url, kept_online_key;

}  // namespace

std::string save_path() { return path_join(save_dir(), save_file_name); }

void save_defaults() {
    const size_t n_cups = size_t(std::max(0, cup_count()));
    goals_seen.assign(n_cups, {});
    scores.assign(n_cups, {});
    awards = {};
    eggs_seen = {};
    stages_driven.assign(n_cups, {});
    cup_done.assign(n_cups, false);
    stat_crashes = stat_full_t = stat_dist = stat_races = stat_duels = stat_wins = stat_risky = 0;
    profile_name.clear();
    auto_pause = true;
    ghost_race = true;
    fb_url = kept_fb_url = fb_url_default;
    kept_online_url.clear();
    kept_online_key.clear();
    g_save_ok = true;
    g_notice_from = -1;
}

bool save_stored_fullscreen() {
    // As the loader reads a flag: a number above zero.
    return ini_peek_real(save_path(), "video", "fullscreen", 0) > 0;
}

void save_load() {
    save_defaults();
    const std::string path = save_path();
    // A file that cannot even be opened (unreadable, or broken in a folder where it
    // cannot be moved aside) leaves every value at its default, as a first start does.
    const bool open = ini_open(path);
    const int n_cups = int(goals_seen.size());

    for (int c = 0; c < n_cups; ++c)
        for (int g = 0; g < 5; ++g) {
            const bool old = c == 0 && read_flag("goals", num("g", g), false);
            goals_seen[size_t(c)][size_t(g)] = read_flag("goals", "c" + std::to_string(c) + "g" + std::to_string(g), old);
        }

    for (int c = 0; c < n_cups; ++c) {
        const std::string sec = cup_section("top", c);
        ScoreList& list = scores[size_t(c)];
        for (int r = 0; r < 3; ++r) {
            ScoreEntry& e = list[size_t(r)];
            e.name = font_text(ini_read_string(sec, num("name", r), ""), score_name_max);
            e.score = score_whole(ini_read_real(sec, num("score", r), 0));
            e.datum = font_text(ini_read_string(sec, num("date", r), ""), datum_max);
            e.goal = read_index(sec, num("goal", r), 5);
            e.veh = read_index(sec, num("veh", r), vehicle_slots);
        }
        sort_list(list);
    }

    for (int i = 0; i < int(awards.size()); ++i) awards[size_t(i)] = read_flag("award", num("a", i), false);
    for (int i = 0; i < int(eggs_seen.size()); ++i) eggs_seen[size_t(i)] = read_flag("eggs", num("e", i), false);
    for (int c = 0; c < n_cups; ++c)
        for (int s = 0; s < 15; ++s)
            stages_driven[size_t(c)][size_t(s)] = read_flag(cup_section("driven", c), num("s", s), false);
    for (int c = 0; c < n_cups; ++c) cup_done[size_t(c)] = read_flag("done", num("c", c), false);

    stat_crashes = read_count("stats", "crashes", stat_max);
    stat_full_t = std::clamp(ini_read_real("stats", "fulltime", 0), 0.0, stat_max);
    stat_dist = std::clamp(ini_read_real("stats", "dist", 0), 0.0, stat_max);
    stat_races = read_count("stats", "races", stat_max);
    stat_wins = read_count("stats", "wins", stat_max);
    stat_duels = read_count("stats", "duels", stat_max);
    stat_risky = read_count("stats", "risky", stat_max);

    profile_name = font_text(ini_read_string("profile", "name", ""), score_name_max);
    fb_url = kept_fb_url = ini_read_string("social", "facebook", fb_url_default);
    online_url = kept_online_url = ini_read_string("online", "url", "");
    online_key = kept_online_key = ini_read_string("online", "key", "");
    dev_mode = read_flag("options", "devmode", false);
    auto_pause = read_flag("options", "autopause", true);
    ghost_race = read_flag("options", "ghost", true);
    custom_dir = ini_read_string("audio", "eigener_ordner", "");

    music_custom_scan();
    // Whether the leaderboard is configured, never the key itself.
    dev_log("Spielstand geladen. online_url " + std::string(online_url.empty() ? "LEER" : "gesetzt") +
            ", online_key " +
            (online_key.empty() ? std::string("LEER")
                                : "gesetzt (" + std::to_string(char_count(online_key)) + " Zeichen)"));

    track_use_cup(read_int("options", "cup", 0, -1, 1 << 20));
    const double stored_lang = ini_read_real("options", "lang", -1);
    lang = (stored_lang >= 0 && stored_lang < lang_count) ? int(stored_lang) : lang_from_system();

    music_on = read_flag("options", "music", true);
    music_choice = read_int("options", "musicpick", 0, 0, 4);
    vol_music = ini_read_real("options", "volmusic", 0.8);
    vol_sfx = ini_read_real("options", "volsfx", 0.9);
    sfx_on = read_flag("options", "sfx", true);

    win_scale = read_int("video", "scale", 3, 1, 5);
    fullscreen = read_flag("video", "fullscreen", false);
    filter = VideoFilter(read_int("video", "filter", 0, 0, video_filter_count - 1));
    filter_amt = std::clamp(ini_read_real("video", "filteramt", 1), 0.1, 1.0);
    video_present = PresentPath(read_int("video", "present", 0, 0, 2));

    const std::vector<std::string> ids = cheat_ids();
    cheat_found.assign(ids.size(), false);
    cheat_on_flags.assign(ids.size(), false);
    for (size_t i = 0; i < ids.size(); ++i) {
        cheat_found[i] = read_flag("cheat", ids[i], false);
        cheat_on_flags[i] = read_flag("cheat", ids[i] + "_on", false);
    }

    input_load_bindings();
    if (open) ini_close();
}

bool save_store() {
    fit_cups();
    const std::string path = save_path();
    if (!ini_open(path)) {
        note_write(false, path);
        return false;
    }
    const int n_cups = int(goals_seen.size());
    for (int c = 0; c < n_cups; ++c)
        for (int g = 0; g < 5; ++g)
            write_flag("goals", "c" + std::to_string(c) + "g" + std::to_string(g), goals_seen[size_t(c)][size_t(g)]);

    for (int c = 0; c < n_cups; ++c) {
        const std::string sec = cup_section("top", c);
        for (int r = 0; r < 3; ++r) {
            const ScoreEntry& e = scores[size_t(c)][size_t(r)];
            ini_write_string(sec, num("name", r), e.name);
            ini_write_real(sec, num("score", r), e.score);
            ini_write_string(sec, num("date", r), e.datum);
            ini_write_real(sec, num("goal", r), e.goal);
            ini_write_real(sec, num("veh", r), e.veh);
        }
    }

    for (int i = 0; i < int(awards.size()); ++i) write_flag("award", num("a", i), awards[size_t(i)]);
    for (int i = 0; i < int(eggs_seen.size()); ++i) write_flag("eggs", num("e", i), eggs_seen[size_t(i)]);
    for (int c = 0; c < n_cups; ++c)
        for (int s = 0; s < 15; ++s)
            write_flag(cup_section("driven", c), num("s", s), stages_driven[size_t(c)][size_t(s)]);
    for (int c = 0; c < n_cups; ++c) write_flag("done", num("c", c), cup_done[size_t(c)]);

    ini_write_real("stats", "crashes", stat_crashes);
    ini_write_real("stats", "fulltime", stat_full_t);
    ini_write_real("stats", "dist", stat_dist);
    ini_write_real("stats", "races", stat_races);
    ini_write_real("stats", "wins", stat_wins);
    ini_write_real("stats", "duels", stat_duels);
    ini_write_real("stats", "risky", stat_risky);

    ini_write_string("profile", "name", profile_name);
    ini_write_string("social", "facebook", kept_fb_url);
    ini_write_string("online", "url", kept_online_url);
    ini_write_string("online", "key", kept_online_key);

    write_flag("options", "devmode", dev_mode);
    write_flag("options", "autopause", auto_pause);
    write_flag("options", "ghost", ghost_race);
    ini_write_real("options", "lang", lang);
    ini_write_real("options", "cup", run.cup);
    write_flag("options", "music", music_on);
    ini_write_real("options", "musicpick", music_choice);
    ini_write_real("options", "volmusic", vol_music);
    ini_write_real("options", "volsfx", vol_sfx);
    write_flag("options", "sfx", sfx_on);
    ini_write_string("audio", "eigener_ordner", custom_dir);

    ini_write_real("video", "scale", win_scale);
    write_flag("video", "fullscreen", fullscreen);
    ini_write_real("video", "filter", int(filter));
    ini_write_real("video", "filteramt", filter_amt);
    ini_write_real("video", "present", int(video_present));

    const std::vector<std::string> ids = cheat_ids();
    for (size_t i = 0; i < ids.size(); ++i) {
        write_flag("cheat", ids[i], i < cheat_found.size() && cheat_found[i]);
        write_flag("cheat", ids[i] + "_on", i < cheat_on_flags.size() && cheat_on_flags[i]);
    }

    input_save_bindings();
    // The text is made here; the disk work happens on the writer's thread, and its
    // outcome reaches save_ok through save_poll.
    const bool ok = ini_close_later();
    if (!ok) note_write(false, path);
    return ok;
}

void save_poll() {
    const std::string path = save_path();
    for (const FileWriteResult& r : file_writes_collect())
        if (r.path == path) note_write(r.ok, path);
}

bool save_flush() {
    file_writes_wait();
    save_poll();
    return g_save_ok;
}

ScoreList& score_list(int c) {
    fit_cups();
    if (c < 0) c = run.cup;
    if (c >= 0 && size_t(c) < scores.size()) return scores[size_t(c)];
    // Outside the catalogue: an empty list that nothing keeps.
    static ScoreList none;
    none = ScoreList{};
    return none;
}

bool save_volume_step(bool music, int dir) {
    if (dir == 0 || !(music ? music_on : sfx_on)) return false;
    double& v = music ? vol_music : vol_sfx;
    v = step_tenth(v, dir, 0, 1);
    if (music) audio_apply_volume();
    save_store();
    // The effects volume answers with an effect at its new level.
    sfx_play(music ? "snd_move" : "snd_select", 6);
    return true;
}

bool save_music_choice_step(int dir) {
    if (dir == 0 || !music_on) return false;
    music_choice = ((music_choice + dir) % music_choice_count + music_choice_count) % music_choice_count;
    save_store();
    sfx_play("snd_select", 6);
    return true;
}

double score_whole(double s) {
    if (std::isnan(s)) return 0;
    return std::floor(std::clamp(s, 0.0, score_max));
}

int score_rank(double s) {
    s = score_whole(s);
    const ScoreList& list = score_list();
    for (int r = 0; r < int(list.size()); ++r)
        if (list[size_t(r)].score < s) return r;
    return -1;
}

int score_insert(const std::string& name, double s, int goal, int veh) {
    const int r = score_rank(s);
    if (r < 0) return -1;
    ScoreList& list = score_list();
    for (int i = int(list.size()) - 1; i > r; --i) list[size_t(i)] = list[size_t(i - 1)];
    list[size_t(r)] = ScoreEntry{font_text(name, score_name_max), score_whole(s), fmt_date_today(), goal, veh};
    save_store();
    return r;
}

void goal_mark(int g) {
    if (g < 0 || g > 4) return;
    fit_cups();
    if (run.cup < 0 || size_t(run.cup) >= goals_seen.size()) return;
    goals_seen[size_t(run.cup)][size_t(g)] = true;
    save_store();
    award_check();  // the fifth goal of a cup wins DRIFTER
}

bool save_ok() { return g_save_ok; }

bool save_notice_showing() {
    if (g_notice_from < 0) return false;
    const double age = sys_ms() - g_notice_from;
    return age >= 0 && age < notice_ms;
}

void save_notice_draw() {
    if (!save_notice_showing()) return;
    const std::string& text = L("save_fail");
    const float w = px_width(text, 1) + 12;
    const float x = (frame_w - w) / 2, y = 4;
    gfx_rect(x, y, x + w, y + 14, 0x7A1010);
    gfx_rect(x, y, x + w, y + 14, 0xFFD040, true);
    draw_px(frame_w / 2.0f, y + 4, text, 1, 0xFFFFFF, TextAlign::centre);
}

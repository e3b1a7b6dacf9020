// Text tables: the key set, the form of every text, lookup and switching language.
#include <gtest/gtest.h>

#include "test_folder.h"
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include "core/game.h"
#include "driving/vehicle.h"
#include "game/hooks.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "progress/awards.h"
#include "progress/cheats.h"

namespace {

// Every key the game draws a text by, grouped by use. Kept here on its own, so that a
// key dropped from (or misspelt in) a data file shows up.
const std::vector<std::string> all_keys = {
    // actions
    "act_back", "act_brake", "act_confirm", "act_gas", "act_giveup", "act_horn", "act_left",
    "act_reset", "act_resume", "act_right", "act_turbo",
    // awards
    "aw_crash", "aw_crash_d", "aw_done", "aw_grand", "aw_grand_d", "aw_lead", "aw_lead_d",
    "aw_nordic", "aw_nordic_d", "aw_open", "aw_roam", "aw_roam_d", "aw_safe", "aw_safe_d",
    "aw_staff", "aw_staff_d", "aw_title", "aw_unlocked", "aw_world", "aw_world_d",
    // chase
    "chase_cop", "chase_escaped", "chase_go", "chase_hint", "chase_hits", "chase_ram",
    "chase_runner", "chase_side", "chase_stopped", "chase_sub", "chase_task_cop",
    "chase_task_run", "chase_title", "chase_win_cop", "chase_win_run",
    // cheats
    "cheat_already", "cheat_code", "cheat_dmc", "cheat_dmc_d", "cheat_enter", "cheat_fest",
    "cheat_fest_d", "cheat_found", "cheat_ghost", "cheat_ghost_d", "cheat_hint", "cheat_hint2",
    "cheat_none", "cheat_noscore", "cheat_police", "cheat_police_d", "cheat_turbo",
    "cheat_turbo_d", "cheat_unknown",
    // controls screen
    "bind_refused", "bind_swapped", "col_action", "col_key", "col_pad", "kb_or_pad", "no_pad", "press_key", "press_pad",
    "restore_default",
    // cups, stages, routes and difficulty
    "cup", "cup_eur_desc", "cup_ger_desc", "cup_nor_desc", "cup_usa_desc", "diff_high",
    "diff_low", "diff_mid", "goal_a", "goal_b", "goal_c", "goal_d", "goal_e", "level_word",
    "next_up", "no_scores_stage", "race", "race_5_stages", "route", "section", "stage_word",
    "start", "theme_alpen", "theme_autumn", "theme_city", "theme_coast", "theme_desert",
    "theme_fjord", "theme_forest", "theme_lake", "theme_snow", "traffic", "your_route",
    // hints and prompts
    "back", "click_browser", "custom_hint", "custom_empty", "custom_folder", "custom_found",
    "custom_hint_type", "custom_missing", "custom_none", "custom_reading", "custom_type", "custom_unplayable",
    "sound_no_device", "sound_no_system",
    "enter_apply", "enter_back", "enter_name",
    "enter_next", "enter_result", "enter_store", "enter_title", "esc_nochange", "hint_audio",
    "hint_bind_col", "hint_esc_title", "hint_garage", "hint_garage_nav", "hint_lr_change", "win_too_big",
    "hint_lr_open", "hint_name", "hint_name_col", "hint_options", "hint_select", "in_browser",
    // what the browser build says it cannot do or waits for
    "custom_desktop", "sound_wait",
    // video
    "filter", "filter_crt", "filter_d_crt", "filter_d_gb", "filter_d_lcd", "filter_d_off",
    "filter_d_scan", "filter_d_snes", "filter_gb", "filter_lcd", "filter_off", "filter_scan",
    "filter_snes", "filter_strength", "fullscreen", "win_size",
    // help screen
    "help0_0", "help0_1", "help0_2", "help0_3", "help0_4", "help0_5",
    "help1_0", "help1_1", "help1_2", "help1_3", "help1_4", "help1_5",
    "help2_0", "help2_1", "help2_2", "help2_3", "help2_4", "help2_5",
    "help_head0", "help_head1", "help_head2", "help_nav", "help_sub",
    // race screen, HUD and results
    "hud_avg", "hud_score", "hud_stage", "hud_time", "hud_turbo", "msg_checkpoint",
    "msg_cp_bonus", "msg_go", "msg_goal", "msg_ready", "msg_record", "msg_reset", "msg_screw",
    "msg_siren", "msg_timeup", "msg_turbo", "res_bonus", "res_clear", "res_crashes",
    "res_gameover", "res_goal", "res_not_ranked", "res_score_rank", "res_stage_clear",
    "res_timeout", "stat_avg",
    // the ghost of the best single-stage run
    "ghost_cheat", "ghost_hint", "ghost_label", "ghost_new_best", "ghost_none", "ghost_row",
    // key and pad names
    "key_alt", "key_ctrl", "key_del", "key_down", "key_end", "key_home", "key_left", "key_pgdn",
    "key_pgup", "key_right", "key_space", "key_unknown", "key_up", "pad_dpad_d", "pad_dpad_l",
    "pad_dpad_r", "pad_dpad_u",
    // LAN race and network
    "lan_hint_ip", "lan_hint_port", "lan_host", "lan_ip", "lan_join", "lan_lost", "lan_stage",
    "lan_status", "lan_sub", "lan_title", "lan_versus", "lan_won", "net_connected",
    "net_dialing", "net_err_connect", "net_err_ip", "net_err_port", "net_err_socket",
    "net_err_version", "net_idle", "net_left", "net_lost", "net_waiting",
    // languages
    "lang_de", "lang_en", "lang_fr", "lang_hint",
    // audio
    "music", "music_off", "music_on", "music_pick", "pick_custom", "pick_fixed", "pick_stage",
    "sfx", "sfx_list", "vol_music", "vol_sfx",
    // names and high-score tables
    "driver_name", "name_enter", "no_name", "noname_entry", "rank_word", "sc_date", "sc_fail",
    "sc_goal", "sc_loading", "sc_local", "sc_name", "sc_note", "sc_off", "sc_online", "sc_page",
    "sc_page_short", "sc_points", "sc_section", "sc_stages", "sc_title", "sc_toggle",
    "sc_vehicle",
    // menus and options
    "off", "on", "opt_audio", "opt_back_title", "opt_cheats", "opt_controls", "opt_credits",
    "opt_dev", "opt_help", "opt_language", "opt_profile", "opt_video", "options", "pause",
    "quit",
    // profile and statistics
    "goals_found", "stats_awards", "stats_crashes", "stats_full", "stats_hint", "stats_km",
    "stats_races", "stats_risky", "stats_title", "stats_wins", "save_fail", "shot_saved", "shot_failed",
    "shot_where",
    // touch controls
    "t_brake", "t_drift", "t_gas", "t_horn", "t_ok", "t_reset",
    // vehicles and garage
    "stat_accel", "stat_spin", "stat_steer", "stat_top", "tag_bike", "tag_dmc", "tag_green",
    "tag_police", "tag_sport", "tag_v12", "veh_bike", "veh_bike_d", "veh_count", "veh_dmc_d",
    "veh_green", "veh_green_d", "veh_hand", "veh_horn", "veh_police", "veh_police_d",
    "veh_siren", "veh_sport", "veh_sport_d", "veh_title", "veh_unlocked", "veh_v12",
    "veh_v12_d", "veh_warp",
};

// The order is that of the tables: index 0 is German, 1 English, 2 French, and the tests below use
// these numbers directly. The names only label failures. If lang_count grows without a new name
// here, the last slot is null, and the std::string built from it in the text tests must not be
// given null.
constexpr const char* lang_names[lang_count] = {"de", "en", "fr"};

// Language, catalogues and the current vehicle are global and outlive a test, so SetUp puts them
// back to a known start before each one. Tests may then change them freely without restoring
// anything.
class Lang : public ::testing::Test {
protected:
    void SetUp() override {
        // lang_apply writes the save file: keep it out of the real preference folder.
        folder.enter(false);
        game_install_hooks();  // lang_apply rebuilds and saves through them
        // Leaves German (0) as the current language, which the lookup test relies on.
        lang_init();
        // The catalogues hold names in the current language, so they are rebuilt only after
        // lang_init has settled which one that is.
        lang_defs_rebuild();
        // Undoes the vehicle 3 that the apply test leaves chosen. It comes after the rebuild so
        // that the choice is made from the fresh catalogue.
        vehicle_set(0);
    }
    // An override outlives the test body: the system language test ends with sv-SE set. Doing this
    // here rather than in that test means it also happens after a failed assertion.
    void TearDown() override { sys_language_override(""); }
    TestFolder folder{"lang"};
};

// Reads one table directly, whatever the current language is, unlike L(). A missing key gives a
// marker instead of the key itself; its small letters and '<' also fail the font check, so a gap
// cannot pass as a text there. The marker is static because a reference to it is returned.
const std::string& text(int table, const std::string& key) {
    static const std::string none = "<missing>";
    // find, not operator[]: the latter would insert the missing key with an empty text and so
    // change the table under test.
    const auto it = lang_tbl[table].find(key);
    return it == lang_tbl[table].end() ? none : it->second;
}

// Works byte by byte. A letter such as O with umlaut takes two bytes in UTF-8 and both fall
// outside the ranges, which is why the German table writes FRANZOESISCH. Small letters, '<' and
// the apostrophe are refused too. The explicit ranges keep the result independent of the C locale.
bool text_char_ok(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(" !%()+,-./:=>?").find(c) != std::string_view::npos;
}

}  // namespace

TEST_F(Lang, EveryTableHoldsExactlyTheKeyList) {
    const std::set<std::string> want(all_keys.begin(), all_keys.end());
    // A set drops repeats, so one key listed twice would give 355. Adding or removing a key in the
    // list means changing this number as well.
    ASSERT_EQ(want.size(), 356u) << "the key list itself has a repeat";
    for (int i = 0; i < lang_count; ++i) {
        SCOPED_TRACE(lang_names[i]);
        // This count is needed beside the key comparison: a repeated key in a data file is skipped
        // while its first line stays, so the key set still matches and only the count shows it.
        EXPECT_EQ(lang_bad_lines(i), 0) << "lines the parser skipped";
        std::set<std::string> have;
        for (const auto& [k, v] : lang_tbl[i]) have.insert(k);
        std::vector<std::string> missing, extra;
        // set_difference needs both ranges sorted, which iterating a std::set guarantees. The two
        // calls with swapped ranges tell missing keys from surplus ones.
        std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
        std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
        EXPECT_TRUE(extra.empty()) << "extra: " << ::testing::PrintToString(extra);
    }
}

TEST_F(Lang, TextsUseOnlyTheFontsCapitalsAndKeepTheBlanksOfEnglish) {
    for (int i = 0; i < lang_count; ++i) {
        for (const std::string& k : all_keys) {
            const std::string& t = text(i, k);
            // Table 1, English, is the reference for the form of every text; compared with itself
            // it passes trivially, but its characters are still checked.
            const std::string& en = text(1, k);
            SCOPED_TRACE(std::string(lang_names[i]) + " " + k + " = \"" + t + "\"");
            // Catches empty texts as well as those made of blanks only. front() and back() below
            // are undefined on an empty string, so the key is skipped; the loop goes on and
            // reports the remaining keys in the same run.
            if (t.find_first_not_of(' ') == std::string::npos || en.empty()) {
                ADD_FAILURE() << "blank text";
                continue;
            }
            EXPECT_TRUE(std::all_of(t.begin(), t.end(), text_char_ok)) << "character outside the font";
            // Prefixes end in a blank and suffixes start with one, in every language.
            EXPECT_EQ(t.front() == ' ', en.front() == ' ') << "leading blank differs from English";
            // Only the presence of a blank is compared, not how many: for "GOALS FOUND  " a
            // translation with one blank at the end would pass here. The two blanks of that text
            // are checked in TellingEnglishRows.
            EXPECT_EQ(t.back() == ' ', en.back() == ' ') << "trailing blank differs from English";
        }
    }
}

TEST_F(Lang, HelpLinesKeepTheirPlaceholdersAndParagraphs) {
    for (int i = 0; i < lang_count; ++i) {
        for (const std::string& k : all_keys) {
            // Length 7 selects keys such as help0_0 and leaves out help_nav and help_sub (8) and
            // help_head0 (10), which have no paragraph form.
            if (k.rfind("help", 0) != 0 || k.size() != 7) continue;  // help<p>_<i>
            const std::string& t = text(i, k);
            const std::string& en = text(1, k);
            SCOPED_TRACE(std::string(lang_names[i]) + " " + k + " = \"" + t + "\"");
            // front() needs a character, so an empty line ends the whole test here rather than
            // being skipped.
            ASSERT_FALSE(t.empty() || en.empty());
            EXPECT_EQ(t.front() == '>', en.front() == '>') << "paragraph start differs from English";
            // The search resumes one character after each '%', so every one of them must begin a
            // known placeholder. A literal percent sign is therefore not possible in a help line,
            // although the font has it.
            for (std::size_t p = t.find('%'); p != std::string::npos; p = t.find('%', p + 1)) {
                // Must come before the substr: with '%' as the last character substr would give
                // just "%", which the search in the list below would find and accept.
                ASSERT_LT(p + 1, t.size()) << "lone % at the end";
                const std::string ph = t.substr(p, 2);
                // The list is searched as one string. Since ph starts with '%', a two-character
                // match can only lie on a whole pair such as %G, never across two of them.
                EXPECT_NE(std::string_view("%L%G%B%T%H").find(ph), std::string_view::npos) << ph;
                // A translation may leave one out, but never brings in a key English lacks.
                EXPECT_NE(en.find(ph), std::string::npos) << ph << " not in the English line";
            }
        }
    }
}

TEST_F(Lang, UnknownCodeMessageContainsTheUnknownWord) {
    // The cheats screen colours its message red by finding key_unknown in it.
    for (int i = 0; i < lang_count; ++i) {
        SCOPED_TRACE(lang_names[i]);
        // In English "UNKNOWN CODE" contains "UNKNOWN". Rewording either text in one language
        // without the other breaks this link.
        EXPECT_NE(text(i, "cheat_unknown").find(text(i, "key_unknown")), std::string::npos);
    }
}

// Pins exact English texts, outer blanks included, because the other tests take English as their
// measure and would not notice an error in it.
TEST_F(Lang, TellingEnglishRows) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"lang_de", "GERMAN"}, {"lang_en", "ENGLISH"}, {"lang_fr", "FRENCH"},
        {"lang_hint", "TAKEN FROM THE SYSTEM ON FIRST START"},
        {"chase_hits", "HITS "}, {"cheat_already", "ALREADY UNLOCKED: "},
        {"cheat_found", "UNLOCKED: "}, {"goals_found", "GOALS FOUND  "}, {"hud_avg", "AVG "},
        {"hud_stage", "STAGE "}, {"lan_hint_port", "PORT "}, {"level_word", "LEVEL "},
        {"msg_cp_bonus", " SECONDS"}, {"next_up", "NEXT: "}, {"rank_word", "RANK "},
        {"res_goal", "GOAL "}, {"res_score_rank", "HIGH SCORE RANK "}, {"sc_page", "PAGE "},
        {"sc_stages", "STAGES "}, {"stage_word", "STAGE "}, {"veh_count", "VEHICLES "},
        {"help0_0", ">%L STEERS, %G GAS, %B BRAKE."},
        {"help0_3", ">%T IS THE TURBO. IT CHARGES WHILE"},
        {"help2_0", ">EVERY CAR DOES SOMETHING WITH %H:"},
        {"cheat_unknown", "UNKNOWN CODE"}, {"key_unknown", "UNKNOWN"},
    };
    for (const auto& [k, want] : rows) EXPECT_EQ(text(1, k), want) << k;

    // The row is the table read, the column the language named: names[2][0], ALLEMAND, is what the
    // French table calls German.
    const std::vector<std::vector<std::string>> names = {
        {"DEUTSCH", "ENGLISCH", "FRANZOESISCH"},
        {"GERMAN", "ENGLISH", "FRENCH"},
        {"ALLEMAND", "ANGLAIS", "FRANCAIS"},
    };
    for (int i = 0; i < lang_count; ++i) {
        SCOPED_TRACE(lang_names[i]);
        EXPECT_EQ(text(i, "lang_de"), names[i][0]);
        EXPECT_EQ(text(i, "lang_en"), names[i][1]);
        EXPECT_EQ(text(i, "lang_fr"), names[i][2]);
        const std::string& g = text(i, "goals_found");
        // Exactly two blanks at the end. The size test comes first because size() - 3 is unsigned
        // and would wrap on a shorter text. "GOALS FOUND  " has 13 characters: 11 and 12 are
        // blank, 10 is the D.
        EXPECT_TRUE(g.size() > 2 && g.substr(g.size() - 2) == "  " && g[g.size() - 3] != ' ') << g;
    }
}

// A label is the language's name for itself and must not change with the current language, so all
// three are asked under each of them.
TEST_F(Lang, LabelsComeFromEachLanguagesOwnTable) {
    for (int cur = 0; cur < lang_count; ++cur) {
        lang = cur;
        // lang_now is brought in line with lang here; after a direct assignment to lang this call
        // has to follow.
        lang_cache();
        EXPECT_EQ(lang_label(0), "DEUTSCH");
        EXPECT_EQ(lang_label(1), "ENGLISH");
        EXPECT_EQ(lang_label(2), "FRANCAIS");
    }
}

TEST_F(Lang, UnknownKeyComesBackAsItselfAndStaysValid) {
    const std::string& a = L("no_such_Key");
    EXPECT_EQ(a, "no_such_Key");
    // Many more misses must not move the first one: callers may keep the reference.
    for (int i = 0; i < 2000; ++i) L("missing_" + std::to_string(i));
    // Compares addresses, not texts: a repeated miss must give the same stored string. Storage
    // that moves its elements when it grows would fail after the 2000 misses.
    EXPECT_EQ(&L("no_such_Key"), &a);
    EXPECT_EQ(a, "no_such_Key");
    EXPECT_EQ(L(""), "");
    // The table does hold msg_go, so getting the capitals back shows that the lookup missed.
    EXPECT_EQ(L("MSG_GO"), "MSG_GO") << "keys are matched case-sensitively";
}

TEST_F(Lang, LookupFollowsTheCurrentLanguage) {
    EXPECT_EQ(lang, 0);
    EXPECT_EQ(L("lang_de"), "DEUTSCH");
    lang = 2;
    lang_cache();
    EXPECT_EQ(lang_now, &lang_tbl[2]);
    EXPECT_EQ(L("lang_de"), "ALLEMAND");
    lang = 9;  // out of range: clamped, never read past the tables
    lang_cache();
    // The clamp is written back to lang itself: 9 becomes 2, the last table, so later readers of
    // lang see a valid index too.
    EXPECT_EQ(lang, 2);
    EXPECT_EQ(lang_now, &lang_tbl[2]);

    // A second init goes back to German and keeps handed-out texts where they are.
    const std::string& fr_go = L("msg_go");
    lang_init();
    EXPECT_EQ(lang, 0);
    EXPECT_EQ(L("lang_de"), "DEUTSCH");
    // fr_go was taken while French was current, and lang_init has since gone back to German. The
    // text and then its address are compared, so an init that cleared and refilled the tables
    // would be caught.
    EXPECT_EQ(fr_go, text(2, "msg_go"));
    EXPECT_EQ(&fr_go, &lang_tbl[2].find("msg_go")->second);
}

// The first two letters decide, in either case, and a region after '-' or '_' is ignored.
// Everything else gives English: other languages, an empty code, a single letter, the letters
// reversed as in "ed", and "dk", which shares only the first letter with German.
TEST(LangCode, SystemCodeGivesLanguage) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"de", 0}, {"DE-at", 0}, {"de_CH", 0}, {"De", 0}, {"fr", 2}, {"FR-ca", 2}, {"fr_BE", 2},
        {"en", 1}, {"en-US", 1}, {"es", 1}, {"nl", 1}, {"d", 1}, {"f", 1}, {"", 1},
        {"ed", 1}, {"rf", 1}, {"dk", 1},
    };
    for (const auto& [code, want] : cases) EXPECT_EQ(lang_from_code(code), want) << '"' << code << '"';
}

TEST_F(Lang, SystemLanguageIsAskedOfThePlatform) {
    const std::vector<std::pair<std::string, int>> cases = {{"fr-CA", 2}, {"de-DE", 0}, {"sv-SE", 1}};
    for (const auto& [code, want] : cases) {
        // Takes the place of the machine's own setting, so the result does not depend on where the
        // test runs.
        sys_language_override(code);
        EXPECT_EQ(lang_from_system(), want) << code;
    }
}

TEST_F(Lang, ApplyRebuildsTheCataloguesInTheNewLanguage) {
    // Neither the first vehicle nor the one SetUp chose, so a language change that fell back to
    // vehicle 0 would show.
    vehicle_set(3);
    // A copy, because lang_apply rebuilds cheat_all; a reference would compare the new list with
    // itself.
    const std::vector<CheatDef> cheats_de = cheat_all;
    lang_apply(2);
    EXPECT_EQ(lang, 2);
    EXPECT_EQ(lang_now, &lang_tbl[2]);
    EXPECT_EQ(L("opt_language"), text(2, "opt_language"));
    ASSERT_EQ(veh_all.size(), 6u);
    EXPECT_EQ(veh_all[0].name, text(2, "veh_sport"));
    // The chosen index must survive the rebuild, while the record held beside it must be renewed,
    // since its name is in the old language until then.
    EXPECT_EQ(run.vehicle, 3);
    EXPECT_EQ(run.veh.name, text(2, "veh_bike")) << "the current vehicle record must be taken from the new catalogue";
    ASSERT_EQ(aw_defs.size(), 8u);
    EXPECT_EQ(aw_defs[0].name, text(2, "aw_crash"));
    ASSERT_EQ(cheat_all.size(), cheats_de.size());
    // Ids and codes are the same in every language; only the displayed texts change. The size was
    // asserted first so that both lists can be indexed together.
    for (std::size_t i = 0; i < cheat_all.size(); ++i) {
        EXPECT_EQ(cheat_all[i].id, cheats_de[i].id);
        EXPECT_EQ(cheat_all[i].code, cheats_de[i].code);
    }
    EXPECT_EQ(cheat_all[0].name, text(2, "cheat_dmc"));

    // The options row cycles (lang + d + 3) mod 3; anything else is clamped.
    lang_apply((lang + 1 + 3) % 3);
    EXPECT_EQ(lang, 0);
    // From 0 this is (0 - 1 + 3) % 3 = 2. Without the + 3 the remainder in C++ would be -1, which
    // would be clamped to 0 instead of wrapping round to the last language.
    lang_apply((lang - 1 + 3) % 3);
    EXPECT_EQ(lang, 2);
    lang_apply(-4);
    EXPECT_EQ(lang, 0);
    lang_apply(7);
    EXPECT_EQ(lang, 2);
    // Four more language changes have passed since the first check, and the vehicle is still
    // number 3, named in French again.
    EXPECT_EQ(run.veh.name, text(2, "veh_bike"));
}

// The parser takes the source as a string, so no data file or fixture is needed. A bad line is
// dropped and counted without stopping the rest; comments and blank lines are dropped uncounted.
TEST(LangParse, SkipsAndCountsBadLines) {
    const std::string src =
        "# comment\n"
        "\n"
        "   \t\n"
        "plain = \"TEXT\"\n"
        "prefix=\"STAGE \"\r\n"           // Windows line end, no spaces round '='
        "  suffix   =   \" SECONDS\"  \n"  // blanks outside the quotes do not count
        "empty = \"\"\n"
        "eq = \"ENTER = BACK\"\n"
        "no_quotes = TEXT\n"                // bad
        "half = \"TEXT\n"                   // bad
        "inner = \"A\"B\"\n"                // bad: a quote inside
        "Upper = \"TEXT\"\n"                // bad: keys are lower case
        " = \"TEXT\"\n"                     // bad: no key
        "no equals sign\n"                  // bad
        "plain = \"AGAIN\"\n"               // bad: repeated key, the first stays
        "last = \"END\"";                   // no newline at the end
    // Starts at a value no count can have, so a parser that never wrote its result would be
    // noticed.
    int bad = -1;
    const TextTable t = lang_parse(src, &bad);
    EXPECT_EQ(bad, 7);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"plain", "TEXT"}, {"prefix", "STAGE "}, {"suffix", " SECONDS"}, {"empty", ""},
        {"eq", "ENTER = BACK"}, {"last", "END"},
    };
    // Together with the loop below this shows that none of the bad lines left an entry: six good
    // lines, six keys. The eq row also shows that the key ends at the first '=', later ones
    // belonging to the text.
    EXPECT_EQ(t.size(), want.size());
    for (const auto& [k, v] : want) {
        const auto it = t.find(k);
        // ASSERT rather than EXPECT, as the next line dereferences the iterator.
        ASSERT_NE(it, t.end()) << k;
        EXPECT_EQ(it->second, v) << k;
    }
    int none = -1;
    EXPECT_TRUE(lang_parse("", &none).empty());
    // Even with nothing to parse the count is written, as 0, and not left at -1.
    EXPECT_EQ(none, 0);
}

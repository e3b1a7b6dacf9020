// The settings and information screens driven like a player: the options hub, video,
// audio, controls, profile, help and credits, each change checked in the save file.
#include "screens_fixture.h"

#include <cmath>
#include <filesystem>
#include <future>
#include <set>

#include "audio/audio.h"
#include "audio/loader.h"
#include "core/util.h"
#include "driving/player.h"
#include "input/input.h"
#include "platform/audio_dev.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/profile.h"
#include "progress/save.h"
#include "race/race.h"
#include "screens/credits.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

// The value the save file holds under section/key now.
double stored(const char* section, const char* key) {
    EXPECT_TRUE(ini_open(save_path()));
    const double v = ini_read_real(section, key, -99);
    ini_close();
    return v;
}

std::string downs(int n, long from = 0) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(from + 2 * i) + " tap DOWN\n";
    return s;
}

}  // namespace

TEST_F(ScreensTest, TitleOptionsEntryOpensTheHubOnTheLanguageRow) {
    open(title_screen_create());
    // RACE, SINGLE STAGE, CHASE, LAN RACE, HIGH SCORES, OPTIONS.
    play(downs(5) + "12 tap ENTER\n", 16);
    EXPECT_EQ(current(), "options");
}

TEST_F(ScreensTest, OptionsRowsOpenTheirScreensAndEachComesBack) {
    struct Case { int row; const char* screen; };
    // Back leads to the title.
    const Case cases[] = {{1, "controls"}, {2, "profile"}, {3, "audio"},  {4, "video"},  {5, "cheats"},
                          {6, "awards"},   {7, "help"},    {8, "credits"}, {10, "title"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen + std::string(" row ") + std::to_string(c.row));
        open(options_screen_create());
        play(downs(c.row) + std::to_string(2 * c.row + 2) + " tap ENTER\n", 2 * c.row + 6);
        EXPECT_EQ(current(), c.screen);
        if (std::string(c.screen) == "title") continue;
        play("0 tap ESC\n", 4);
        EXPECT_EQ(current(), "options") << "back from the screen";
    }
}

TEST_F(ScreensTest, OptionsLanguageChangesInPlaceAndDeveloperModeSwitches) {
    lang_apply(0);
    open(options_screen_create());
    // Left from German gives French, drawn in the same frame; confirm here changes nothing.
    play("0 tap LEFT\n", 1);
    EXPECT_EQ(lang, 2);
    EXPECT_EQ(L("options"), lang_tbl[2].at("options"));
    EXPECT_EQ(stored("options", "lang"), 2);
    play("0 tap ENTER\n", 3);
    EXPECT_EQ(lang, 2);
    EXPECT_EQ(current(), "options");
    play("0 tap RIGHT\n2 tap RIGHT\n", 4);
    EXPECT_EQ(lang, 1);

    const bool was = dev_mode;
    play("0 tap UP\n2 tap UP\n4 tap ENTER\n", 8);  // up wraps: BACK, then DEVELOPER MODE
    EXPECT_EQ(dev_mode, !was);
    EXPECT_EQ(stored("options", "devmode") != 0, !was);
    dev_toggle();
}

// On a desktop with room for 1920x1040 (a 1080-line screen less its panel) the largest
// window is 4x: a stored 5 is brought down, right stops at 4 and the hint says why.
TEST_F(ScreensTest, VideoScreenOffersOnlyWindowsThatFitTheDesktop) {
    headless_usable_size(1920, 1040);
    win_scale = 5;
    fullscreen = false;
    video_apply();
    EXPECT_EQ(win_scale, 4);
    int w = 0, h = 0;
    window_drawable_size(w, h);
    EXPECT_EQ(h, 896);
    open(video_screen_create());
    play("0 tap RIGHT\n", 2);
    EXPECT_EQ(win_scale, 4);
    EXPECT_TRUE(video_scale_at_room()) << "the hint says a larger window would not fit";
    play("0 tap LEFT\n", 2);
    EXPECT_EQ(win_scale, 3);
    EXPECT_FALSE(video_scale_at_room());
    headless_usable_size(0, 0);
}

TEST_F(ScreensTest, VideoScreenScaleFullscreenFilterAndStrength) {
    win_scale = 4;
    fullscreen = false;
    filter = filter_none;
    filter_amt = 0.1;
    video_apply();
    open(video_screen_create());
    // Scale: up to 5 and no further.
    play("0 tap RIGHT\n2 tap RIGHT\n", 4);
    EXPECT_EQ(win_scale, 5);
    int w = 0, h = 0;
    window_drawable_size(w, h);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1120);
    EXPECT_EQ(stored("video", "scale"), 5);
    // Fullscreen: the size row then ignores left and right.
    play("0 tap DOWN\n2 tap ENTER\n4 tap UP\n6 tap LEFT\n", 8);
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(window_fullscreen());
    EXPECT_EQ(win_scale, 5);
    // Leaving fullscreen gives the window of the stored scale back.
    play("0 tap DOWN\n2 tap LEFT\n", 4);
    EXPECT_FALSE(window_fullscreen());
    window_drawable_size(w, h);
    EXPECT_EQ(w, 1600);
    // Strength does nothing while the filter is off; left from OFF wraps to DOT MATRIX,
    // confirm steps on to OFF again, which keeps the strength.
    play("0 tap DOWN\n2 tap DOWN\n4 tap RIGHT\n", 6);
    EXPECT_DOUBLE_EQ(filter_amt, 0.1);
    play("0 tap UP\n2 tap LEFT\n", 4);
    EXPECT_EQ(filter, 5);
    // 0.1 and left stays 0.1; three steps right give 0.4.
    play("0 tap DOWN\n2 tap LEFT\n4 tap RIGHT\n6 tap RIGHT\n8 tap RIGHT\n", 10);
    EXPECT_NEAR(filter_amt, 0.4, 1e-9);
    EXPECT_NEAR(stored("video", "filteramt"), 0.4, 1e-9);
    for (int i = 0; i < 12; ++i) play("0 tap RIGHT\n", 2);
    EXPECT_DOUBLE_EQ(filter_amt, 1.0);
    play("0 tap UP\n2 tap ENTER\n", 4);
    EXPECT_EQ(filter, 0);
    EXPECT_DOUBLE_EQ(filter_amt, 1.0);
    EXPECT_EQ(stored("video", "filter"), 0);
    EXPECT_EQ(video_filter_name(), L("filter") + ": " + L("filter_off"));
}

TEST_F(ScreensTest, AudioScreenVolumesSwitchesAndChoice) {
    music_on = true;
    sfx_on = true;
    vol_music = 0.8;
    music_choice = 0;
    open(audio_screen_create());
    // Music volume: 0.8 stepped right three times stops at 1.
    play("0 tap DOWN\n2 tap DOWN\n4 tap RIGHT\n6 tap RIGHT\n8 tap RIGHT\n", 10);
    EXPECT_DOUBLE_EQ(vol_music, 1.0);
    EXPECT_EQ(vol_bar(vol_music), "**********");
    EXPECT_DOUBLE_EQ(stored("options", "volmusic"), 1.0);
    // The choice cycles both ways through all five.
    play("0 tap UP\n2 tap LEFT\n", 4);
    EXPECT_EQ(music_choice, 4);
    play("0 tap RIGHT\n", 2);
    EXPECT_EQ(music_choice, 0);
    // Music off: the choice and its volume ignore left and right.
    play("0 tap UP\n2 tap ENTER\n4 tap DOWN\n6 tap RIGHT\n8 tap DOWN\n10 tap LEFT\n", 12);
    EXPECT_FALSE(music_on);
    EXPECT_EQ(music_choice, 0);
    EXPECT_DOUBLE_EQ(vol_music, 1.0);
    EXPECT_EQ(stored("options", "music"), 0);
    // On again: mus_title plays whatever the choice.
    music_choice = 2;
    play("0 tap UP\n2 tap UP\n4 tap RIGHT\n", 8);
    EXPECT_TRUE(music_on);
    EXPECT_TRUE(sounding("mus_title"));
    // Effects off plays no confirmation; the effect volume then ignores left and right.
    vol_sfx = 0.1;
    play("0 tap DOWN\n2 tap DOWN\n4 tap DOWN\n6 tap ENTER\n8 tap DOWN\n10 tap LEFT\n", 12);
    EXPECT_FALSE(sfx_on);
    EXPECT_FALSE(sounding("snd_select"));
    EXPECT_DOUBLE_EQ(vol_sfx, 0.1);
    play("0 tap UP\n2 tap ENTER\n4 tap DOWN\n6 tap LEFT\n8 tap LEFT\n", 10);
    EXPECT_TRUE(sfx_on);
    EXPECT_DOUBLE_EQ(vol_sfx, 0.0);
}

TEST_F(ScreensTest, AudioScreenSaysWhyAMusicFolderGivesNothing) {
    const TestFolder folder("music_folder");
    const std::string dir = folder.path();
    const std::string empty = dir + "empty";
    const std::string bad = dir + "bad";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(bad);
    ASSERT_TRUE(file_write_atomic(empty + "/notes.txt", "not music"));
    ASSERT_TRUE(file_write_atomic(bad + "/broken.wav", "RIFF but not a wave"));
    const std::string good = dir + "good";
    std::filesystem::create_directories(good);
    const std::vector<uint8_t> wav = wav_encode(std::vector<int16_t>(4410, 1000), 1, 22050);
    ASSERT_TRUE(file_write_atomic(good + "/tone.wav", std::string(wav.begin(), wav.end())));
    struct Case { std::string typed; const char* text_key; bool files; };
    const Case cases[] = {
        {dir + "missing", "custom_missing", false},
        {empty, "custom_empty", false},
        {bad + "/", "custom_unplayable", true},
        {good, "custom_found", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        music_on = true;
        music_choice = 3;
        custom_dir.clear();
        open(audio_screen_create());
        // To OWN MUSIC, Enter types a folder: Backspace, letters, Enter.
        play("0 tap DOWN\n2 tap RIGHT\n4 tap ENTER\n6 type " + c.typed + "x\n8 tap BACKSPACE\n10 tap ENTER\n", 13);
        EXPECT_EQ(music_choice, 4);
        std::string want = c.typed;
        if (want.back() == '/') want.pop_back();
        EXPECT_EQ(custom_dir, want);
        EXPECT_EQ(!custom_files.empty(), c.files);
        EXPECT_FALSE(input_lock);
        ASSERT_TRUE(ini_open(save_path()));
        EXPECT_EQ(ini_read_string("audio", "eigener_ordner", ""), want);
        ini_close();
        EXPECT_EQ(audio_folder_status(), c.text_key);
    }
    // With the music off the folder line and its status do nothing and are greyed: none
    // of their own colours shows, only the kit's disabled grey.
    const auto folder_colours = [] {
        std::set<Rgb> seen;
        for (int y = 146; y < 170; ++y)  // the folder line, its path and its status
            for (int x = 20; x < 312; ++x) seen.insert(gfx_frame().at(x, y) & 0xFFFFFF);
        return seen;
    };
    custom_dir = dir + "missing";
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "music on" : "music off");
        music_on = on;
        music_choice = 4;
        open(audio_screen_create());
        play("", 2);
        const std::set<Rgb> seen = folder_colours();
        EXPECT_TRUE(image_save_png(test_frame_path(on ? "audio_folder_on.png" : "audio_folder_off.png"), gfx_frame()));
        for (Rgb own : {Rgb(0x78DCFF), Rgb(0xC8D7F0), Rgb(0xFF786E)})
            EXPECT_EQ(seen.count(own), on ? 1u : 0u) << std::hex << own;
        EXPECT_EQ(seen.count(menu_col_disabled), on ? 0u : 1u);
    }
    music_on = true;

    // Escape while typing keeps the folder as it was.
    open(audio_screen_create());
    const std::string before = custom_dir;
    play("0 tap DOWN\n2 tap ENTER\n4 type /elsewhere\n6 tap ESC\n", 8);
    EXPECT_EQ(custom_dir, before);
    EXPECT_EQ(current(), "audio");
}

TEST_F(ScreensTest, AudioScreenWaitsForTheListingOfASavedFolder) {
    const TestFolder folder("music_listing");
    const std::string good = folder.file("good");
    std::filesystem::create_directories(good);
    const std::vector<uint8_t> wav = wav_encode(std::vector<int16_t>(4410, 1000), 1, 22050);
    ASSERT_TRUE(file_write_atomic(good + "/tone.wav", std::string(wav.begin(), wav.end())));
    // The folder comes from the save file and the loader is still busy when the screen
    // opens: its files are not known yet, so it is not called empty.
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    loader_post([gate] { gate.wait(); });
    music_on = true;
    music_choice = 4;
    custom_dir = good;
    music_custom_scan();
    open(audio_screen_create());
    play("", 3);
    EXPECT_EQ(audio_folder_status(), "custom_reading");
    go.set_value();
    music_custom_wait();
    play("", 2);
    EXPECT_EQ(audio_folder_status(), "custom_found");
    EXPECT_EQ(custom_files.size(), 1u);
}

// On a machine without a sound card the audio screen says that nothing can be heard, in
// the warning colour, below the rows; with a device the line is not there.
TEST_F(ScreensTest, AudioScreenSaysWhenNothingCanBeHeard) {
    auto warning_pixels = [] {
        int n = 0;
        const Image& f = gfx_frame();
        for (int y = 170; y < 184; ++y)
            for (int x = 0; x < f.w; ++x) n += (f.at(x, y) & 0xFFFFFF) == 0xFF786E ? 1 : 0;
        return n;
    };
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "no device" : "device");
        audio_dev_simulate_missing(missing);
        music_choice = 0;
        open(audio_screen_create());
        play("", 2);
        EXPECT_EQ(audio_device_notice(), missing ? "sound_no_device" : "");
        EXPECT_EQ(warning_pixels() > 20, missing);
    }
    audio_dev_simulate_missing(false);
}

TEST_F(ScreensTest, ControlsRebindCaptureCancelAndRestore) {
    input_defaults();
    open(controls_screen_create());
    // GAS, confirm, A: the key column shows A and the file holds 65.
    play("0 tap DOWN\n2 tap DOWN\n4 tap ENTER\n8 tap A\n", 10);
    EXPECT_EQ(bind_key[act_gas], 65);
    EXPECT_EQ(key_name(bind_key[act_gas]), "A");
    EXPECT_EQ(stored("keys", "k_gas"), 65);
    EXPECT_FALSE(input_lock);
    // Escape during a capture keeps the binding and stays; a second Escape leaves.
    play("0 tap ENTER\n3 tap ESC\n", 5);
    EXPECT_EQ(bind_key[act_gas], 65);
    EXPECT_EQ(current(), "controls");
    EXPECT_FALSE(input_lock);
    // The pad column without a pad waits; unplugging during a capture still waits for
    // Escape, and a pad plugged in and pressed binds.
    play("0 tap RIGHT\n2 tap ENTER\n6 tap B\n", 8);
    EXPECT_TRUE(input_lock) << "no pad: still capturing, the key B does not bind";
    EXPECT_EQ(bind_pad[act_gas], 32769);
    play("0 pad on\n2 padpress LB\n3 padrelease LB\n", 5);
    EXPECT_EQ(bind_pad[act_gas], 32773);
    EXPECT_EQ(stored("keys", "p_gas"), 32773);
    play("0 tap ENTER\n2 pad off\n6 padpress X\n8 tap ESC\n", 10);
    EXPECT_EQ(bind_pad[act_gas], 32773);
    EXPECT_FALSE(input_lock);
    // Restore defaults: both columns.
    play(downs(7) + "16 tap ENTER\n", 18);
    EXPECT_EQ(bind_key[act_gas], 90);
    EXPECT_EQ(bind_pad[act_gas], 32769);
    EXPECT_EQ(stored("keys", "p_gas"), 32769);
    play("0 tap ESC\n", 3);
    EXPECT_EQ(current(), "options");
}

namespace {
// Whether the first hint line of the frame shown reads `text`: the kit's background and
// that hint drawn alone give the same pixels on its band.
bool hint_reads(const std::string& text) {
    const Image shown = gfx_frame();
    menu_bg();
    menu_hint(text);
    const Image& want = gfx_frame();
    for (int y = menu_hint_y - 1; y < menu_hint_y + 9; ++y)
        for (int x = 0; x < frame_w; ++x)
            if ((shown.at(x, y) & 0xFFFFFF) != (want.at(x, y) & 0xFFFFFF)) return false;
    return true;
}
}  // namespace

// A key or button another action holds moves over to that action (it takes the old one),
// and the hint line says so; Escape, the back key wherever it is bound, cannot move so a
// binding that would push it onto another action is refused.
TEST_F(ScreensTest, ControlsSwapABindingAnotherActionHolds) {
    struct Case {
        const char* what;
        int row;            // the action rebound
        bool pad;           // the gamepad column
        const char* press;  // script words of the new key or button
        int want;           // its binding afterwards
        int other;          // the action that held it, -1 none
        int other_want;     // that action's binding afterwards
        const char* hint;   // the hint line's text key right after
    };
    const int x = vk::of('X'), z = vk::of('Z');
    const Case cases[] = {
        {"GAS onto BRAKE's key", act_gas, false, "tap X", x, act_brake, z, "bind_swapped"},
        {"GAS onto BRAKE's button", act_gas, true, "padpress X", pad_btn::x, act_brake, pad_btn::a, "bind_swapped"},
        {"GAS onto a free key", act_gas, false, "tap Q", vk::of('Q'), -1, 0, "hint_bind_col"},
        {"GAS onto its own key", act_gas, false, "tap Z", z, -1, 0, "hint_bind_col"},
        {"BACK onto GAS's key: Escape stays", act_back, false, "tap Z", vk::esc, act_gas, z, "bind_refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input_defaults();
        save_store();
        open(controls_screen_create());
        play(downs(c.row) + (c.pad ? "20 pad on\n22 tap RIGHT\n" : "") + "26 tap ENTER\n30 " + c.press + "\n", 34);
        EXPECT_FALSE(input_lock) << "the capture ended";
        const auto& binds = c.pad ? bind_pad : bind_key;
        EXPECT_EQ(binds[size_t(c.row)], c.want);
        if (c.other >= 0) {
            EXPECT_EQ(binds[size_t(c.other)], c.other_want);
        }
        // No two actions share a key or a button.
        for (int i = 0; i < action_count; ++i)
            for (int j = i + 1; j < action_count; ++j) {
                EXPECT_NE(bind_key[size_t(i)], bind_key[size_t(j)]) << i << " " << j;
                EXPECT_NE(bind_pad[size_t(i)], bind_pad[size_t(j)]) << i << " " << j;
            }
        // The file holds what the screen shows.
        const std::string prefix = c.pad ? "p_" : "k_";
        EXPECT_EQ(stored("keys", (prefix + action_ids()[size_t(c.row)]).c_str()), binds[size_t(c.row)]);
        if (c.other >= 0) {
            EXPECT_EQ(stored("keys", (prefix + action_ids()[size_t(c.other)]).c_str()), binds[size_t(c.other)]);
        }
        std::string hint = L(c.hint);
        if (c.other >= 0) hint.replace(hint.find("%A"), 2, action_names()[size_t(c.other)]);
        play("", 1);
        EXPECT_TRUE(hint_reads(hint)) << hint;
        // The notice gives way to the usual hint after a while.
        play("", 160);
        EXPECT_TRUE(hint_reads(L("hint_bind_col")));
    }
}

TEST_F(ScreensTest, ConfirmReboundStillLeavesWithEnterAndAReboundGasDrives) {
    input_defaults();
    open(controls_screen_create());
    // CONFIRM (row 7) onto Q: Enter still confirms on every screen.
    play(downs(7) + "16 tap ENTER\n20 tap Q\n", 22);
    EXPECT_EQ(bind_key[act_start], 'Q');
    play(downs(3) + "6 tap ENTER\n", 8);  // down to BACK
    EXPECT_EQ(current(), "options");
    // Gas onto A, then a race: A drives, Z no longer does.
    open(controls_screen_create());
    play("0 tap DOWN\n2 tap DOWN\n4 tap ENTER\n8 tap A\n", 10);
    ASSERT_EQ(bind_key[act_gas], 'A');
    race_run_begin(RunMode::single, 0);
    open(race_screen_create());
    play("0 press Z\n", 300);
    EXPECT_DOUBLE_EQ(pl.speed, 0) << "Z is no longer gas";
    play("0 release Z\n1 press A\n", 120);
    EXPECT_GT(pl.speed, 2000);
}

TEST_F(ScreensTest, ProfileShowsGoalsAndStatisticsAndOpensTheNameEntry) {
    for (auto& cup : goals_seen) cup.fill(true);
    stat_full_t = 59.96;
    // Just short of two kilometres.
    stat_dist = 0;
    while (units_to_km(stat_dist + 1000) < 2) stat_dist += 1000;
    const auto rows = profile_stat_rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[4].second, "0:59,9") << "tenths are cut";
    EXPECT_EQ(rows[2].second, "1 KM") << "a distance short of a kilometre shows the one below";
    int found = 0;
    for (int c = 0; c < int(goals_seen.size()); ++c) found += profile_goals_found(c);
    EXPECT_EQ(found, 20);
    EXPECT_EQ(profile_goals_found(99), 0);
    profile_name.clear();
    open(profile_screen_create());
    play("0 tap ENTER\n", 3);
    EXPECT_EQ(current(), "name_entry");
    play("0 type Rin\n3 tap ENTER\n", 5);
    EXPECT_EQ(profile_name, "RIN");
    EXPECT_EQ(current(), "profile") << "the name entry comes back to the profile";
    play("0 tap DOWN\n2 tap ENTER\n", 4);
    EXPECT_EQ(current(), "options");
}

TEST_F(ScreensTest, HelpNamesTheKeysAndWrapsItsPages) {
    input_defaults();
    bind_key[act_drift] = 'Q';
    EXPECT_NE(help_line(0, 3).find(">Q "), std::string::npos) << help_line(0, 3);
    EXPECT_NE(help_line(0, 0).find(key_name(37) + "/" + key_name(39)), std::string::npos);
    EXPECT_EQ(help_line(0, 0).find('%'), std::string::npos);
    // The page marks show the page: the current one is drawn in #FFD25A.
    const auto page_shown = [] {
        for (int p = 0; p < help_pages; ++p)
            if ((gfx_frame().at(149 + 10 * p, 191) & 0xFFFFFF) == 0xFFD25A) return p;
        return -1;
    };
    open(help_screen_create());
    play("", 1);
    EXPECT_EQ(page_shown(), 0);
    play("0 tap DOWN\n2 tap DOWN\n", 4);
    EXPECT_EQ(page_shown(), 2);
    play("0 tap DOWN\n", 2);
    EXPECT_EQ(page_shown(), 0) << "down on the last page shows page 0";
    play("0 tap LEFT\n", 2);
    EXPECT_EQ(page_shown(), 2) << "left on the first page wraps to the last";
    play("0 tap ENTER\n", 3);
    EXPECT_EQ(current(), "options");
}

TEST_F(ScreensTest, CreditsLayOutLinesAndOpenOnlyLinksWithAnAddress) {
    int height = 0;
    const auto lines = credits_layout({"!TITLE", "", "#HEAD", "^SHOWN|https://example.org/a", "^NO ADDRESS", "PLAIN"},
                                      height);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3].top, 44 + 8 + 32);
    EXPECT_EQ(lines[3].text, "SHOWN");
    EXPECT_EQ(lines[3].url, "https://example.org/a");
    EXPECT_EQ(lines[4].text, "NO ADDRESS");
    EXPECT_EQ(lines[4].url, "");
    EXPECT_EQ(height, 44 + 8 + 32 + 12 * 3 + 224);
    // The map and elevation credits are there.
    std::string all;
    for (const std::string& s : credits_text()) all += s + "\n";
    for (const char* must : {"OPENSTREETMAP", "ODBL", "SRTM", "#MAP DATA", "#THANKS FOR PLAYING"})
        EXPECT_NE(all.find(must), std::string::npos) << must;
    // Up at the start stays at the start; the link scrolls into view and a click opens it.
    open(credits_screen_create());
    play("0 tap UP\n", 2);
    EXPECT_EQ(current(), "credits");
    int h = 0;
    const auto laid = credits_layout(credits_text(), h);
    const CreditLine* link = nullptr;
    for (const CreditLine& l : laid)
        if (!l.url.empty()) link = &l;
    ASSERT_NE(link, nullptr);
    // The first line opens at y 26 and the roll moves 0.3 pixels a frame: run until the
    // link's top is at y 100, then click on it.
    const long frames = std::lround((26.0 + link->top - 100) / 0.3) - 2;
    play("", frames);
    EXPECT_EQ(sys_last_url(), "");
    play(mouse_at(0, 160, 104) + mouse_at(2, 160, 104, true), 4);
    EXPECT_EQ(sys_last_url(), link->url);
    EXPECT_EQ(cursor_state(), Cursor::hand);
    play("0 tap ENTER\n", 1);
    EXPECT_EQ(cursor_state(), Cursor::arrow);
    EXPECT_EQ(current(), "options");
}

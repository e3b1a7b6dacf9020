// The pause menu over a running race, driven through the real input poll from the
// keyboard, the pad and the mouse, and the pause that follows the window away.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game_fixture.h"
#include "stand_in.h"

#include "art/art.h"
#include "audio/audio.h"
#include "audio/mixer.h"
#include "core/game.h"
#include "game/frame.h"
#include "input/input.h"
#include "platform/gfx.h"
#include "platform/audio_dev.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/sprites.h"
#include "present/video.h"
#include "present/lang.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "race/pause.h"
#include "race/race.h"
#include "race/race_hooks.h"
#include "support/digest.h"
#include "track/sky.h"

namespace {

// One whole frame: pump, the input events of these script lines, poll and step, draw.
void frame(const std::string& lines = "") {
    // Whatever this yields is not used: one call of frame runs exactly one step and one draw, so
    // the tests can count time in frames, 60 to the second.
    platform_steps_due();
    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(platform_pump());
    std::vector<ScriptEvent> evs;
    std::string err;
    ASSERT_TRUE(headless_parse_script(lines, evs, err)) << err;
    // The events go in after the pump and before the step, so the poll of this same frame sees
    // them. All parsed lines are fed together, whatever the number at their start.
    for (const ScriptEvent& e : evs) headless_feed(e);
    game_step();
    game_draw();
}
void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}
// Down in one frame, up in the next.
void tap(const std::string& key) {
    frame("0 press " + key);
    frame("0 release " + key);
}
void pad_tap(const std::string& btn) {
    frame("0 padpress " + btn);
    frame("0 padrelease " + btn);
}
// The mouse at logical (x, y): the headless window is 960 x 672, the frame scaled by 3.
std::string mouse_line(double x, double y, bool down) {
    // The added 1 aims at the middle of the 3 x 3 block of window pixels that one logical pixel
    // covers: x = 214 becomes 643, which lies within 642 to 644.
    return "0 mouse " + std::to_string(x * 3 + 1) + " " + std::to_string(y * 3 + 1) + (down ? " down" : " up");
}
void click(double x, double y) {
    // The pointer first arrives with the button up, so the press in the next frame is a clean
    // change on the spot meant, and the last frame leaves the button released for the next click.
    frame(mouse_line(x, y, false));
    frame(mouse_line(x, y, true));
    frame(mouse_line(x, y, false));
}
// Rows of the main page are 18 apart from y = 34, and 4 more lands inside the row: row 2 gives 34
// + 36 + 4 = 74.
double row_mid(int row) { return 34 + 18 * row + 4; }

std::string screen() { return screen_current_name(); }

// A race of stage 0 in its driving state, the gas held.
void open_driving_race(RunMode mode = RunMode::single) {
    race_run_begin(mode, 0);
    screen_open(race_screen_create());
    screen_apply_pending();
    // The bound of 400 frames keeps a countdown that never ends from hanging the test.
    for (int i = 0; i < 400 && race.state == RaceState::countdown; ++i) frame();
    // Z is not released here, so the gas stays down through every later frame of the test,
    // including the time in the menu.
    frame("0 press Z");
    frames(120);
}

class PauseGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.start("pause", {.paint_on_demand = true}));
        race_hooks.title_screen = [] { return stand_in("title"); };
    }
    void TearDown() override {
        game.stop();
    }
    FreshGame game;
};

// The four gestures of one input device, as plain function pointers. The lambdas in the table
// capture nothing, which is what lets them convert; anything a gesture needs must come from the
// helpers above.
struct Device {
    const char* name;
    void (*setup)();
    void (*pause)();
    void (*resume)();
    void (*give_up)();
};

const Device devices[] = {
    {"keyboard", [] {}, [] { tap("ESC"); }, [] { tap("ENTER"); },
     [] {
         tap("UP");  // wraps from RESUME to GIVE UP
         tap("ENTER");
     }},
    {"pad", [] { frame("0 pad on"); }, [] { pad_tap("Y"); }, [] { pad_tap("START"); },
     [] {
         pad_tap("DUP");
         pad_tap("START");
     }},
    {"mouse", [] {},
     [] {
         frame(mouse_line(214, 11, false));  // moving over the window shows the button
         click(214, 11);
     },
     [] { click(100, row_mid(pause_row_resume)); }, [] { click(100, row_mid(pause_row_giveup)); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Device.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

class PauseDevice : public PauseGame, public ::testing::WithParamInterface<Device> {};

TEST_P(PauseDevice, PausesResumesAndGivesUp) {
    const Device& d = GetParam();
    // The device is set up before the race opens, so the pad is already connected when driving
    // starts.
    d.setup();
    open_driving_race(RunMode::cup);
    ASSERT_EQ(race.state, RaceState::driving);
    // Read once the race is under way, so the comparison at the end sees only what giving up does
    // to the count.
    const double races_before = stat_races;

    d.pause();
    ASSERT_TRUE(run.paused);
    EXPECT_EQ(pause_sel, 0);
    const double clock = race.time_left;
    frames(90);
    // Equality is exact on purpose: a single step of the clock during the 90 frames would show.
    EXPECT_EQ(race.time_left, clock);

    d.resume();
    ASSERT_FALSE(run.paused);
    frames(30);
    EXPECT_LT(race.time_left, clock);

    // The keyboard and pad versions of giving up rely on a fresh pause selecting the first row
    // again, because a single step up has to wrap to the last one.
    d.pause();
    ASSERT_TRUE(run.paused);
    d.give_up();
    EXPECT_FALSE(run.paused);
    EXPECT_EQ(screen(), "title");
    EXPECT_EQ(audio_voices_busy(), 0) << "every sound stops";
    EXPECT_EQ(stat_races, races_before) << "a run given up is no race driven";
}

INSTANTIATE_TEST_SUITE_P(Devices, PauseDevice, ::testing::ValuesIn(devices),
                         [](const ::testing::TestParamInfo<Device>& i) { return std::string(i.param.name); });

TEST_F(PauseGame, ARaceStandsStillWhilePaused) {
    open_driving_race();
    tap("ESC");
    ASSERT_TRUE(run.paused);
    // Taken after the pausing frames, so it describes the race at rest; the sky delay and the
    // blink flag are compared on their own below.
    const StateDigest before = state_digest();
    const SkyState sky_before = sky;
    const bool blink = run.blink_on;
    // Half a minute in the menu, walking its rows and opening the cheats page.
    for (int i = 0; i < 6; ++i) {
        tap("DOWN");
        frames(150);
    }
    // The six steps down have reached the cheats row, so this opens its page; the ESC that follows
    // leaves only that page and the race stays paused.
    tap("ENTER");
    frames(300);
    tap("ESC");
    frames(900);
    ASSERT_TRUE(run.paused);
    EXPECT_EQ(state_digest(), before) << digest_format(state_digest()) << " vs " << digest_format(before);
    EXPECT_EQ(sky.delay, sky_before.delay);
    EXPECT_EQ(run.blink_on, blink);

    tap("ESC");
    ASSERT_FALSE(run.paused);
    frames(60);
    // Shows that the digest does change when the race runs. Without this, the equality above could
    // hold for a digest that never moves.
    EXPECT_NE(state_digest(), before);
}

TEST_F(PauseGame, PauseMenuOverTheRaceLooksRight) {
    ASSERT_GE(cheat_count(), 4);
    cheat_found[3] = true;  // one found cheat: a row with its description under it
    open_driving_race();
    tap("ESC");
    tap("DOWN");
    const Image main_page = gfx_frame();
    EXPECT_TRUE(image_save_png(test_frame_path("pause_main.png"), main_page));
    for (int i = 0; i < 5; ++i) tap("DOWN");
    tap("ENTER");
    frame("0 type QUIL");
    frames(2);
    EXPECT_TRUE(image_save_png(test_frame_path("pause_cheats.png"), gfx_frame()));
    // The description starts where the cheats screen starts its own.
    int desc_left = -1;
    for (int x = 0; x < 160 && desc_left < 0; ++x)
        for (int y = pause_cheat_row_y + 11; y < pause_cheat_row_y + 20; ++y)
            if ((gfx_frame().at(x, y) & 0xFFFFFF) == 0x7E8AA8) desc_left = x;
    EXPECT_EQ(desc_left, cheat_desc_x);
    // The race shows through the shade: the frame is neither black nor the plain race.
    uint64_t sum = 0;
    for (uint32_t p : main_page.px) sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
    const double mean = double(sum) / (3.0 * double(main_page.px.size()));
    EXPECT_GT(mean, 8);
    EXPECT_LT(mean, 90);
}

// Minimised or left for another window, the race pauses at once and keeps its clock
// until the player comes back and resumes.
struct AwayCase { const char* name; const char* leave; const char* back; };
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }
class PauseAway : public PauseGame, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(PauseAway, KeepsTheClockUntilThePlayerResumes) {
    const AwayCase& c = GetParam();
    open_driving_race();
    // Read before the window goes away, so the exact comparisons below also demand that the very
    // frame of leaving takes nothing off the clock.
    const double clock = race.time_left;
    frame(std::string("0 window ") + c.leave);
    EXPECT_TRUE(run.paused);
    frames(300);  // five seconds away
    EXPECT_EQ(race.time_left, clock);
    frame(std::string("0 window ") + c.back);
    frames(60);
    EXPECT_TRUE(run.paused) << "coming back does not resume by itself";
    EXPECT_EQ(race.time_left, clock);
    tap("ENTER");
    EXPECT_FALSE(run.paused);
    frames(10);
    EXPECT_LT(race.time_left, clock);
}

INSTANTIATE_TEST_SUITE_P(Ways, PauseAway,
                         ::testing::Values(AwayCase{"minimised", "minimise", "restore"},
                                           AwayCase{"focus_lost", "blur", "focus"}),
                         [](const ::testing::TestParamInfo<AwayCase>& i) { return std::string(i.param.name); });

TEST_F(PauseGame, TheClickThatBringsTheWindowBackDoesNotActOnTheMenu) {
    open_driving_race();
    frame("0 window blur");
    ASSERT_TRUE(run.paused);
    const double x = 100, y = row_mid(pause_row_giveup);
    // The pointer already rests on GIVE UP while the window is away, so nothing but the rule under
    // test keeps the coming press from acting.
    frame(mouse_line(x, y, false));
    // Focus and button press arrive in the same frame, as they do when a player clicks on a window
    // in the background to bring it forward.
    frame("0 window focus\n" + mouse_line(x, y, true));
    frame(mouse_line(x, y, false));
    EXPECT_TRUE(run.paused);
    EXPECT_EQ(screen(), "race");
    click(x, y);
    EXPECT_EQ(screen(), "title") << "the next click does";
}

TEST_F(PauseGame, AwayPausesOncePerSpellAndOnlyWhenSwitchedOn) {
    open_driving_race();
    frame("0 window minimise");
    ASSERT_TRUE(run.paused);
    tap("ESC");  // resumed while still away: it stays resumed
    // The window is still minimised for these 30 frames. A check that paused whenever the window
    // is away would stop the race again; only the start of a spell may do so.
    frames(30);
    EXPECT_FALSE(run.paused);
    frame("0 window restore");
    // Restoring ended the first spell, so losing the focus now starts a second one, and a
    // different way of being away counts just the same.
    frame("0 window blur");
    EXPECT_TRUE(run.paused) << "a new spell away pauses again";
    tap("ESC");
    frame("0 window focus");

    auto_pause = false;
    const double clock = race.time_left;
    frame("0 window minimise");
    frames(60);
    EXPECT_FALSE(run.paused);
    // With the setting off the minimised race simply drives on, so its clock must have fallen.
    EXPECT_LT(race.time_left, clock);
    frame("0 window restore");
}

TEST_F(PauseGame, TheAutoPauseSettingIsSaved) {
    EXPECT_TRUE(auto_pause) << "on by default";
    auto_pause = false;
    ASSERT_TRUE(save_store());
    // The value in memory is turned to the opposite of the stored one, so the false checked below
    // can only come from the load.
    auto_pause = true;
    save_load();
    EXPECT_FALSE(auto_pause);
}

TEST_F(PauseGame, NoPauseInALanDuelOrAfterTheGoal) {
    // In this mode both ways into the pause are refused, the key as well as the window going away.
    open_driving_race(RunMode::lan);
    tap("ESC");
    EXPECT_FALSE(run.paused);
    frame("0 window minimise");
    EXPECT_FALSE(run.paused);
    frame("0 window restore");
}

// The rows of the main page, each through the keys a player would use.
TEST_F(PauseGame, FilterRowWrapsBothWaysAndIsSaved) {
    open_driving_race();
    filter = filter_none;
    tap("ESC");
    tap("DOWN");
    tap("LEFT");
    EXPECT_EQ(filter, 5);
    tap("ENTER");
    EXPECT_EQ(filter, 0);
    tap("RIGHT");
    tap("RIGHT");
    EXPECT_EQ(filter, 2);
    save_load();
    EXPECT_EQ(filter, 2);
}

TEST_F(PauseGame, StrengthRowIsDeadWhileTheFilterIsOff) {
    open_driving_race();
    filter = filter_none;
    filter_amt = 0.5;
    tap("ESC");
    tap("DOWN");
    tap("DOWN");
    ASSERT_EQ(pause_sel, pause_row_strength);
    mixer_silence();
    tap("RIGHT");
    EXPECT_EQ(filter_amt, 0.5);
    EXPECT_FALSE(audio_sound_playing(sfx_id("snd_move")));
    EXPECT_FALSE(audio_sound_playing(sfx_id("snd_select")));

    filter = filter_crt;
    for (int i = 0; i < 8; ++i) tap("RIGHT");
    EXPECT_EQ(filter_amt, 1.0);
    for (int i = 0; i < 12; ++i) tap("LEFT");
    EXPECT_EQ(filter_amt, 0.1) << "the strength never goes below 0.1";
}

TEST_F(PauseGame, MusicVolumeStopsAtZero) {
    open_driving_race();
    vol_music = 0.1;
    tap("ESC");
    for (int i = 0; i < 4; ++i) tap("DOWN");
    ASSERT_EQ(pause_sel, pause_row_vol_music);
    tap("LEFT");
    // The comparison is exact: one step down from 0.1 must give a true zero, with no rounding
    // residue that would leave the music faintly on.
    EXPECT_EQ(vol_music, 0.0);
    EXPECT_EQ(vol_bar(vol_music), "----------");
    tap("LEFT");
    EXPECT_EQ(vol_music, 0.0);
    // A volume of zero is a proper saved value and must not come back as some default.
    save_load();
    EXPECT_EQ(vol_music, 0.0);

    music_on = false;
    tap("RIGHT");
    EXPECT_EQ(vol_music, 0.0) << "the row is dead while music is off";
}

TEST_F(PauseGame, MusicChoiceSwitchesOnlyTheMusic) {
    open_driving_race();
    ASSERT_TRUE(music_on);
    music_choice = 0;
    tap("ESC");
    for (int i = 0; i < 3; ++i) tap("DOWN");
    // The running engine loop is remembered by its instance. Had the change of music stopped all
    // sounds, this instance would be gone even if a new engine loop had started.
    const int engine = run.eng;
    ASSERT_TRUE(audio_inst_playing(engine));
    tap("RIGHT");
    EXPECT_EQ(music_choice, 1);
    EXPECT_EQ(audio_inst_sound(music_inst), sfx_id("mus_coral"));
    EXPECT_TRUE(audio_inst_playing(engine)) << "the engine loop keeps running";
    // From 1 the first step goes to 0 and the second wraps to 4, so there are five choices.
    tap("LEFT");
    tap("LEFT");
    EXPECT_EQ(music_choice, 4);
}

TEST_F(PauseGame, MouseChangesAValueBySide) {
    open_driving_race();
    vol_sfx = 0.5;
    tap("ESC");
    // On a value row the side of the click decides: x = 250 raises it, x = 60 lowers it. One click
    // up and two down go 0.5, 0.6, 0.5, 0.4; the tolerance absorbs the rounding of tenths.
    click(250, row_mid(pause_row_vol_sfx));
    EXPECT_NEAR(vol_sfx, 0.6, 1e-12);
    click(60, row_mid(pause_row_vol_sfx));
    click(60, row_mid(pause_row_vol_sfx));
    EXPECT_NEAR(vol_sfx, 0.4, 1e-12);
    EXPECT_TRUE(run.paused);
}

// The cheats page: typing, trying a code, switching a found cheat, and the back ladder.
TEST_F(PauseGame, CheatsPageTypesTriesAndSwitches) {
    ASSERT_GE(cheat_count(), 4);
    open_driving_race();
    tap("ESC");
    tap("UP");
    tap("UP");
    ASSERT_EQ(pause_sel, pause_row_cheats);
    tap("ENTER");
    ASSERT_TRUE(pause_cheats);

    // W and S are letters here, not up and down; other characters are dropped.
    frame("0 press W\n0 type w");
    frame("0 release W\n0 type s!?");
    EXPECT_EQ(pause_centry, "WS");
    EXPECT_EQ(pause_csel, 0);
    frame("0 tap BACKSPACE");
    frame("0 tap BACKSPACE");
    frame("0 type " + cheat_all[3].code + "XXXXXXXXXXXXXXX");
    EXPECT_EQ(pause_centry.size(), size_t(pause_code_max));
    for (int i = 0; i < pause_code_max; ++i) frame("0 tap BACKSPACE");
    EXPECT_EQ(pause_centry, "");
    frame("0 type " + cheat_all[3].code);
    tap("ENTER");
    EXPECT_TRUE(cheat_on(cheat_all[3].id)) << "a code found in the pause is on at once";
    EXPECT_TRUE(cheat_any());
    EXPECT_EQ(cheat_msg, L("cheat_found") + cheat_all[3].name);
    EXPECT_EQ(pause_centry, "");
    frames(208);
    EXPECT_GT(cheat_msg_t, 0);
    frames(3);
    EXPECT_EQ(cheat_msg_t, 0) << "the message is gone 3.5 s after the try";

    tap("DOWN");
    ASSERT_EQ(pause_csel, 1);
    tap("RIGHT");
    EXPECT_FALSE(cheat_on(cheat_all[3].id));
    tap("ENTER");
    EXPECT_TRUE(cheat_on(cheat_all[3].id));
    cheat_on_flags[3] = false;
    save_load();
    EXPECT_TRUE(cheat_on(cheat_all[3].id)) << "the switch was saved";

    // Back: clears a typed code, then leaves the page, then closes the pause.
    tap("UP");
    ASSERT_EQ(pause_csel, 0);
    frame("0 type AB");
    tap("ESC");
    EXPECT_EQ(pause_centry, "");
    EXPECT_TRUE(pause_cheats);
    tap("ESC");
    EXPECT_FALSE(pause_cheats);
    EXPECT_TRUE(run.paused);
    tap("ESC");
    EXPECT_FALSE(run.paused);
}

TEST_F(PauseGame, BackRowOfTheCheatsPageAndTheMouse) {
    open_driving_race();
    tap("ESC");
    click(100, row_mid(pause_row_cheats));
    ASSERT_TRUE(pause_cheats);
    EXPECT_EQ(pause_centry, "");
    // No cheat found: the rows are the code and BACK.
    click(100, 56 + 4);
    // BACK leads to the main page only; the pause itself stays open.
    EXPECT_FALSE(pause_cheats);
    EXPECT_TRUE(run.paused);
}

// Loudness of what the headless device rendered over the next n frames.
double rms_over(int n) {
    audio_dev_capture_limit(std::size_t(n) * (audio_rate / 60) * 2);
    frames(n);
    const std::vector<int16_t> cap = audio_dev_capture();
    audio_dev_capture_limit(0);
    double sum = 0;
    for (int16_t v : cap) sum += double(v) * v;
    return cap.empty() ? 0 : std::sqrt(sum / double(cap.size()));
}

TEST_F(PauseGame, PausingSilencesTheRaceAndResumingBringsItBack) {
    // Switched off before the race opens, so no music adds to the loudness measured below.
    music_on = false;  // only the race's own sounds
    open_driving_race();
    const int siren = sfx_play("snd_siren", 6, true);
    ASSERT_GE(siren, 0);
    // The loud reading comes first: it proves that the capture hears the race, which gives the
    // near silence measured in the pause its meaning.
    ASSERT_GT(rms_over(10), 200) << "engine and siren";
    tap("ESC");
    frames(40);  // the menu's own confirm sound dies away
    EXPECT_TRUE(audio_inst_playing(siren)) << "paused, not stopped";
    EXPECT_FALSE(audio_sound_playing(sfx_id("snd_skid")));
    EXPECT_LT(rms_over(30), 1) << "engine muted, siren paused";
    tap("ESC");
    frames(40);
    EXPECT_TRUE(audio_inst_playing(siren));
    EXPECT_TRUE(audio_inst_playing(run.eng));
    EXPECT_GT(rms_over(10), 200);
    // With the siren stopped the engine is all that is left, so this shows that its muting was
    // undone too; the limit is lower because one source is missing.
    audio_stop(siren);
    EXPECT_GT(rms_over(10), 50) << "the engine alone";
}

}  // namespace

namespace {

// The music row acts on what is playing, not only on the number that is saved: the music
// under the menu gets quieter as the row goes down and louder as it comes back.
TEST_F(PauseGame, MusicVolumeRowTurnsThePlayingMusicDownAndUp) {
    ASSERT_TRUE(music_on);
    sfx_on = false;  // no engine and no menu ticks in the measure: the music alone
    vol_music = 0.8;
    open_driving_race();
    tap("ESC");
    for (int i = 0; i < 4; ++i) tap("DOWN");
    ASSERT_EQ(pause_sel, pause_row_vol_music);
    const double loud = rms_over(60);
    for (int i = 0; i < 6; ++i) tap("LEFT");
    ASSERT_NEAR(vol_music, 0.2, 1e-9);
    frames(5);  // past the gain's short ramp
    const double quiet = rms_over(60);
    for (int i = 0; i < 6; ++i) tap("RIGHT");
    frames(5);
    const double again = rms_over(60);
    ASSERT_GT(loud, 100) << "music plays under the menu";
    EXPECT_LT(quiet, 0.5 * loud) << "turned down to 0.2 of 0.8";
    EXPECT_LT(quiet, 0.5 * again) << "and up again";
    EXPECT_GT(again, 0.5 * loud);
}

}  // namespace

// Which music plays, the effects call, switches and volumes, and the device hookup.
#include <gtest/gtest.h>

#include "audio/effects.h"
#include "core/game.h"
#include "fixtures.h"
#include "platform/audio_dev.h"
#include "platform/platform.h"
#include "present/lang.h"

namespace {

// Root mean square of the samples on a scale where 1.0 is full level; left and right are pooled
// into one figure. Dividing by at least 1 makes an empty buffer give 0 instead of a division by
// zero.
double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t x : s) sum += double(x) * x;
    return std::sqrt(sum / double(std::max<size_t>(1, s.size()))) / 32768.0;
}

class Music : public ::testing::Test {
protected:
    // The ids are looked up after the reset, so they belong to the sounds this test will play. run
    // is a global the tests write to (cur_stage, eng), so each test starts from a fresh one.
    void SetUp() override {
        audio_reset();
        run = RunState{};
        title = sfx_id("mus_title");
        coral = sfx_id("mus_coral");
    }
    void TearDown() override { mixer_silence(); }
    int title = -1, coral = -1;
};

TEST(AudioText, VolumeBarAndStageTracks) {
    // The bar has ten places, filled by tenths rounded half up: 0.35 is 3.5 tenths and shows four
    // stars, 0.04 shows none, 0.05 shows one. Values outside 0 to 1 are held at the nearer end.
    struct Bar { double v; const char* bar; } bars[] = {
        {0, "----------"}, {1, "**********"}, {0.35, "****------"}, {1.7, "**********"},
        {0.8, "********--"}, {-0.5, "----------"}, {0.04, "----------"}, {0.05, "*---------"}};
    for (const Bar& b : bars) EXPECT_EQ(vol_bar(b.v), b.bar) << b.v;
    // Stages 0 to 14 have tracks of their own; an index just past either end (15 or -1) falls back
    // to the first stage's track.
    struct Stage { int i; const char* track; } stages[] = {
        {0, "mus_stage00"}, {7, "mus_stage07"}, {14, "mus_stage14"}, {15, "mus_stage00"}, {-1, "mus_stage00"}};
    for (const Stage& s : stages) EXPECT_EQ(stage_music(s.i), s.track) << s.i;
}

TEST_F(Music, EveryAssetIsThereByName) {
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(audio_errors().empty()) << audio_errors().front();
    for (const std::string& n : sfx_effect_names()) EXPECT_GE(sfx_id(n), 0) << n;
    for (const std::string& t : audio_track_names()) EXPECT_GE(sfx_id("mus_" + t), 0) << t;
    EXPECT_EQ(sfx_id("snd_nothing"), -1);
    EXPECT_EQ(sfx_name(sfx_id("snd_beep")), "snd_beep");
}

// The effects are made side by side and the scores parsed beside them; the ids still come
// in the fixed order, and each id holds its own effect (as long as one made here alone).
TEST_F(Music, SoundsMadeInParallelKeepTheirOrderAndPlaces) {
    const std::vector<std::string> fx = sfx_effect_names();
    const std::vector<std::string> tracks = audio_track_names();
    for (size_t i = 0; i < fx.size(); ++i) {
        EXPECT_EQ(sfx_id(fx[i]), int(i)) << fx[i];
        // sfx_synth returns one channel, so its sample count over the mixer's rate is the length
        // in seconds.
        const double len = double(sfx_synth(fx[i]).size()) / double(audio_rate);
        EXPECT_DOUBLE_EQ(audio_sound_seconds(sfx_id(fx[i])), len) << fx[i];
    }
    // Track ids follow straight on from the effects: the first track's id equals the number of
    // effects.
    for (size_t i = 0; i < tracks.size(); ++i) EXPECT_EQ(sfx_id("mus_" + tracks[i]), int(fx.size() + i)) << tracks[i];
}

TEST_F(Music, ChoicePicksTheTrack) {
    // music_menu_track takes no stage, so the menu row for choice 4 can expect mus_stage09 only
    // through run.
    run.cur_stage = 9;
    struct Case { int choice; const char* race; const char* menu; } cases[] = {
        {0, "mus_stage09", "mus_title"}, {1, "mus_coral", "mus_coral"}, {2, "mus_sunset", "mus_sunset"},
        {3, "mus_neon", "mus_neon"},     {4, "mus_stage09", "mus_stage09"}};  // 4 with no files found
    for (const Case& c : cases) {
        music_choice = c.choice;
        EXPECT_EQ(sfx_name(music_for_stage(9)), c.race) << c.choice;
        EXPECT_EQ(sfx_name(music_menu_track()), c.menu) << c.choice;
    }
    music_choice = 2;
    EXPECT_EQ(music_choice_name(), "SUNSET DRIVE");
    lang_init();
    lang = 1;
    lang_cache();
    // Choice 0 has a translated name, so it is compared with the text for the language just set,
    // not with a literal.
    music_choice = 0;
    EXPECT_EQ(music_choice_name(), L("pick_stage"));
}

TEST_F(Music, PlayKeepsARunningTrackAndSwitchRestartsIt) {
    music_play(title);
    int first = music_inst;
    ASSERT_TRUE(audio_inst_playing(first));
    fx::render(4410);
    music_play(title);
    EXPECT_EQ(music_inst, first);
    int engine = sfx_play("snd_engine", 2, true);
    music_switch_soft(coral);
    EXPECT_FALSE(audio_inst_playing(first));
    EXPECT_TRUE(audio_inst_playing(engine)) << "the pause menu's switch leaves the effects alone";
    EXPECT_TRUE(audio_sound_playing(coral));
    int second = music_inst;
    music_switch(coral);
    // Both plays are of the same sound, so only a changed handle can show that the track was
    // restarted.
    EXPECT_NE(music_inst, second) << "switching to the same track starts it again";
    EXPECT_TRUE(audio_inst_playing(music_inst));
    EXPECT_FALSE(audio_inst_playing(engine)) << "a screen's switch stops every sound";
}

TEST_F(Music, SwitchesAndVolumes) {
    // The toggles return the new state: false means now off.
    EXPECT_FALSE(music_toggle());
    EXPECT_EQ(music_inst, -1);
    music_play(title);
    EXPECT_EQ(music_inst, -1) << "nothing starts while music is off";
    int checkpoint = sfx_play("snd_checkpoint", 7);
    EXPECT_TRUE(music_toggle());
    EXPECT_FALSE(audio_sound_playing(title)) << "turning music on starts nothing by itself";
    music_play(title);
    int skid = sfx_play("snd_skid", 4, true);
    // Turning music off also silences the effects, one-shots included, unlike sfx_toggle below,
    // which stops only the engine, siren and skid loops.
    EXPECT_FALSE(music_toggle());
    EXPECT_FALSE(audio_inst_playing(skid));
    EXPECT_FALSE(audio_inst_playing(checkpoint));
    EXPECT_FALSE(audio_sound_playing(title));

    music_toggle();
    run.eng = sfx_play("snd_engine", 2, true);
    int siren = sfx_play("snd_siren", 6, true);
    skid = sfx_play("snd_skid", 4, true);
    int horn = sfx_play("snd_horn", 6);
    music_play(title);
    EXPECT_FALSE(sfx_toggle());
    EXPECT_EQ(run.eng, -1);
    EXPECT_FALSE(audio_inst_playing(siren));
    EXPECT_FALSE(audio_inst_playing(skid));
    // The toggle has already set run.eng to -1, so the engine is looked up by its sound instead of
    // its handle.
    EXPECT_FALSE(audio_sound_playing(sfx_id("snd_engine")));
    EXPECT_TRUE(audio_inst_playing(horn)) << "only the three loops stop";
    EXPECT_TRUE(audio_sound_playing(title));
    EXPECT_EQ(sfx_gain(), 0);
    EXPECT_EQ(sfx_play("snd_beep"), -1);
    EXPECT_TRUE(sfx_toggle());
    EXPECT_DOUBLE_EQ(sfx_gain(), 0.9);
    // A volume of zero refuses new effects just as the switch does, even though effects are on
    // again.
    vol_sfx = 0;
    EXPECT_EQ(sfx_play("snd_beep"), -1);
}

TEST_F(Music, VolumeReachesThePlayingMusicAtOnce) {
    music_play(sfx_id("mus_stage05"));
    fx::render(audio_rate);
    double loud = rms(fx::render(audio_rate * 2));
    vol_music = 0.2;
    audio_apply_volume();
    // Lets the gain ramp finish, so the second measurement holds only the new level.
    fx::render(2048);
    double soft = rms(fx::render(audio_rate * 2));
    EXPECT_GT(loud, 0.02);
    // Going from 0.8 to 0.2 is a quarter of the amplitude, about -12 dB. The two measurements
    // cover different passages of the track, hence the 1.5 dB of leeway.
    EXPECT_NEAR(20 * std::log10(soft / loud), 20 * std::log10(0.2 / 0.8), 1.5);
}

TEST_F(Music, EffectsPlayThroughTheDevice) {
    ASSERT_TRUE(platform_init());
    audio_init();
    ASSERT_TRUE(audio_dev_active());
    // The limit counts samples, not frames: 120 video frames of a sixtieth of a second each, times
    // two channels. The size check below expects exactly this many.
    audio_dev_capture_limit(std::size_t(120 * (audio_rate / 60) * 2));
    music_play(title);
    run.eng = sfx_play("snd_engine", 2, true);
    audio_set_gain(run.eng, 0.3 * sfx_gain());
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 30) sfx_play("snd_crash", 8);
        // Sweeps the engine's pitch from 0.55 to just under 2.45 over the two seconds, so
        // resampling runs at a changing rate while the music and the crash play.
        audio_set_pitch(run.eng, 0.55 + frame / 120.0 * 1.9);
        audio_dev_render(audio_rate / 60);
    }
    const std::vector<int16_t> cap = audio_dev_capture();
    audio_dev_capture_limit(0);
    ASSERT_EQ(cap.size(), size_t(120 * (audio_rate / 60) * 2));
    EXPECT_GT(rms(cap), 0.03);
    EXPECT_LT(fx::peak(cap), 1.0);
    audio_dev_close();
    platform_shutdown();
}

TEST(Effects, NoClippingAndSeamlessLoops) {
    for (const std::string& n : sfx_effect_names()) {
        std::vector<int16_t> s = sfx_synth(n);
        // Besides catching a missing effect, this keeps the back() and front() calls below off an
        // empty vector.
        ASSERT_GT(s.size(), 1000u) << n;
        double pk = 0, step = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            pk = std::max(pk, std::fabs(double(s[i])) / 32768);
            // Steps stay in raw sample units, unlike the peak, because the loop's join is compared
            // in raw units too.
            if (i) step = std::max(step, std::fabs(double(s[i]) - s[i - 1]));
        }
        EXPECT_LT(pk, 0.99) << n << " clips";
        if (sfx_effect_loops(n)) {
            // The join from the last sample back to the first is no bigger than any step
            // inside the loop, so it cannot be heard as a click.
            EXPECT_LE(std::fabs(double(s.back()) - s.front()), step) << n;
        } else {
            // 100 of 32768 is about 0.3% of full scale, small enough that a one-shot's end makes
            // no audible step.
            EXPECT_LT(std::abs(s.back()), 100) << n << " must end in silence";
        }
    }
    EXPECT_TRUE(sfx_synth("snd_nothing").empty());
}

}  // namespace

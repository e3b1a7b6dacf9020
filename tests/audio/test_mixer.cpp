// Mixer: voice priorities, click-free gain changes, resampling, looping, the limiter.
#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        audio_reset();
        tone = sound_add_pcm("snd_test_tone", fx::sine(441, 1.0, 0.5));
        level = sound_add_pcm("snd_test_dc", fx::dc(0.8, 1.0));
        quiet = sound_add_pcm("snd_test_quiet", fx::dc(0.0, 1.0));
    }
    void TearDown() override { mixer_silence(); }
    int tone = -1, level = -1, quiet = -1;
};

TEST_F(Mixer, PriorityDecidesWhichVoiceIsTaken) {
    struct Case {
        const char* what;
        int low;          // priority of the one voice that differs
        int others;       // priority of every other voice
        int incoming;
        bool takes;       // the newcomer gets a voice, and it is the low one's
    } cases[] = {
        {"award takes the engine's voice", 2, 5, 9, true},
        {"skid refused among beeps and menus", 5, 6, 4, false},
        {"equal priority takes the least important", 5, 5, 5, true},
    };
    for (const Case& c : cases) {
        mixer_silence();
        // The music plays throughout: no effect ever takes its voice.
        int music = audio_play(tone, music_priority, true);
        int low_inst = audio_play(level, c.low, true);
        std::vector<int> rest;
        for (int i = 1; i < mixer_voices; ++i) rest.push_back(audio_play(tone, c.others, true));
        ASSERT_EQ(audio_voices_busy(), mixer_voices + 1) << c.what;
        int inst = audio_play(tone, c.incoming, false);
        EXPECT_EQ(inst >= 0, c.takes) << c.what;
        EXPECT_EQ(audio_inst_playing(low_inst), !c.takes) << c.what;
        for (int r : rest) EXPECT_TRUE(audio_inst_playing(r)) << c.what;
        EXPECT_TRUE(audio_inst_playing(music)) << c.what;
        EXPECT_EQ(audio_voices_busy(), mixer_voices + 1) << c.what;
    }
}

TEST_F(Mixer, MusicKeepsItsVoiceAndANewTrackTakesTheOlder) {
    int first = audio_play(tone, music_priority, true);
    for (int i = 0; i < mixer_voices * 2; ++i) audio_play(level, 9, false);
    EXPECT_TRUE(audio_inst_playing(first)) << "a crowd of effects leaves the music alone";
    int second = audio_play(quiet, music_priority, true);
    int third = audio_play(quiet, music_priority, true);
    EXPECT_GE(second, 0);
    EXPECT_GE(third, 0);
    EXPECT_FALSE(audio_inst_playing(first)) << "three tracks in two voices: the oldest goes";
    EXPECT_TRUE(audio_inst_playing(second));
    EXPECT_TRUE(audio_inst_playing(third));
}

TEST_F(Mixer, StealingTakesTheOldestOfTheLeastImportant) {
    std::vector<int> insts;
    for (int i = 0; i < mixer_voices; ++i) insts.push_back(audio_play(tone, i < 3 ? 2 : 7, true));
    int first = audio_play(tone, 5, false);
    ASSERT_GE(first, 0);
    EXPECT_FALSE(audio_inst_playing(insts[0]));
    EXPECT_TRUE(audio_inst_playing(insts[1]));
    // A stale handle reaches nothing, even though its voice plays something else now.
    audio_set_gain(insts[0], 0);
    audio_stop(insts[0]);
    EXPECT_TRUE(audio_inst_playing(first));
}

TEST_F(Mixer, NoClickWhenAVoiceStartsStopsPausesOrChangesGain) {
    // A steady level is the worst case: without a ramp every change is one big step.
    struct Case {
        const char* what;
        void (*act)(int inst, int quiet);
    } cases[] = {
        {"start", [](int, int) {}},
        {"stop", [](int inst, int) { audio_stop(inst); }},
        {"pause", [](int inst, int) { audio_pause(inst); }},
        {"gain drop", [](int inst, int) { audio_set_gain(inst, 0.1); }},
        {"master gain", [](int, int) { audio_master_gain(0.2); }},
        {"stolen", [](int, int snd) { audio_play(snd, 9, true); }},
    };
    for (const Case& c : cases) {
        mixer_silence();
        audio_master_gain(1);
        std::vector<int16_t> out = fx::render(512);
        int inst = audio_play(level, 3, true);
        ASSERT_GE(inst, 0);
        if (std::string(c.what) == "stolen")
            while (audio_voices_busy() < mixer_voices) audio_play(quiet, 9, true);
        if (std::string(c.what) != "start") out = fx::render(2048);
        c.act(inst, quiet);
        // The last frame before the change counts: a step can come right at the start.
        std::vector<int16_t> after = fx::render(2048);
        after.insert(after.begin(), out.end() - 2, out.end());
        EXPECT_LT(fx::max_step(after), 0.02) << c.what;
    }
    // Paused, the position holds; resumed, it fades back in.
    mixer_silence();
    audio_master_gain(1);
    int inst = audio_play(level, 3, true);
    fx::render(1024);
    audio_pause(inst);
    fx::render(1024);
    EXPECT_EQ(fx::peak(fx::render(256)), 0.0);
    EXPECT_TRUE(audio_inst_playing(inst));
    audio_resume(inst);
    std::vector<int16_t> back = fx::render(2048);
    back.insert(back.begin(), {0, 0});
    EXPECT_LT(fx::max_step(back), 0.02);
    EXPECT_NEAR(fx::peak(back), 0.8, 0.01);
}

TEST_F(Mixer, PitchAndSampleRateResample) {
    struct Case {
        int rate;
        double pitch;
        int expect_hz;
    } cases[] = {{44100, 1.0, 441}, {44100, 2.0, 882}, {44100, 0.55, 243}, {22050, 1.0, 441}, {48000, 0.5, 220}};
    for (const Case& c : cases) {
        mixer_silence();
        // 441 Hz at the buffer's own rate sounds at 441 Hz whatever that rate is.
        std::vector<int16_t> s = fx::sine(441, 2.0, 0.5, c.rate);
        std::vector<uint8_t> bytes(s.size() * 2);
        for (size_t i = 0; i < s.size(); ++i) {
            bytes[i * 2] = uint8_t(uint16_t(s[i]) & 0xFF);
            bytes[i * 2 + 1] = uint8_t(uint16_t(s[i]) >> 8);
        }
        int buf = audio_buffer_add(bytes);
        int snd = audio_sound_from_buffer(buf, 0, bytes.size(), c.rate, 1);
        ASSERT_GE(snd, 0);
        int inst = audio_play(snd, 5, true);
        audio_set_pitch(inst, c.pitch);
        std::vector<int16_t> out = fx::render(audio_rate);
        EXPECT_NEAR(fx::cycles(out), c.expect_hz, 3) << c.rate << " Hz at pitch " << c.pitch;
        audio_buffer_free(buf);
        EXPECT_FALSE(audio_sound_exists(snd));
    }
}

TEST_F(Mixer, OneShotsEndAndLoopsGoOn) {
    int once = audio_play(tone, 5, false);
    int muted = audio_play(tone, 5, false);
    audio_set_gain(muted, 0);
    int loop = audio_play(tone, 5, true);
    fx::render(audio_rate + 600);
    EXPECT_FALSE(audio_inst_playing(once));
    EXPECT_FALSE(audio_inst_playing(muted)) << "turned down is not paused: it ends on time";
    EXPECT_TRUE(audio_inst_playing(loop));
    EXPECT_TRUE(audio_sound_playing(tone));
    audio_stop_sound(tone);
    EXPECT_FALSE(audio_sound_playing(tone));
    fx::render(1024);
    EXPECT_EQ(audio_voices_busy(), 0);
}

TEST_F(Mixer, TheLimiterHoldsTheCeilingAndLeavesQuietMixesAlone) {
    // Far too loud: every voice at double gain on a level near full scale.
    for (int i = 0; i < mixer_voices; ++i) audio_set_gain(audio_play(level, 5, true), 2.0);
    std::vector<int16_t> out = fx::render(4096);
    int16_t lo = 32767;
    for (size_t i = 2048; i < out.size(); ++i) lo = std::min(lo, out[i]);
    EXPECT_GT(lo, 0) << "no wrap to negative";
    EXPECT_LE(fx::peak(out), mixer_ceiling + 1e-3);
    EXPECT_GT(fx::peak(out), mixer_ceiling - 0.02);

    // A loud tone arriving suddenly: the gain has come down before the first peak, so no
    // sample and no point between samples passes the ceiling (a 4x band-limited
    // interpolation of the output finds the peaks between samples).
    mixer_silence();
    int hot = sound_add_pcm("snd_test_hot", fx::sine(9000, 0.2, 0.99));
    audio_set_gain(audio_play(hot, 5, false), 1.5);
    out = fx::render(audio_rate / 5);
    double tp = 0;
    for (size_t i = 8; i + 10 < out.size(); i += 2)
        for (int k = 1; k < 4; ++k) {
            double x = 0, t = k / 4.0;
            for (int j = -4; j <= 5; ++j) {
                double d = t - j;
                double w = std::sin(3.141592653589793 * d) / (3.141592653589793 * d) * (0.5 + 0.5 * std::cos(3.141592653589793 * d / 5.5));
                x += out[i + size_t(j * 2)] / 32768.0 * w;
            }
            tp = std::max(tp, std::fabs(x));
        }
    EXPECT_LT(tp, 0.97) << "true peak stays under full scale";
    EXPECT_LE(fx::peak(out), mixer_ceiling + 1e-3);

    // A mix under the ceiling passes bit for bit.
    mixer_silence();
    mixer_stats_reset();
    audio_play(tone, 5, false);
    out = fx::render(audio_rate / 2);
    EXPECT_EQ(mixer_stats().limited, 0u);
    EXPECT_NEAR(fx::peak(out), 0.5, 0.01);
}

TEST_F(Mixer, BufferSoundsStayInsideTheirBuffer) {
    int buf = audio_buffer_add(std::vector<uint8_t>(100, 0x7F));
    struct Case {
        size_t offset, len;
        int rate, channels;
        bool ok;
    } cases[] = {
        {0, 100, 44100, 1, true},   {44, 56, 22050, 2, true},  {0, 0, 44100, 1, true},
        {0, 101, 44100, 1, false},  {101, 0, 44100, 1, false}, {60, 50, 44100, 1, false},
        {0, 100, 0, 1, false},      {0, 100, 44100, 6, false}, {0, 100, 44100, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(audio_sound_from_buffer(buf, c.offset, c.len, c.rate, c.channels) >= 0, c.ok)
            << c.offset << "+" << c.len << " at " << c.rate << " x" << c.channels;
    audio_buffer_free(buf);
    EXPECT_EQ(audio_sound_from_buffer(buf, 0, 0, 44100, 1), -1);
}

}  // namespace

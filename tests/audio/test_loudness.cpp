// The balance of the mix, measured with an independent BS.1770 meter (libebur128) on the
// sounds as the mixer plays them at the game's own gains: every effect and every track
// within 1.5 LU of its class's target, no offset, and a busy race that the master
// limiter barely touches.
#include <gtest/gtest.h>
#include <ebur128.h>

#include <algorithm>
#include <cmath>

#include "audio/effects.h"
#include "audio/synth.h"
#include "core/embed.h"
#include "fixtures.h"
#include "platform/audio_dev.h"

namespace {

struct Level {
    double integrated = -200, loudest = -200;  // LUFS: gated integrated, loudest 400 ms
    double loudest100 = -200;                  // the loudest 100 ms block
    double dc = 0;                             // mean of the worse channel
};

// Measures interleaved stereo int16 at the mixer's rate. The loudest 400 ms is read every
// 100 ms, from the first sample on (a window that reaches before the start holds silence).
Level measure(const std::vector<int16_t>& s) {
    Level lv;
    const size_t frames = s.size() / 2;
    ebur128_state* st = ebur128_init(2, audio_rate, EBUR128_MODE_I | EBUR128_MODE_M);
    ebur128_set_max_window(st, 400);
    const size_t hop = size_t(audio_rate) / 10;
    std::vector<int16_t> padded = s;
    padded.resize(std::max(padded.size(), size_t(audio_rate) * 4 / 10 * 2), 0);
    for (size_t at = 0; at < padded.size() / 2; at += hop) {
        size_t n = std::min(hop, padded.size() / 2 - at);
        ebur128_add_frames_short(st, &padded[at * 2], n);
        double m = 0;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS) lv.loudest = std::max(lv.loudest, m);
        if (n == hop && ebur128_loudness_window(st, 100, &m) == EBUR128_SUCCESS) lv.loudest100 = std::max(lv.loudest100, m);
    }
    ebur128_loudness_global(st, &lv.integrated);
    ebur128_destroy(&st);
    double sum[2] = {0, 0};
    for (size_t i = 0; i < frames * 2; ++i) sum[i % 2] += s[i] / 32768.0;
    for (double d : sum) lv.dc = std::fabs(d / double(frames)) > std::fabs(lv.dc) ? d / double(frames) : lv.dc;
    return lv;
}

class Loudness : public ::testing::Test {
protected:
    void SetUp() override { audio_reset(); }
    void TearDown() override { mixer_silence(); }
};

TEST_F(Loudness, EveryEffectSitsAtItsClassTargetAsTheGamePlaysIt) {
    for (const std::string& n : sfx_effect_names()) {
        SCOPED_TRACE(n);
        const SfxPlay play = sfx_effect_play(n);
        const bool loop = sfx_effect_loops(n);
        mixer_silence();
        int inst = sfx_play(n.c_str(), 5, loop);
        ASSERT_GE(inst, 0);
        audio_set_gain(inst, play.gain * sfx_gain());
        audio_set_pitch(inst, play.pitch);
        const double seconds = loop ? 3.0 : audio_sound_seconds(sfx_id(n)) + 0.05;
        std::vector<int16_t> out = fx::render(int(seconds * audio_rate));
        // The first few ms are the voice's fade-in; a loop is measured once it runs.
        Level lv = measure(loop ? std::vector<int16_t>(out.begin() + 2 * audio_rate / 10, out.end()) : out);
        // A loop by its integrated loudness, a menu blip by its loudest 100 ms, any other
        // one-shot by its loudest 400 ms.
        const bool blip = n == "snd_move" || n == "snd_select";
        EXPECT_NEAR(loop ? lv.integrated : blip ? lv.loudest100 : lv.loudest, sfx_effect_lufs(n), 1.5);
        std::vector<int16_t> raw = sfx_synth(n);
        double mean = 0;
        for (int16_t x : raw) mean += x / 32768.0;
        EXPECT_LT(std::fabs(mean / double(raw.size())), 0.005) << "offset in the sound itself";
    }
}

TEST(LoudnessTable, EventsRiseOverTheMusicAndTheUiSitsUnder) {
    const double music = sfx_class_lufs(SoundClass::music);
    EXPECT_LT(sfx_class_lufs(SoundClass::engine), music);
    EXPECT_GE(sfx_class_lufs(SoundClass::event) - music, 2.0);
    EXPECT_LE(sfx_class_lufs(SoundClass::event) - music, 4.0);
    EXPECT_LT(sfx_class_lufs(SoundClass::ui), music);
    // The crash is among the loudest of the events.
    double loudest = -200;
    for (const std::string& n : sfx_effect_names()) loudest = std::max(loudest, sfx_effect_lufs(n));
    EXPECT_GE(sfx_effect_lufs("snd_crash"), loudest - 0.5);
}

// A busy stretch of a race: a stage track, the engine flat out, tyres and the siren
// looping, and an event every third of a second on top (crashes, checkpoints, bonuses, the
// turbo, the horn, awards). The balance leaves the limiter almost nothing to catch.
TEST_F(Loudness, ABusyRaceMixBarelyTouchesTheLimiter) {
    for (const char* track : {"mus_stage04", "mus_stage08", "mus_title"}) {
        SCOPED_TRACE(track);
        mixer_silence();
        music_play(sfx_id(track));
        int eng = sfx_play("snd_engine", 2, true);
        audio_set_gain(eng, sfx_effect_play("snd_engine").gain * sfx_gain());
        audio_set_pitch(eng, sfx_effect_play("snd_engine").pitch);
        sfx_play("snd_skid", 4, true);
        sfx_play("snd_siren", 6, true);
        const char* events[] = {"snd_crash", "snd_checkpoint", "snd_coin", "snd_boost", "snd_horn",
                                "snd_gear",  "snd_award",      "snd_coin", "snd_reset", "snd_crash"};
        fx::render(audio_rate / 2);
        mixer_stats_reset();
        std::vector<int16_t> all;
#if defined(__SANITIZE_ADDRESS__)
        const int steps = 30;
#else
        const int steps = 60;
#endif
        for (int k = 0; k < steps; ++k) {
            sfx_play(events[k % std::size(events)], 7);
            std::vector<int16_t> part = fx::render(audio_rate / 3);
            all.insert(all.end(), part.begin(), part.end());
        }
        const MixerStats st = mixer_stats();
        EXPECT_LT(double(st.over) / double(st.frames), 0.001) << "gain down to " << st.min_gain;
        EXPECT_LE(fx::peak(all), mixer_ceiling + 1e-3);
    }
}

class TrackLoudness : public ::testing::TestWithParam<std::string> {};

// The track's whole loop at the default music volume, as it plays once it repeats (a
// stage track's breakdown and build-up included); a fanfare whole.
TEST_P(TrackLoudness, SitsAtTheMusicTargetWithoutOffset) {
    std::string err;
    synth_reset();
    int sc = synth_parse(embed_get("music/" + GetParam() + ".txt"), "mus_" + GetParam(), err);
    ASSERT_GE(sc, 0) << err;
    const ScoreInfo info = *synth_info(sc);
    MusicPlayerPtr p = synth_player_new(sc);
    std::vector<float> lr;
    auto run = [&](uint64_t frames, bool keep) {
        std::vector<float> tmp(4096 * 2);
        while (frames > 0) {
            int n = int(std::min<uint64_t>(frames, 4096));
            std::fill(tmp.begin(), tmp.end(), 0.0f);
            int got = synth_render(*p, tmp.data(), n, info.loop);
            if (keep) lr.insert(lr.end(), tmp.begin(), tmp.begin() + got * 2);
            if (got < n) break;
            frames -= uint64_t(n);
        }
    };
    if (!info.loop) {
        run(uint64_t(info.loop_end) + info.tail, true);
    } else {
        // A few seconds' run-in before the loop, so what rings over its start is there.
        const uint32_t run_in = std::min<uint32_t>(info.loop_start, uint32_t(audio_rate) * 3);
        synth_seek(*p, info.loop_start - run_in);
        run(run_in, false);
        run(info.loop_end - info.loop_start, true);
    }
    std::vector<int16_t> s(lr.size());
    for (size_t i = 0; i < lr.size(); ++i)
        s[i] = int16_t(std::lround(std::clamp(double(lr[i]) * vol_music_default, -1.0, 1.0) * 32767));
    Level lv = measure(s);
    EXPECT_NEAR(lv.integrated, sfx_class_lufs(SoundClass::music), 1.5);
    EXPECT_LT(std::fabs(lv.dc), 0.005);
    EXPECT_LT(fx::peak(s), 0.85) << "room left for the effects over it";
    audio_reset();  // the game's scores again
}

INSTANTIATE_TEST_SUITE_P(All, TrackLoudness, ::testing::ValuesIn(audio_track_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace

// How the music and the engine sit in the mix, measured with an independent meter
// (libebur128): in every track the lead is near the front and the drums never the loudest
// part, the drums keep out of the top octave, a stage track breathes (a breakdown and a
// build-up), and the engine at idle is heard beside the music, on a small speaker too.
#include <gtest/gtest.h>
#include <ebur128.h>

#include <algorithm>
#include <cmath>

#include "audio/effects.h"
#include "audio/synth.h"
#include "core/embed.h"
#include "fixtures.h"

namespace {

constexpr double pi = 3.141592653589793;

// The loop of a parsed score in its steady state, at the default music volume, with only
// channel solo heard (-1 all). The sanitizer build, ten times slower, takes its first 20 s.
std::vector<float> render(int score, int solo) {
    const ScoreInfo& info = *synth_info(score);
    MusicPlayerPtr p = synth_player_new(score);
    synth_solo(*p, solo);
    uint64_t keep = info.loop ? info.loop_end - info.loop_start : uint64_t(info.loop_end) + info.tail;
#if defined(__SANITIZE_ADDRESS__)
    keep = std::min<uint64_t>(keep, uint64_t(audio_rate) * 20);
#endif
    std::vector<float> lr, tmp(4096 * 2);
    auto run = [&](uint64_t frames, bool into) {
        while (frames > 0) {
            const int n = int(std::min<uint64_t>(frames, 4096));
            std::fill(tmp.begin(), tmp.end(), 0.0f);
            const int got = synth_render(*p, tmp.data(), n, info.loop);
            if (into) lr.insert(lr.end(), tmp.begin(), tmp.begin() + got * 2);
            if (got < n) break;
            frames -= uint64_t(n);
        }
    };
    if (info.loop) {
        // A few seconds' run-in before the loop, so what rings over its start is there.
        const uint32_t run_in = std::min<uint32_t>(info.loop_start, uint32_t(audio_rate) * 3);
        synth_seek(*p, info.loop_start - run_in);
        run(run_in, false);
    }
    run(keep, true);
    for (float& x : lr) x *= float(vol_music_default);
    return lr;
}

struct Level {
    double lufs = -200, range = 0;  // integrated, loudness range (LU)
};
Level level(const std::vector<float>& lr) {
    Level lv;
    ebur128_state* st = ebur128_init(2, audio_rate, EBUR128_MODE_I | EBUR128_MODE_LRA);
    ebur128_add_frames_float(st, lr.data(), lr.size() / 2);
    ebur128_loudness_global(st, &lv.lufs);
    ebur128_loudness_range(st, &lv.range);
    ebur128_destroy(&st);
    if (!std::isfinite(lv.lufs)) lv.lufs = -200;
    return lv;
}

// A fourth-order Butterworth high pass at hz over both channels.
std::vector<float> high_pass(std::vector<float> lr, double hz) {
    for (double q : {0.5412, 1.3066}) {
        const double w = 2 * pi * hz / audio_rate, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
        const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - al) / a0;
        for (int ch = 0; ch < 2; ++ch) {
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (size_t i = size_t(ch); i < lr.size(); i += 2) {
                const double x = lr[i], y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = x, y2 = y1, y1 = y;
                lr[i] = float(y);
            }
        }
    }
    return lr;
}

double energy(const std::vector<float>& lr) {
    double e = 0;
    for (float x : lr) e += double(x) * x;
    return e;
}

class TrackBalance : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { audio_reset(); }  // the game's scores again
};

TEST_P(TrackBalance, LeadInFrontDrumsInTheirPlaceAndAStageTrackBreathes) {
    const std::string name = GetParam();
    synth_reset();
    std::string err;
    const int sc = synth_parse(embed_get("music/" + name + ".txt"), "mus_" + name, err);
    ASSERT_GE(sc, 0) << err;
    const ScoreInfo info = *synth_info(sc);
    const auto lead = std::find(info.channels.begin(), info.channels.end(), "lead");
    ASSERT_NE(lead, info.channels.end()) << "every track has a lead";
    ASSERT_GE(info.drum_channel, 0);

    const std::vector<float> mix = render(sc, -1);
    const Level whole = level(mix);
    double loudest_tonal = -200, drums = -200, lead_lufs = -200;
    std::vector<float> drum_part;
    for (int ch = 0; ch < int(info.channels.size()); ++ch) {
        std::vector<float> part = render(sc, ch);
        const double l = level(part).lufs;
        if (ch == info.drum_channel) {
            drums = l;
            drum_part = std::move(part);
        } else {
            loudest_tonal = std::max(loudest_tonal, l);
        }
        if (info.channels[size_t(ch)] == "lead") lead_lufs = l;
    }
    EXPECT_GE(lead_lufs - whole.lufs, -6.0) << "the lead within 6 LU of the full mix";
    EXPECT_LT(drums, loudest_tonal) << "the drums are not the loudest part";
    // Hats and cymbals are bands, not hiss: next to nothing of the drums above 16 kHz.
    const double top = energy(high_pass(drum_part, 16000)) / energy(drum_part);
    EXPECT_LT(top, 0.002) << "share of the drums' energy above 16 kHz";
#if !defined(__SANITIZE_ADDRESS__)
    // A stage track has a breakdown and a build-up: its loudness moves.
    if (name.rfind("stage", 0) == 0) {
        EXPECT_GE(whole.range, 3.0) << "loudness range, LU";
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(All, TrackBalance, ::testing::ValuesIn(audio_track_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// The engine at idle, as the race plays it, against the music as played: heard beside it,
// and still heard through a speaker that plays nothing under 250 Hz.
TEST(EngineBalance, IdleIsHeardBesideTheMusicOnASmallSpeakerToo) {
    audio_reset();
    mixer_silence();
    const SfxPlay idle = sfx_engine_curve(0.0, 0);
    const int inst = sfx_play("snd_engine", 2, true);
    ASSERT_GE(inst, 0);
    audio_set_gain(inst, idle.gain * sfx_gain());
    audio_set_pitch(inst, idle.pitch);
    fx::render(audio_rate / 5);
    const std::vector<int16_t> s = fx::render(audio_rate * 3);
    std::vector<float> lr(s.size());
    for (size_t i = 0; i < s.size(); ++i) lr[i] = float(s[i]) / 32768.0f;
    const double music = sfx_class_lufs(SoundClass::music);
    const double whole = level(lr).lufs, small = level(high_pass(lr, 250)).lufs;
    EXPECT_GE(whole, music - 6.0) << "idle against the music, LUFS";
    EXPECT_GE(small, whole - 6.0) << "through a 250 Hz high pass";
    // And it climbs: flat out it is no quieter than at idle.
    const SfxPlay full = sfx_engine_curve(1.0, 1);
    audio_set_gain(inst, full.gain * sfx_gain());
    audio_set_pitch(inst, full.pitch);
    fx::render(audio_rate / 5);
    const std::vector<int16_t> f = fx::render(audio_rate * 2);
    std::vector<float> flr(f.size());
    for (size_t i = 0; i < f.size(); ++i) flr[i] = float(f[i]) / 32768.0f;
    EXPECT_GE(level(flr).lufs, whole);
    mixer_silence();
}

}  // namespace

// The player's own files as the mixer plays them: every format the folder lists (WAV of
// any common sample kind and layout, FLAC, Opus beside OGG and MP3) plays, and each is
// levelled to the built-in tracks' loudness whatever its own, without passing the
// ceiling; measured with an independent meter.
#include <gtest/gtest.h>
#include <ebur128.h>

#include <cmath>
#include <cstring>

#include "audio/loader.h"
#include "fixtures.h"
#include "../test_folder.h"

namespace {

constexpr double two_pi = 6.283185307179586;

// A few seconds of something music-like at amplitude amp: a chord that swells, and a
// click train (crest) when spiky is set. Interleaved, channels wide, at rate.
std::vector<double> song(double seconds, double amp, int channels, int rate, bool spiky = false) {
    std::vector<double> v;
    const size_t n = size_t(seconds * rate);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double x = (std::sin(two_pi * 220 * t) + 0.6 * std::sin(two_pi * 277.2 * t) + 0.4 * std::sin(two_pi * 659.3 * t)) *
                   (0.75 + 0.25 * std::sin(two_pi * 0.5 * t)) / 2.0;
        if (spiky) x = 0.05 * x + (i % size_t(rate / 4) == 0 ? 1.0 : 0.0);
        for (int c = 0; c < channels; ++c) v.push_back(amp * x * (c == 3 ? 0.0 : 1.0));
    }
    return v;
}

void put(std::vector<uint8_t>& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A WAV file of tag 1 (integer) or 3 (float) with bits per sample, optionally in the
// extensible layout.
std::vector<uint8_t> wav(const std::vector<double>& s, int channels, int rate, unsigned tag, unsigned bits,
                         bool extensible = false) {
    std::vector<uint8_t> data;
    for (double x : s) {
        if (tag == 3 && bits == 32) put(data, std::bit_cast<uint32_t>(float(x)), 4);
        else if (tag == 3) put(data, std::bit_cast<uint64_t>(x), 8);
        else {
            const double full = double(uint64_t(1) << (bits - 1));
            const int64_t v = std::llround(std::clamp(x, -1.0, 1.0 - 1.0 / full) * full);
            put(data, uint64_t(v), int(bits / 8));
        }
    }
    std::vector<uint8_t> f;
    const unsigned block = unsigned(channels) * bits / 8;
    std::vector<uint8_t> fmt;
    put(fmt, extensible ? 0xFFFE : tag, 2);
    put(fmt, unsigned(channels), 2);
    put(fmt, unsigned(rate), 4);
    put(fmt, unsigned(rate) * block, 4);
    put(fmt, block, 2);
    put(fmt, bits, 2);
    if (extensible) {
        put(fmt, 22, 2);
        put(fmt, bits, 2);
        put(fmt, 0, 4);  // no speaker mask
        put(fmt, tag, 2);
        const uint8_t guid_rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guid_rest, guid_rest + 14);
    }
    for (const char* c : {"RIFF"}) f.insert(f.end(), c, c + 4);
    put(f, 4 + 8 + fmt.size() + 8 + data.size(), 4);
    for (const char* c : {"WAVE", "fmt "}) f.insert(f.end(), c, c + 4);
    put(f, fmt.size(), 4);
    f.insert(f.end(), fmt.begin(), fmt.end());
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    put(f, data.size(), 4);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

std::vector<int16_t> to16(const std::vector<double>& s) {
    std::vector<int16_t> v;
    for (double x : s) v.push_back(int16_t(std::lround(std::clamp(x, -1.0, 32767.0 / 32768.0) * 32768)));
    return v;
}

// Encodes a 16-bit WAV with one of Debian's command-line encoders.
bool encode(const std::string& tool, const std::string& wav_path, const std::string& out) {
    if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) return false;
    const std::string q = "'" + wav_path + "' ";
    std::string cmd = tool == "flac"      ? "flac -s -f -o '" + out + "' " + q
                      : tool == "opusenc" ? "opusenc --quiet " + q + "'" + out + "'"
                      : tool == "oggenc"  ? "oggenc -Q -q 5 -o '" + out + "' " + q
                                          : "lame --quiet -b 192 " + q + "'" + out + "'";
    return std::system(cmd.c_str()) == 0;
}

struct Heard {
    double lufs = -200, true_peak_db = -200;
};
Heard hear(const std::vector<int16_t>& s) {
    Heard h;
    ebur128_state* st = ebur128_init(2, audio_rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_short(st, s.data(), s.size() / 2);
    ebur128_loudness_global(st, &h.lufs);
    double p = 0;
    for (unsigned c = 0; c < 2; ++c) {
        double x = 0;
        ebur128_true_peak(st, c, &x);
        p = std::max(p, x);
    }
    h.true_peak_db = 20 * std::log10(std::max(p, 1e-10));
    ebur128_destroy(&st);
    return h;
}

class OwnLevels : public ::testing::Test {
protected:
    void SetUp() override { audio_reset(); }
    void TearDown() override { mixer_silence(); }
    TestFolder dir{"own_levels"};
};

// Each file plays as a stream at the mixer's unity gain; the middle seconds are measured.
TEST_F(OwnLevels, EveryFormatPlaysLevelledToTheTracks) {
    struct Case {
        const char* what;
        std::string file;           // written here, or encoded from src.wav by `tool`
        std::vector<uint8_t> bytes;
        const char* tool = nullptr;
        bool guard = false;         // its peaks, not its loudness, set the gain
    };
    const int r = 44100;
    const std::string src = dir.file("src.wav");
    ASSERT_TRUE(fx::write_bytes(src, wav_encode(to16(song(6, 0.5, 2, r)), 2, r)));
    std::vector<Case> cases = {
        {"16-bit, quiet (about -35 LUFS)", "quiet.wav", wav_encode(to16(song(6, 0.05, 2, r)), 2, r)},
        {"16-bit, loud (about -8 LUFS)", "loud.wav", wav_encode(to16(song(6, 0.95, 2, 48000)), 2, 48000)},
        {"24-bit", "w24.wav", wav(song(6, 0.3, 2, r), 2, r, 1, 24)},
        {"32-bit integer, extensible", "w32.wav", wav(song(6, 0.3, 2, r), 2, r, 1, 32, true)},
        {"float over full scale (about +2 LUFS)", "hot.wav", wav(song(6, 4.0, 2, r), 2, r, 3, 32)},
        {"64-bit float, mono", "f64.wav", wav(song(6, 0.2, 1, 48000), 1, 48000, 3, 64)},
        {"6 channels", "surround.wav", wav(song(6, 0.3, 6, r), 6, r, 1, 16)},
        {"spiky: the peak guard holds it", "spiky.wav", wav_encode(to16(song(6, 0.9, 2, r, true)), 2, r), nullptr, true},
        {"FLAC", "t.flac", {}, "flac"},
        {"Opus", "t.opus", {}, "opusenc"},
        {"OGG", "t.ogg", {}, "oggenc"},
        {"MP3", "t.mp3", {}, "lame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(c.file);
        if (c.tool) {
            if (!encode(c.tool, src, path)) {
                ADD_FAILURE() << c.tool << " is not installed (scripts/setup.sh installs it)";
                continue;
            }
        } else {
            ASSERT_TRUE(fx::write_bytes(path, c.bytes));
        }
        mixer_silence();
        const int snd = audio_stream_open(path);
        ASSERT_GE(snd, 0) << "the file plays";
        audio_play(snd, music_priority, false);
        fx::render(audio_rate / 2);
        music_custom_wait();
        std::vector<int16_t> out = fx::render(audio_rate * 3);
        const Heard h = hear(out);
        if (c.guard) {
            EXPECT_LT(h.lufs, stream_target_lufs() - 1) << "raised only as far as its peaks allow";
        } else {
            EXPECT_NEAR(h.lufs, stream_target_lufs(), 1.0);
        }
        EXPECT_LE(h.true_peak_db, stream_peak_ceiling_db + 0.3) << "no file passes the ceiling";
        audio_sound_free(snd);
    }
}

// The rule by itself: loudness sets the gain, the peak caps it, silence is left alone.
TEST(OwnLevelRule, LoudnessSetsTheGainAndThePeakCapsIt) {
    const double t = stream_target_lufs();
    struct Case { double lufs, peak_db, want_db; const char* why; } cases[] = {
        {t - 10, -20, 10, "a quiet file comes up"},
        {t + 14, -0.1, -14, "a loud one goes down"},
        {t - 10, -5, 4, "its peak stops it at the ceiling"},
        {t - 40, -60, stream_max_boost_db, "a near-silent one comes up only so far"},
        {-200, -200, 0, "silence stays as it is"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(20 * std::log10(stream_level_gain(c.lufs, c.peak_db)), c.want_db, 1e-9) << c.why;
}

}  // namespace

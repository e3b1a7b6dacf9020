// Music: the score format, the shipped scores, seamless loops, levels that match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <set>
#include <sstream>

#include "audio/synth.h"
#include "core/embed.h"
#include "fixtures.h"
#include "platform/audio_dev.h"

namespace {

// Renders frames of a player into stereo floats.
std::vector<float> play(MusicPlayer& p, uint64_t frames, bool loop = true) {
    std::vector<float> out(size_t(frames) * 2, 0.0f);
    size_t at = 0;
    while (at < frames) {
        int n = int(std::min<uint64_t>(4096, frames - at));
        int got = synth_render(p, out.data() + at * 2, n, loop);
        at += size_t(got);
        if (got < n) {
            out.resize(at * 2);
            break;
        }
    }
    return out;
}

TEST(Scores, BrokenScoresAreRejectedWithTheLine) {
    const std::string head = "bpm 120\nkey C major\nch lead pulse 5\nch drum drums 0\npat p : 1 - 3 -\npat d : k h s h\n";
    struct Case {
        const char* what;
        std::string text;
        const char* says;  // part of the error
    } cases[] = {
        {"no song", head, "no song"},
        {"bad tonic", "key H major\n", "line 1"},
        {"bad mode", "key C blues\n", "bad key"},
        {"bad note", head + "pat x : 8 -\nsec a 1 lead=x\nsong a\n", "bad note 8"},
        {"chord tone in drums", head + "sec a 1 drum=p\nsong a\n", "bad drum"},
        {"unknown pattern", head + "sec a 1 lead=nope\nsong a\n", "unknown pattern"},
        {"unknown channel", head + "sec a 1 bass=p\nsong a\n", "line 7: unknown channel"},
        {"unknown section", head + "sec a 1 lead=p\nsong a b\n", "unknown section b"},
        {"bad chord", head + "prog v : I X\nsec a 1 lead=p\nsong a\n", "bad chord X"},
        {"bad setting", "ch lead pulse 5 vol\n", "bad channel setting"},
        {"tempo out of range", "bpm 2000\n", "bad bpm"},
        {"unknown directive", "tempo 120\n", "unknown directive"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(synth_parse(c.text, "mus_test", err), -1) << c.what;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
    }
}

TEST(Scores, NotesLandOnTheirStepsAndPitches) {
    // 120 bpm: a 16th is an eighth of a second. A4 held two steps, then the chord's fifth.
    std::string err;
    int sc = synth_parse("bpm 120\nkey A minor\nch lead sine 4 a=0.001 d=0.01 s=1 r=0.005\n"
                         "prog v : i\npat p : 1 - . f\nsec a 1 prog=v lead=p\nsong a\n",
                         "mus_test", err);
    ASSERT_GE(sc, 0) << err;
    MusicPlayerPtr p = synth_player_new(sc);
    const size_t q = size_t(audio_rate) / 4;  // a quarter second, two steps
    std::vector<float> out = play(*p, 2 * q, false);
    auto cycles_in = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += out[(i - 1) * 2] < 0 && out[i * 2] >= 0;
        return n;
    };
    EXPECT_NEAR(cycles_in(0, q), 110, 2);                      // 440 Hz for a quarter second
    EXPECT_LT(std::fabs(out[(q + q / 10) * 2]), 1e-3);         // rest
    EXPECT_NEAR(cycles_in(q * 3 / 2, 2 * q), 82, 2);           // E5, 659 Hz, the last eighth
}

TEST(Scores, ASongRepeatsExactlyOnceItIsGoing) {
    // Long release, echo, noise drums: everything that carries state across the loop.
    std::string err;
    int sc = synth_parse("bpm 150\nkey D minor\necho 3 0.5\n"
                         "ch pad saw 4 det=9 a=0.1 r=0.8 lp=1500 echo=0.6\nch drum drums 0\n"
                         "prog v : i bVI\npat h : C - - - - - - - - - - - - - - -\npat d : k h s o c h s h\n"
                         "sec a 2 prog=v pad=h drum=d\nsong a | a\n",
                         "mus_test", err);
    ASSERT_GE(sc, 0) << err;
    const ScoreInfo& info = *synth_info(sc);
    const uint64_t body = info.loop_end - info.loop_start;
    MusicPlayerPtr p = synth_player_new(sc);
    play(*p, info.loop_end + body);  // intro and a first pass to settle
    std::vector<float> second = play(*p, body), third = play(*p, body);
    double diff = 0, level = 0;
    for (size_t i = 0; i < second.size(); ++i) {
        diff = std::max(diff, double(std::fabs(second[i] - third[i])));
        level = std::max(level, double(std::fabs(second[i])));
    }
    EXPECT_GT(level, 0.05);
    EXPECT_LT(diff, 1e-4) << "a loop exported from the steady state joins without a step";
}

TEST(Scores, MoreNotesAtOnceThanThePlayerHolds) {
    // Sixteen channels of 9th chords on one step: 80 notes for the player's 48 slots.
    std::string text = "bpm 120\nkey C major\nprog v : I9\npat c : C - - -\n";
    std::string sec = "sec a 1 prog=v";
    for (int i = 0; i < 16; ++i) {
        text += "ch c" + std::to_string(i) + " saw 3 vol=0.01\n";
        sec += " c" + std::to_string(i) + "=c";
    }
    std::string err;
    int sc = synth_parse(text + sec + "\nsong a\n", "mus_test", err);
    ASSERT_GE(sc, 0) << err;
    MusicPlayerPtr p = synth_player_new(sc);
    std::vector<float> out = play(*p, audio_rate, false);
    float pk = 0;
    for (float x : out) pk = std::max(pk, std::fabs(x));
    EXPECT_GT(pk, 0.01f);
}

// The synthesiser's saw and pulse are band-limited: a held note's spectrum holds its
// harmonics and, between them, nothing above -60 dB of the strongest, from the bass up to
// the highest notes the scores reach (the naive waves left aliases some 30 dB down, the
// spline-smoothed jumps at the output rate 58 to 64).
TEST(Scores, SawAndPulseLeaveNoAliasesInTheBand) {
    struct Case { const char* wave; const char* opts; int octave; const char* note; double hz; } cases[] = {
        {"saw", "", 4, "1", 261.626},      {"saw", "", 5, "5", 783.991},
        {"saw", "", 6, "1", 1046.502},     {"saw", "", 6, "5", 1567.982},
        {"saw", "", 6, "1'", 2093.005},    {"pulse", "", 6, "1", 1046.502},
        {"pulse", "", 6, "5", 1567.982},   {"pulse", "", 6, "1'", 2093.005},
        {"pulse", " duty=0.25", 6, "1'", 2093.005}, {"pulse", " duty=0.35", 7, "5", 3135.963},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wave) + c.opts + " at " + std::to_string(int(c.hz)) + " Hz");
        const std::string text = std::string("bpm 60\nkey C major\nloop off\nch a ") + c.wave + " " +
                                 std::to_string(c.octave) + " vol=0.5 a=0.001 d=0.1 s=1 r=0.1" + c.opts +
                                 "\npat p : " + c.note + " - - - - - - - - - - - - - - -\nsec A 1 a=p\nsong A\n";
        synth_reset();
        std::string err;
        const int sc = synth_parse(text, "t", err);
        ASSERT_GE(sc, 0) << err;
        MusicPlayerPtr p = synth_player_new(sc);
        std::vector<float> lr(size_t(audio_rate) * 2, 0.0f);
        synth_render(*p, lr.data(), audio_rate, false);
        const size_t n = 16384, from = size_t(audio_rate) / 4;
        std::vector<double> x(n);
        for (size_t i = 0; i < n; ++i) x[i] = lr[(from + i) * 2];
        const std::vector<double> mag = fx::magnitudes(x);
        const double bin = double(audio_rate) / double(n);
        double peak = 0, worst = 0, worst_hz = 0;
        for (size_t k = 1; k < n / 2; ++k) {
            const double hz = double(k) * bin, m = mag[k];
            peak = std::max(peak, m);
            const double h = hz / c.hz;
            if (hz < 16000 && std::fabs(h - std::round(h)) * c.hz > 40 && m > worst) worst = m, worst_hz = hz;
        }
        EXPECT_LT(20 * std::log10(worst / peak), -60.0) << "worst at " << worst_hz << " Hz";
    }
    audio_reset();
}

// The accompaniment varies across the set: no one pattern of the tonal parts (a held
// chord, a comping rhythm, an arpeggio) is played in more than four of the tracks.
TEST(Scores, NoAccompanimentPatternRunsThroughTheSet) {
    std::map<std::string, std::set<std::string>> played;  // pattern steps -> tracks
    for (const std::string& n : audio_track_names()) {
        std::map<std::string, std::string> pats;
        std::string drum, line;
        std::istringstream in{std::string(embed_get("music/" + n + ".txt"))};
        std::vector<std::string> secs;
        while (std::getline(in, line)) {
            std::istringstream w(line);
            std::string cmd, id, wave;
            w >> cmd >> id >> wave;
            if (cmd == "ch" && wave == "drums") drum = id;
            if (cmd == "sec") secs.push_back(line);
            if (cmd == "pat" && wave == ":") {
                std::string steps, tok;
                while (w >> tok) steps += tok + " ";
                pats[id] = steps;
            }
        }
        for (const std::string& sec : secs) {
            std::istringstream w(sec);
            std::string tok;
            while (w >> tok) {
                const size_t eq = tok.find('=');
                if (eq == std::string::npos) continue;
                const std::string ch = tok.substr(0, eq);
                if (ch == "prog" || ch == "lvl" || ch == "tr" || ch == drum) continue;
                std::istringstream names(tok.substr(eq + 1));
                std::string pat;
                while (std::getline(names, pat, ','))
                    if (pats.count(pat)) played[pats[pat]].insert(n);
            }
        }
    }
    ASSERT_GT(played.size(), 40u) << "the scores' patterns were read";
    for (const auto& [steps, tracks] : played) {
        std::string who;
        for (const std::string& t : tracks) who += t + " ";
        EXPECT_LE(tracks.size(), 4u) << steps << "in " << who;
    }
}

// The twenty tracks each have a character of their own: no two share instruments, tempo
// and chords; a track and any that can follow it (the title then the first stage, a
// stage then the two it forks to) differ in tempo, key and drum kit or instruments; and
// across the set the kits and the song forms vary.
TEST(Scores, EveryTrackHasItsOwnCharacter) {
    synth_reset();
    std::map<std::string, ScoreInfo> info;
    for (const std::string& n : audio_track_names()) {
        std::string err;
        int sc = synth_parse(embed_get("music/" + n + ".txt"), "mus_" + n, err);
        ASSERT_GE(sc, 0) << err;
        info[n] = *synth_info(sc);
    }
    ASSERT_EQ(info.size(), 20u);
    std::set<std::string> kits, forms;
    std::set<double> tempos;
    for (const auto& [a, ia] : info) {
        kits.insert(ia.kit);
        forms.insert(ia.form);
        tempos.insert(ia.bpm);
        for (const auto& [b, ib] : info) {
            if (a >= b) continue;
            EXPECT_FALSE(ia.instruments == ib.instruments && ia.bpm == ib.bpm && ia.progression == ib.progression)
                << a << " and " << b << " are the same song in other notes";
        }
    }
    EXPECT_EQ(tempos.size(), info.size()) << "every track its own tempo";
    EXPECT_GE(kits.size(), 5u);
    EXPECT_GE(forms.size(), 15u);
    auto stage = [](int i) {
        char b[16];
        std::snprintf(b, sizeof b, "stage%02d", i);
        return std::string(b);
    };
    std::vector<std::pair<std::string, std::string>> follows{{"title", stage(0)}};
    for (int level = 0, first = 0; level < 4; first += level + 1, ++level)
        for (int k = 0; k <= level; ++k)
            for (int next : {first + level + 1 + k, first + level + 2 + k}) follows.push_back({stage(first + k), stage(next)});
    EXPECT_EQ(follows.size(), 21u);
    for (const auto& [a, b] : follows) {
        SCOPED_TRACE(a + " then " + b);
        const ScoreInfo &ia = info[a], &ib = info[b];
        EXPECT_GE(std::fabs(ia.bpm - ib.bpm), 6.0);
        EXPECT_NE(ia.key, ib.key);
        EXPECT_TRUE(ia.kit != ib.kit || ia.instruments != ib.instruments);
        EXPECT_NE(ia.form, ib.form);
    }
}

class MusicTrack : public ::testing::TestWithParam<std::string> {};

TEST_P(MusicTrack, IsLongEnoughAndLoops) {
    const std::string name = GetParam();
    std::string err;
    std::string_view text = embed_get("music/" + name + ".txt");
    ASSERT_FALSE(text.empty()) << name;
    int sc = synth_parse(text, "mus_" + name, err);
    ASSERT_GE(sc, 0) << err;
    const ScoreInfo& info = *synth_info(sc);
    EXPECT_FALSE(info.title.empty());
    if (name == "goal") {
        EXPECT_FALSE(info.loop) << "the fanfare plays once";
        EXPECT_GT(info.loop_end / double(audio_rate), 5.0);
    } else {
        EXPECT_TRUE(info.loop);
        EXPECT_GE((info.loop_end - info.loop_start) / double(audio_rate), 60.0) << "a minute of music before it repeats";
    }
}

INSTANTIATE_TEST_SUITE_P(All, MusicTrack, ::testing::ValuesIn(audio_track_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace

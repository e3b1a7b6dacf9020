// sound_report [FILE.wav ...]: measures every effect and music track as the game plays
// them, and any WAV files given (a race captured with dashvane_sim --wav), with an
// independent BS.1770 meter: integrated loudness, the loudest 100 ms and 400 ms, loudness
// range, true peak, the share of energy above 8 and 16 kHz; for the tracks also each
// part's level against the full mix (the lead, the drums, the loudest part), from stems
// rendered with every other part of the score left out.
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/effects.h"
#include "audio/synth.h"
#include "core/embed.h"
#include "platform/audio_dev.h"
#include "platform/files.h"
#include "support/track_render.h"

namespace {

constexpr double pi = 3.141592653589793;

// Levels start at -200, which stands for silence or a value that could not be measured. Using a
// finite floor instead of minus infinity lets later code compare and subtract levels freely.
struct Meas {
    double integrated = -200, loudest100 = -200, loudest400 = -200, range = 0, true_peak = -200;
    double above8 = 0, above16 = 0;  // share of the energy, 0..1
};

// Turns a linear amplitude into decibels: 1.0 gives 0 and 0.5 gives about -6.02. Zero gives the
// -200 floor, because its logarithm is not finite.
double db(double x) { return x > 0 ? 20 * std::log10(x) : -200; }

// Share of the energy above 8 and 16 kHz, from Hann-windowed 4096-point spectra.
void high_bands(const std::vector<float>& lr, double& a8, double& a16) {
    // Must stay a power of two: both the index reversal and the doubling butterfly stages below
    // depend on it.
    constexpr size_t n = 4096;
    std::vector<std::complex<double>> x(n);
    double total = 0, e8 = 0, e16 = 0;
    const size_t frames = lr.size() / 2;
    // Takes whole blocks without overlap, so a tail shorter than 4096 frames is left out. Input
    // with fewer frames than one block leaves total at 0 and both shares at 0.
    for (size_t at = 0; at + n <= frames; at += n) {
        for (size_t i = 0; i < n; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(n));
            // The two channels are averaged to mono before the transform, so content in opposite
            // phase cancels and does not count.
            x[i] = w * 0.5 * (double(lr[(at + i) * 2]) + double(lr[(at + i) * 2 + 1]));
        }
        // Iterative radix-2 transform.
        for (size_t i = 1, j = 0; i < n; ++i) {
            // Keeps j equal to i with its 12 bits reversed by adding one from the top bit and
            // carrying downwards: i = 1 gives j = 2048, i = 2 gives 1024, i = 3 gives 3072.
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            // Swapping only when i < j exchanges each pair once; without the test the second visit
            // would undo the first.
            if (i < j) std::swap(x[i], x[j]);
        }
        // Each stage joins pairs of finished transforms of len / 2 points into one of len points,
        // so the stages must run from short to long.
        for (size_t len = 2; len <= n; len <<= 1) {
            const std::complex<double> wl = std::polar(1.0, -2 * pi / double(len));
            for (size_t i = 0; i < n; i += len) {
                std::complex<double> w = 1;
                for (size_t k = 0; k < len / 2; ++k) {
                    const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                    x[i + k] = u + v;
                    x[i + k + len / 2] = u - v;
                    w *= wl;
                }
            }
        }
        // Bin 0, the constant offset, is skipped, and the upper half is left out because it
        // mirrors the lower half for real input.
        for (size_t k = 1; k < n / 2; ++k) {
            const double p = std::norm(x[k]), hz = double(k) * audio_rate / double(n);
            total += p;
            // The two sums overlap: energy from 16 kHz up is counted in e8 as well, so the first
            // share is never below the second.
            if (hz >= 8000) e8 += p;
            if (hz >= 16000) e16 += p;
        }
    }
    a8 = total > 0 ? e8 / total : 0;
    a16 = total > 0 ? e16 / total : 0;
}

// Feeds interleaved stereo to the meter in 10 ms steps and reads the sliding windows after each
// step, which is how the loudest 100 ms and 400 ms are found. The whole-signal figures are read
// once everything has been fed.
Meas measure(const std::vector<float>& lr) {
    Meas m;
    const size_t frames = lr.size() / 2;
    ebur128_state* st =
        ebur128_init(2, audio_rate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_M);
    // A sound shorter than a window counts as padded with silence.
    std::vector<float> padded = lr;
    // The minimum is 400 ms in samples, two per frame. Integrated loudness is built from 400 ms
    // blocks, so a shorter sound would not fill even one.
    padded.resize(std::max(padded.size(), size_t(audio_rate) * 4 / 10 * 2), 0.0f);
    const size_t hop = size_t(audio_rate) / 100;
    for (size_t at = 0; at < padded.size() / 2; at += hop) {
        // The last step may be shorter than a hop; without this limit the meter would read past
        // the end of the buffer.
        const size_t n = std::min(hop, padded.size() / 2 - at);
        ebur128_add_frames_float(st, &padded[at * 2], n);
        double v = 0;
        // The window is read only once 100 ms have been fed, so it never reaches back before the
        // start. A silent window gives minus infinity, which loses to the -200 already stored.
        if (at + n >= size_t(audio_rate) / 10 && ebur128_loudness_window(st, 100, &v) == EBUR128_SUCCESS)
            m.loudest100 = std::max(m.loudest100, v);
        if (at + n >= size_t(audio_rate) * 4 / 10 && ebur128_loudness_momentary(st, &v) == EBUR128_SUCCESS)
            m.loudest400 = std::max(m.loudest400, v);
    }
    ebur128_loudness_global(st, &m.integrated);
    // Tests the unpadded length, so anything under four seconds keeps a range of 0.
    if (frames >= size_t(audio_rate) * 4) ebur128_loudness_range(st, &m.range);
    double tp = 0;
    // The meter gives a linear peak per channel; the higher of the two is kept and converted to
    // decibels below.
    for (unsigned c = 0; c < 2; ++c) {
        double p = 0;
        ebur128_true_peak(st, c, &p);
        tp = std::max(tp, p);
    }
    m.true_peak = db(tp);
    ebur128_destroy(&st);
    high_bands(lr, m.above8, m.above16);
    // The meter reports minus infinity when no block passes its gate. Replacing it keeps the
    // differences printed by the reports finite.
    if (!std::isfinite(m.integrated)) m.integrated = -200;
    return m;
}

// A fourth-order Butterworth high pass (two biquads): a small laptop speaker.
std::vector<float> high_pass(std::vector<float> lr, double hz) {
    // The two Q values multiply to about 0.707, which puts the pair 3 dB down at hz. The buffer is
    // passed by value, so a caller can still measure its unfiltered copy.
    for (double q : {0.5412, 1.3066}) {
        const double w = 2 * pi * hz / audio_rate, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
        const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0, a1 = -2 * c / a0, a2 = (1 - al) / a0;
        for (int ch = 0; ch < 2; ++ch) {
            // The filter memory starts at zero for each channel and each section; sharing it would
            // leak one channel into the other.
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (size_t i = size_t(ch); i < lr.size(); i += 2) {
                const double x = lr[i], y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = x, y2 = y1, y1 = y;
                lr[i] = float(y);
            }
        }
    }
    return lr;
}

// What the mixer plays for frames frames.
std::vector<float> mix(int frames) {
    std::vector<int16_t> s(size_t(frames) * 2);
    mixer_fill(s.data(), frames, nullptr);
    std::vector<float> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = float(s[i]) / 32768.0f;
    return out;
}

// An effect as the game plays it: at its play gain and pitch, the default volume.
std::vector<float> play_effect(const std::string& name, double gain, double pitch, double seconds) {
    // Silenced before and after, so that a looping effect does not run on into the next
    // measurement. Gain and pitch need the instance that sfx_play returns, and are set before
    // mixing so that they hold from the first frame.
    mixer_silence();
    int inst = sfx_play(name.c_str(), 5, sfx_effect_loops(name));
    audio_set_gain(inst, gain * sfx_gain());
    audio_set_pitch(inst, pitch);
    std::vector<float> out = mix(int(seconds * audio_rate));
    mixer_silence();
    return out;
}

// The score with only the parts of the channels in keep (every channel when empty).
std::string score_with_only(const std::string& text, const std::vector<std::string>& keep) {
    // The channel names are collected in a pass of their own, so the filter below knows them all
    // wherever their ch lines stand.
    std::vector<std::string> ids;
    std::istringstream in(text);
    std::string line, out;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    for (const std::string& l : lines) {
        std::istringstream w(l);
        std::string cmd, id;
        w >> cmd >> id;
        if (cmd == "ch") ids.push_back(id);
    }
    for (const std::string& l : lines) {
        std::istringstream w(l);
        std::string cmd;
        w >> cmd;
        // Lines other than sec are copied unchanged, including the ch lines of the parts left out;
        // a part falls silent only because its entries in the sections are gone.
        if (cmd != "sec") {
            out += l + "\n";
            continue;
        }
        // Rebuilds the line token by token. With channels lead and bass and only lead kept, "sec A
        // lead=x bass=y" becomes "sec A lead=x": A is no channel setting and stays, and bass is
        // dropped.
        std::string tok, kept = "sec";
        int k = 0;
        for (std::istringstream t(l); t >> tok; ++k) {
            if (k == 0) continue;
            const size_t eq = tok.find('=');
            const std::string key = eq == std::string::npos ? "" : tok.substr(0, eq);
            const bool part = std::find(ids.begin(), ids.end(), key) != ids.end();
            // A # standing alone starts a trailing remark, so the rest of the line is not treated
            // as parts.
            if (tok == "#") break;
            if (!part || std::find(keep.begin(), keep.end(), key) != keep.end()) kept += " " + tok;
        }
        out += kept + "\n";
    }
    return out;
}

// Renders a parsed score's loop once in its steady state (a fanfare whole), scaled to the
// default music volume.
std::vector<float> render_score(const std::string& text, const std::string& name) {
    std::string err;
    const int sc = synth_parse(text, name, err);
    // A score that does not parse is reported on stderr and gives an empty buffer, which
    // report_tracks uses to skip the track.
    if (sc < 0) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), err.c_str());
        return {};
    }
    std::vector<float> lr = track_render_once(sc);
    for (float& x : lr) x *= float(vol_music_default);
    return lr;
}

// 1/3-octave band levels (dB) from 50 Hz to 16 kHz, for telling tracks apart.
std::vector<double> band_levels(const std::vector<float>& lr) {
    // The centres rise by a factor of 2^(1/3), giving 25 bands, the last at 12.8 kHz since the
    // next would pass 16 kHz. Every track gets the same bands, so two results can be compared
    // entry by entry.
    std::vector<double> out;
    for (double f = 50; f <= 16000; f *= std::pow(2.0, 1.0 / 3)) {
        // A band pass biquad at f, Q for a third of an octave.
        const double w = 2 * pi * f / audio_rate, al = std::sin(w) / (2 * 4.32), a0 = 1 + al;
        const double b0 = al / a0, b2 = -al / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - al) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, e = 0;
        for (size_t i = 0; i < lr.size(); i += 2) {
            const double x = 0.5 * (lr[i] + lr[i + 1]), y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            e += y * y;
        }
        // Mean energy per frame, so the length of a track does not matter. The small term makes
        // silence come out at -200 dB. The input must not be empty, or this divides zero by zero.
        out.push_back(10 * std::log10(e / double(lr.size() / 2) + 1e-20));
    }
    return out;
}

// Pearson correlation. Subtracting the means removes a constant offset, so two tracks that differ
// only in volume still score 1: {1, 2, 3} against {11, 12, 13} gives 2 / sqrt(2 * 2) = 1. The
// small term covers a flat spectrum, and both lists need at least one entry.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= double(n), mb /= double(n);
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) sab += (a[i] - ma) * (b[i] - mb), saa += (a[i] - ma) * (a[i] - ma), sbb += (b[i] - mb) * (b[i] - mb);
    return sab / std::sqrt(saa * sbb + 1e-30);
}

void print_head(const char* first) {
    std::printf("%-18s %7s %7s %7s %6s %7s %6s %6s\n", first, "I", "M100", "M400", "LRA", "TP", ">8k%", ">16k%");
}
// The column widths repeat those in print_head and must change together with them. The energy
// shares become percentages here.
void print_row(const std::string& name, const Meas& m, const std::string& extra = "") {
    std::printf("%-18s %7.1f %7.1f %7.1f %6.1f %7.1f %6.1f %6.2f %s\n", name.c_str(), m.integrated, m.loudest100,
                m.loudest400, m.range, m.true_peak, m.above8 * 100, m.above16 * 100, extra.c_str());
}

// Appends to lr without clearing it, so the caller passes an empty vector. Samples are joined low
// byte first and then made signed: bytes 00 80 become -32768, which is -1.0.
bool read_wav(const std::string& path, std::vector<float>& lr) {
    std::vector<uint8_t> b;
    if (!file_read_all(path, b) || b.size() < 44) return false;
    // The files this tool reads are its own kind: 16-bit stereo, the data chunk at 44.
    for (size_t i = 44; i + 1 < b.size(); i += 2) lr.push_back(float(int16_t(uint16_t(b[i] | b[i + 1] << 8))) / 32768.0f);
    return true;
}

// Set by main and read by report_tracks, which then renders no stems.
bool mix_only = false;  // --mix-only
// Declared here because main calls them before their definitions, which follow in the same unnamed
// namespace.
void report_effects();
void report_tracks(const std::vector<std::string>& only);

// Starts at 1 because slot 0 holds the program name. The first unreadable file ends the run with
// status 1, after the reports of the files before it.
int report_files(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::vector<float> lr;
        if (!read_wav(argv[i], lr)) {
            std::fprintf(stderr, "sound_report: cannot read %s\n", argv[i]);
            return 1;
        }
        std::printf("\n== %s (%.1f s)\n", argv[i], double(lr.size()) / 2 / audio_rate);
        print_head("file");
        print_row("whole", measure(lr));
        print_row("HP250", measure(high_pass(lr, 250)));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool effects = true, tracks = true;
    std::vector<std::string> only;  // tracks named with --track
    // Seeded with the program name to give report_files the layout of argv; hence the later test
    // for more than one entry.
    std::vector<char*> files{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("usage: sound_report [--effects | --tracks | --mix-only] [--track NAME ...] [FILE.wav ...]\n"
                        "  without files measures every effect and track as the game plays them (--effects or\n"
                        "  --tracks: only those; --mix-only: the tracks without their parts; --track stage08:\n"
                        "  only that track); with files measures each\n"
                        "  16-bit stereo WAV given (a race captured with dashvane_sim --wav) instead; writes\n"
                        "  nothing\n");
            return 0;
        }
        // Each option works by switching off the other report, and --track also takes the next
        // argument as a name. Whatever matches no option is taken as a file.
        if (!std::strcmp(argv[i], "--effects")) tracks = false;
        else if (!std::strcmp(argv[i], "--tracks")) effects = false;
        else if (!std::strcmp(argv[i], "--mix-only")) effects = false, mix_only = true;
        else if (!std::strcmp(argv[i], "--track") && i + 1 < argc) only.push_back(argv[++i]), effects = false;
        else files.push_back(argv[i]);
    }
    audio_reset();
    // With files given, the effect and track reports are skipped whatever the options say.
    if (files.size() > 1) return report_files(int(files.size()), files.data());
    if (effects) report_effects();
    if (tracks) report_tracks(only);
    return 0;
}

namespace {

void report_effects() {
    std::printf("== effects, as played (default effects volume)\n");
    print_head("effect");
    for (const std::string& n : sfx_effect_names()) {
        const SfxPlay play = sfx_effect_play(n);
        const bool loop = sfx_effect_loops(n);
        // A loop has no end of its own, so it gets four seconds; a one-shot gets its own length
        // plus 50 ms.
        const double seconds = loop ? 4.0 : audio_sound_seconds(sfx_id(n)) + 0.05;
        std::vector<float> s = play_effect(n, play.gain, play.pitch, seconds);
        // Drops the first 0.2 s of a loop. Counting whole frames and then doubling keeps left and
        // right in place. The 3.8 s left are under the four seconds measure asks for, so loops
        // show a range of 0.
        if (loop) s.erase(s.begin(), s.begin() + audio_rate / 5 * 2);
        print_row(n, measure(s), loop ? "loop" : "");
    }
    {
        // The engine at idle and flat out, whole and through a small speaker.
        const SfxPlay idle = sfx_engine_curve(0.0, 0), full = sfx_engine_curve(1.0, 1);
        for (const auto& [label, p] : {std::pair{"engine idle", idle}, std::pair{"engine full", full}}) {
            std::vector<float> s = play_effect("snd_engine", p.gain, p.pitch, 4.0);
            s.erase(s.begin(), s.begin() + audio_rate / 5 * 2);
            const Meas whole = measure(s), small = measure(high_pass(s, 250));
            char extra[96];
            std::snprintf(extra, sizeof extra, "HP250 %.1f (%.1f LU lost)", small.integrated,
                          whole.integrated - small.integrated);
            print_row(label, whole, extra);
        }
    }

}

// Measures each track's full mix, then renders the score again once per channel with only that
// channel's parts, and prints each stem relative to the mix. The mixes' band levels are kept for
// the comparison at the end.
void report_tracks(const std::vector<std::string>& only) {
    std::printf("\n== tracks, as played (default music volume); lead, drums and loudest part against the mix\n");
    std::printf("%-18s %7s %7s %7s %6s %7s %6s %6s %6s %6s %-10s %6s %6s %7s\n", "track", "I", "M100", "M400", "LRA", "TP",
                ">8k%", ">16k%", "lead", "drums", "loudest", "tonal", "dr>16k", "dr>8k");
    std::map<std::string, std::vector<double>> bands;
    for (const std::string& t : audio_track_names()) {
        if (!only.empty() && std::find(only.begin(), only.end(), t) == only.end()) continue;
        const std::string text(embed_get("music/" + t + ".txt"));
        std::vector<std::string> ids;
        std::string drum_id;
        {
            std::istringstream in(text);
            std::string line;
            while (std::getline(in, line)) {
                std::istringstream w(line);
                std::string cmd, id, wave;
                w >> cmd >> id >> wave;
                if (cmd != "ch") continue;
                ids.push_back(id);
                // The drum channel is recognised by its wave, whatever its id, while the lead is
                // found by the id itself.
                if (wave == "drums") drum_id = id;
            }
        }
        synth_reset();
        std::vector<float> full = render_score(text, "mus_" + t);
        // Also protects band_levels, which cannot take an empty buffer.
        if (full.empty()) continue;
        const Meas m = measure(full);
        bands[t] = band_levels(full);
        // A part that is not found stays at -200, so its column shows a very low figure: against a
        // mix at -14 it prints -186.0. With --mix-only this holds for all the part columns.
        double lead = -200, drums = -200, loud = -200, tonal = -200;
        std::string loud_id;
        Meas drum_m;
        for (const std::string& id : mix_only ? std::vector<std::string>{} : ids) {
            synth_reset();
            std::vector<float> stem = render_score(score_with_only(text, {id}), "stem");
            const Meas sm = measure(stem);
            if (id == "lead") lead = sm.integrated;
            if (id == drum_id) drums = sm.integrated, drum_m = sm;
            if (sm.integrated > loud) loud = sm.integrated, loud_id = id;
            if (id != drum_id) tonal = std::max(tonal, sm.integrated);
        }
        // Part levels are differences from the mix: a stem at -20 in a mix at -14 prints -6.0. The
        // last two columns are shares of the drum stem's own energy, and stay 0 when no drum stem
        // was measured.
        std::printf("%-18s %7.1f %7.1f %7.1f %6.1f %7.1f %6.1f %6.2f %6.1f %6.1f %-10s %6.1f %6.2f %7.1f\n", t.c_str(),
                    m.integrated, m.loudest100, m.loudest400, m.range, m.true_peak, m.above8 * 100, m.above16 * 100,
                    lead - m.integrated, drums - m.integrated, loud_id.c_str(), tonal - m.integrated,
                    drum_m.above16 * 100, drum_m.above8 * 100);
    }
    std::printf("\n== band-spectrum correlation of the pairs\n");
    // A pair is printed only if both tracks were rendered in this run, so --track can leave the
    // list empty. Without the test, bands[] would insert an empty entry and correlation would
    // divide by zero.
    for (const auto& [a, b] : {std::pair{"neon", "stage08"}, std::pair{"neon", "stage11"}, std::pair{"stage08", "stage11"},
                               std::pair{"stage06", "stage13"}, std::pair{"coral", "stage10"}})
        if (bands.count(a) && bands.count(b))
            std::printf("%-8s %-8s %.3f\n", a, b, correlation(bands[a], bands[b]));
    audio_reset();
}

}  // namespace

// Score compiler: parses the text scores into channels and note events.
//
// A score is plain text, one directive a line; a '#' standing alone starts a comment
// (so "F#" and "#4" stay sharps):
//   title <text>                 the track's name for the export listing
//   bpm <n>   swing <0..0.5>     tempo; swing delays every second 16th by that fraction
//   key <tonic> <mode>           C..B with # or b; major minor dorian mixolydian lydian
//                                phrygian harmonic
//   gain <x>  loop on|off        output level; a song that does not loop plays once
//   kit <name>                   the drum kit: classic 808 rock brush electro latin
//   echo <16ths> <feedback>      a stereo echo the channels send into (echo=<send>)
//   ch <id> <wave> <octave> k=v  a channel: wave pulse saw tri sine organ fm drums;
//                                vol a d s r (seconds) pan duty det (cents) lp (Hz)
//                                vib (semitones) vibrate (Hz) vibdelay gate (0..1)
//                                ratio index idecay isus (fm) echo
//   prog <id> : I vi | IV V7     chords, bars split by '|' (none: a chord a bar); roman
//                                numerals after b/#, upper case major, lower minor,
//                                then o + 7 M7 6 9 sus2 sus4
//   pat <id> : tokens            16th steps: '.' rest, '-' hold; 1..7 scale degrees with
//                                #/b before and ' (octave up) or , (down) after; chord
//                                tones r t f s o (root third fifth seventh octave);
//                                C the whole chord; drums k s h o c t m l p joined by +;
//                                ! accent, ? soft after any note
//   sec <id> <bars> prog=<id> [tr=<semitones>] <ch>=<pat>[,<pat>...]...
//   song <sec> ... | <sec> ...   the order of sections; the loop starts at '|'
#include "audio/score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

using namespace synth;

namespace {

// The index synth_parse returns is a position in this vector, so parsed scores are only appended.
// A later parse may reallocate the vector, so a pointer from score_at or synth_info must not be
// kept across another synth_parse or a synth_reset.
std::vector<Score> scores;

// ---- parsing helpers ----
std::vector<std::string> split_ws(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole string must be a number: strtod stops at the first character it can't use, and
// anything but the terminator there is refused, so "120x" fails. The isfinite test also turns away
// "inf" and "nan", which strtod accepts and which would slip past some range checks. out may be
// overwritten even when the result is false.
bool to_num(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Semitones above C, 0 to 11, or -1 when the text is no note name. Accidentals add up, so "F##" is
// 7.
int pitch_class(const std::string& s) {
    static const std::map<char, int> base{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (s.empty()) return -1;
    auto it = base.find(char(std::toupper(static_cast<unsigned char>(s[0]))));
    if (it == base.end()) return -1;
    int pc = it->second;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '#') ++pc;
        else if (s[i] == 'b') --pc;
        else return -1;
    }
    // The added octave keeps a flat below C in range: "Cb" is 0 - 1 = -1, which becomes 11.
    return (pc + 12) % 12;
}

// Fills sc with the semitone offsets of the seven degrees; on an unknown mode sc is left as it
// was.
bool mode_scale(const std::string& m, std::array<int, 7>& sc) {
    static const std::map<std::string, std::array<int, 7>> modes{
        {"major", {0, 2, 4, 5, 7, 9, 11}},   {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}},  {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"lydian", {0, 2, 4, 6, 7, 9, 11}},  {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
        {"harmonic", {0, 2, 3, 5, 7, 8, 11}}};
    auto it = modes.find(m);
    if (it == modes.end()) return false;
    sc = it->second;
    return true;
}

// The default is a major triad on the tonic, which is also what a section without a progression
// plays over. In iv, positions 0 to 3 are what the tokens r, t, f and s pick, so the order of the
// intervals matters.
struct Chord {
    int root = 0;                 // semitones above the tonic
    std::vector<int> iv{0, 4, 7}; // intervals above the root
};

// Roman numeral chord: [b|#]NUMERAL[o|+][7|M7|6|sus2|sus4|9]; upper case major, lower minor.
bool parse_chord(const std::string& tok, Chord& c) {
    static const std::array<int, 7> major{0, 2, 4, 5, 7, 9, 11};
    // Longer numerals stand before the ones they begin with, since the first prefix match wins.
    // With "V" ahead of "VI", the chord "VI" would match as V and leave a stray "I" that is then
    // refused. numeral_deg runs in the same order and must be changed along with it.
    static const std::array<const char*, 7> numerals{"VII", "III", "IV", "VI", "II", "V", "I"};
    static const std::array<int, 7> numeral_deg{6, 2, 3, 5, 1, 4, 0};
    size_t i = 0;
    int acc = 0;
    while (i < tok.size() && (tok[i] == 'b' || tok[i] == '#')) acc += tok[i++] == '#' ? 1 : -1;
    std::string rest = tok.substr(i);
    std::string up;
    for (char ch : rest) up += char(std::toupper(static_cast<unsigned char>(ch)));
    int deg = -1;
    size_t nlen = 0;
    for (size_t k = 0; k < numerals.size(); ++k) {
        std::string n = numerals[k];
        if (up.compare(0, n.size(), n) == 0) {
            deg = numeral_deg[k];
            nlen = n.size();
            break;
        }
    }
    if (deg < 0) return false;
    // Only the first letter decides the case. Reading rest[0] is valid here because a numeral has
    // matched, so rest is not empty.
    bool minor = std::islower(static_cast<unsigned char>(rest[0])) != 0;
    std::string q = rest.substr(nlen);
    // Wrapped into 0 to 11 even when the accidental takes it below the tonic: bVII is 11 - 1 = 10,
    // and bI is 0 - 1 = -1, giving 11.
    c.root = ((major[size_t(deg)] + acc) % 12 + 12) % 12;
    c.iv = minor ? std::vector<int>{0, 3, 7} : std::vector<int>{0, 4, 7};
    if (!q.empty() && q[0] == 'o') {
        c.iv = {0, 3, 6};
        q = q.substr(1);
    } else if (!q.empty() && q[0] == '+') {
        c.iv = {0, 4, 8};
        q = q.substr(1);
    }
    if (q.empty()) return true;
    if (q == "7") c.iv.push_back(10);
    else if (q == "M7") c.iv.push_back(11);
    else if (q == "6") c.iv.push_back(9);
    else if (q == "9") {
        // A ninth brings the minor seventh with it, so V9 is {0, 4, 7, 10, 14}: the token s finds
        // the seventh at position 3 and C sounds all five notes.
        c.iv.push_back(10);
        c.iv.push_back(14);
    } else if (q == "sus2") c.iv = {0, 2, 7};
    else if (q == "sus4") c.iv = {0, 5, 7};
    else return false;
    return true;
}

// One sec line. The progression and pattern names stay as text until compile looks them up, so
// they may be defined further down the score; channels are already indexes into Score::chans, so a
// ch line must come before the sections that use it.
struct Section {
    std::string id;
    int bars = 0;
    std::string prog;
    int tr = 0;
    std::vector<std::pair<int, std::vector<std::string>>> parts;  // channel, patterns
};

// Everything gathered from the text before compile runs. Names are resolved only after the last
// line is read, so a later definition of the same prog, pat or sec replaces the earlier one
// wherever it is used, including in sections written above it.
struct ParseState {
    Score sc;
    // Semitones above C, 0 to 11.
    int tonic = 0;
    std::array<int, 7> scale{0, 2, 4, 5, 7, 9, 11};
    // Fraction of a 16th by which odd steps are late, 0 to 0.5.
    double swing = 0;
    // Kept in 16ths because the bpm line may come after the echo line; compile turns it into
    // frames.
    double echo_steps = 0;
    std::map<std::string, std::vector<std::vector<Chord>>> progs;  // bars of chords
    std::map<std::string, std::string> prog_text;                   // as written
    // Raw tokens, since the same letter means different things on a drum channel and a pitched
    // one: "s" is a snare there and the chord's seventh here.
    std::map<std::string, std::vector<std::string>> pats;
    std::map<std::string, Section> secs;
    std::vector<std::string> song;
    int loop_at = 0;  // index in song where the loop starts
};

// Reads the settings into c, clamps them, then works out the per-frame constants, in that order,
// because the constants divide by the times. On failure c may be half filled; the caller drops it.
bool parse_channel(const std::vector<std::string>& w, Channel& c, std::string& err) {
    if (w.size() < 4) {
        err = "ch needs id, wave and octave";
        return false;
    }
    c.id = w[1];
    static const std::map<std::string, Wave> waves{{"pulse", Wave::pulse}, {"saw", Wave::saw},
                                                   {"tri", Wave::tri},     {"sine", Wave::sine},
                                                   {"organ", Wave::organ}, {"fm", Wave::fm},
                                                   {"drums", Wave::drums}};
    auto it = waves.find(w[2]);
    if (it == waves.end()) {
        err = "unknown wave " + w[2];
        return false;
    }
    c.wave = it->second;
    double oct = 0;
    if (!to_num(w[3], oct) || oct < 0 || oct > 8) {
        err = "bad octave";
        return false;
    }
    c.octave = int(oct);
    // Rebuilt on each call, unlike the static wave table, because it holds pointers into this
    // call's channel.
    const std::map<std::string, float*> fields{
        {"vol", &c.vol},     {"a", &c.a},         {"d", &c.d},         {"s", &c.s},
        {"r", &c.r},         {"pan", &c.pan},     {"duty", &c.duty},   {"det", &c.det},
        {"lp", &c.lp},       {"vib", &c.vib},     {"vibrate", &c.vibrate}, {"vibdelay", &c.vibdelay},
        {"gate", &c.gate},   {"ratio", &c.ratio}, {"index", &c.index}, {"idecay", &c.idecay},
        {"isus", &c.isus},   {"echo", &c.echo}};
    for (size_t i = 4; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        double v = 0;
        if (eq == std::string::npos || !to_num(w[i].substr(eq + 1), v)) {
            err = "bad channel setting " + w[i];
            return false;
        }
        auto f = fields.find(w[i].substr(0, eq));
        if (f == fields.end()) {
            err = "unknown channel setting " + w[i];
            return false;
        }
        *f->second = float(v);
    }
    // The lower limits on the times keep the divisions below away from zero, so "a=0" means a
    // half-millisecond attack.
    c.a = std::max(c.a, 0.0005f);
    c.d = std::max(c.d, 0.001f);
    c.r = std::max(c.r, 0.002f);
    c.s = std::clamp(c.s, 0.0f, 1.0f);
    c.duty = std::clamp(c.duty, 0.05f, 0.95f);
    c.gate = std::clamp(c.gate, 0.05f, 1.0f);
    c.pan = std::clamp(c.pan, -1.0f, 1.0f);
    // Equal-power panning: -1 to 1 maps to a quarter turn, so the squares of the two gains add up
    // to 1. Centre is 45 degrees and gives about 0.707 on each side; pan=-1 gives 1 on the left
    // and 0 on the right.
    double ang = (c.pan + 1) * 0.25 * 3.141592653589793;
    c.gl = float(std::cos(ang));
    c.gr = float(std::sin(ang));
    // ka is a linear step per frame that covers 0 to 1 in a seconds. kd, kr and kidx are factors
    // per frame: applied once a frame, they bring a level down to 1/e, about 0.37, after their
    // time, so d, r and idecay are time constants and not the time to silence.
    c.ka = float(1.0 / (c.a * sr));
    c.kd = float(std::exp(-1.0 / (c.d * sr)));
    c.kr = float(std::exp(-1.0 / (c.r * sr)));
    // Coefficient of a one-pole low-pass at lp Hz, with the cutoff held to 18000. A coefficient of
    // 1 leaves the signal unfiltered, which is what lp=0 asks for.
    c.klp = c.lp > 0 ? float(1.0 - std::exp(-two_pi * std::min<double>(c.lp, 18000) / sr)) : 1.0f;
    c.kidx = float(std::exp(-1.0 / (std::max(c.idecay, 0.001f) * sr)));
    // Cents to a frequency ratio: 1200 cents is an octave and gives 2.
    c.det_mul = float(std::pow(2.0, c.det / 1200.0));
    return true;
}

// Turns one step's token into frequencies, appended to freqs: one for a degree or chord tone,
// several for C. The token is peeled from its end, first the accent, then the octave marks, so
// they must be written in the order note, marks, accent, as in "5'!".
bool note_token(const ParseState& ps, const Channel& c, const std::string& tok, const Chord& chord, int tr,
                std::vector<float>& freqs, float& vel, std::string& err) {
    std::string t = tok;
    vel = 0.8f;
    if (!t.empty() && t.back() == '!') vel = 1.0f, t.pop_back();
    else if (!t.empty() && t.back() == '?') vel = 0.5f, t.pop_back();
    int marks = 0;
    while (!t.empty() && (t.back() == '\'' || t.back() == ',')) {
        // Marks add up, so "1''" is 24 semitones higher.
        marks += t.back() == '\'' ? 12 : -12;
        t.pop_back();
    }
    // MIDI numbering, where octave 4 starts at 60 and 440 Hz is 69. In the key of A, degree 1 on
    // an octave 4 channel is 60 + 9 = 69, so 440 Hz.
    int base = 12 * (c.octave + 1);
    auto midi_hz = [](double m) { return float(440.0 * std::pow(2.0, (m - 69.0) / 12.0)); };
    if (t == "C") {
        int root = (ps.tonic + chord.root + tr) % 12;
        for (int iv : chord.iv) freqs.push_back(midi_hz(base + root + iv + marks));
        return true;
    }
    if (t.size() == 1 && std::string("rtfso").find(t[0]) != std::string::npos) {
        // The chord's root is folded into the channel's octave, so a progression does not climb
        // out of its register: in G (7) with a V chord (7) the root is 14, folded to 2. Scale
        // degrees further down are not folded; there tr moves the melody by its full amount.
        int root = ((ps.tonic + chord.root + tr) % 12 + 12) % 12;
        int iv = 0;
        switch (t[0]) {
            case 'r': iv = chord.iv[0]; break;
            // The fallbacks cover chords with fewer notes than the token asks for. On a plain
            // triad s plays the octave, so one pattern works over triads and sevenths alike.
            case 't': iv = chord.iv.size() > 1 ? chord.iv[1] : 4; break;
            case 'f': iv = chord.iv.size() > 2 ? chord.iv[2] : 7; break;
            case 's': iv = chord.iv.size() > 3 ? chord.iv[3] : 12; break;
            default: iv = 12; break;
        }
        freqs.push_back(midi_hz(base + root + iv + marks));
        return true;
    }
    int acc = 0;
    size_t i = 0;
    while (i < t.size() && (t[i] == '#' || t[i] == 'b')) acc += t[i++] == '#' ? 1 : -1;
    // Exactly one digit must remain after the accidentals. The length is tested first, so a token
    // with no note in it, such as "!" alone, is refused before t[i] is read as a digit.
    if (i + 1 != t.size() || t[i] < '1' || t[i] > '7') {
        err = "bad note " + tok;
        return false;
    }
    int deg = t[i] - '1';
    freqs.push_back(midi_hz(base + ps.tonic + tr + ps.scale[size_t(deg)] + acc + marks));
    return true;
}

// Appends one Drum value for each letter, and the accent applies to all of them: "k+h!" is a kick
// and a hat, both at full level. The '+' is just skipped, so "kh" reads the same.
bool drum_token(const std::string& tok, std::vector<uint8_t>& out, float& vel, std::string& err) {
    std::string t = tok;
    vel = 0.8f;
    if (!t.empty() && t.back() == '!') vel = 1.0f, t.pop_back();
    else if (!t.empty() && t.back() == '?') vel = 0.45f, t.pop_back();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '+') continue;
        // The position of a letter plus one is its value in the Drum enum, where 0 is d_none: k
        // gives 1, d_kick, and p gives 9, d_clap. The two orders must stay in step.
        static const std::string letters = "kshoctmlp";
        size_t k = letters.find(t[i]);
        if (k == std::string::npos) {
            err = "bad drum " + tok;
            return false;
        }
        out.push_back(uint8_t(k + 1));
    }
    return true;
}

// Turns the sections of the song into note events.
bool compile(ParseState& ps, std::string& err) {
    Score& sc = ps.sc;
    const double fps = sr * 60.0 / sc.info.bpm / 4.0;  // frames per 16th
    // Each position is computed from the start of the song and rounded once, so rounding errors
    // don't pile up. At 120 bpm a 16th is an eighth of a second; with swing 0.5, step 1 starts at
    // 1.5 sixteenths instead of 1, while step 2 stays at 2.
    auto frame_of = [&](long step) {
        double f = double(step) * fps;
        if (step % 2 == 1) f += ps.swing * fps;
        return uint32_t(std::lround(f));
    };
    long step = 0;
    // A fixed start makes the seeds, and with them the compiled score, the same on every parse of
    // the same text.
    uint32_t seed = 12345;
    for (size_t si = 0; si < ps.song.size(); ++si) {
        // Sections are whole bars of 16 steps, so a section starts on an even step and swing never
        // shifts the loop point.
        if (int(si) == ps.loop_at) sc.info.loop_start = frame_of(step);
        auto it = ps.secs.find(ps.song[si]);
        if (it == ps.secs.end()) {
            err = "song names unknown section " + ps.song[si];
            return false;
        }
        const Section& sec = it->second;
        const std::vector<std::vector<Chord>>* prog = nullptr;
        if (!sec.prog.empty()) {
            auto p = ps.progs.find(sec.prog);
            if (p == ps.progs.end()) {
                err = "section " + sec.id + " names unknown prog " + sec.prog;
                return false;
            }
            prog = &p->second;
        }
        const long steps = long(sec.bars) * 16;
        auto chord_at = [&](long s) {
            // No progression, or one without chords, falls back to the tonic major triad; this
            // also keeps the modulo below from dividing by zero.
            if (!prog || prog->empty()) return Chord{};
            // A progression shorter than the section repeats: with four bars of chords, the fifth
            // bar of the section is back at the first.
            const auto& bar = (*prog)[size_t((s / 16) % long(prog->size()))];
            // Shares the bar's 16 steps among its chords. Two chords get 8 each; three change at
            // steps 6 and 11, as 6 * 3 / 16 = 1 and 11 * 3 / 16 = 2.
            size_t k = size_t((s % 16) * long(bar.size()) / 16);
            return bar[k];
        };
        for (const auto& [chi, names] : sec.parts) {
            const Channel& c = sc.chans[size_t(chi)];
            std::vector<std::string> seq;
            for (const std::string& n : names) {
                auto p = ps.pats.find(n);
                if (p == ps.pats.end()) {
                    err = "section " + sec.id + " names unknown pattern " + n;
                    return false;
                }
                // Patterns listed with commas are joined end to end into one sequence, so
                // "a,a,a,b" with one-bar patterns plays b in each fourth bar.
                seq.insert(seq.end(), p->second.begin(), p->second.end());
            }
            if (seq.empty()) continue;
            std::vector<size_t> open;  // events of the note now held (a chord holds several)
            // Gives the held notes their length once the step that ends them is known. Both ends
            // go through frame_of, so the length includes swing; gate then shortens it, with at
            // least one frame left. The events are remembered by index because adding more can
            // reallocate the vector.
            auto close = [&](long s) {
                for (size_t e : open) {
                    uint32_t len = frame_of(step + s) - sc.events[e].start;
                    if (c.wave != Wave::drums) len = std::max<uint32_t>(1, uint32_t(len * c.gate));
                    sc.events[e].len = len;
                }
                open.clear();
            };
            for (long s = 0; s < steps; ++s) {
                // The sequence repeats to fill the section and is cut off at its end; the next
                // section starts its own from the first step.
                const std::string& tok = seq[size_t(s % long(seq.size()))];
                // A hold leaves the open notes alone, so their length grows by a step. With
                // nothing open, as at the start of a section or after a rest, it is silent.
                if (tok == "-") continue;
                close(s);
                if (tok == ".") continue;
                float vel = 0.8f;
                if (c.wave == Wave::drums) {
                    std::vector<uint8_t> kit;
                    if (!drum_token(tok, kit, vel, err)) return false;
                    for (uint8_t d : kit) {
                        Event e;
                        e.start = frame_of(step + s);
                        // Drum hits get a fixed tenth of a second and never enter open, so holds
                        // and gate have no effect on them.
                        e.len = uint32_t(sr * 0.1);
                        e.ch = uint8_t(chi);
                        e.drum = d;
                        e.vel = vel;
                        // A linear congruential step; the unsigned product wraps at 32 bits by
                        // design. Notes of one chord get different seeds.
                        e.seed = seed = seed * 1664525u + 1013904223u;
                        sc.events.push_back(e);
                    }
                    continue;
                }
                std::vector<float> freqs;
                if (!note_token(ps, c, tok, chord_at(s), sec.tr, freqs, vel, err)) return false;
                for (float f : freqs) {
                    Event e;
                    e.start = frame_of(step + s);
                    e.ch = uint8_t(chi);
                    e.freq = f;
                    e.vel = vel;
                    e.seed = seed = seed * 1664525u + 1013904223u;
                    open.push_back(sc.events.size());
                    sc.events.push_back(e);
                }
            }
            // Ends what still sounds at the section's last step, so a note can't be held into the
            // next section.
            close(steps);
        }
        step += steps;
    }
    sc.info.loop_end = frame_of(step);
    {
        // Indexed by the Wave value, so the names must follow the order of that enum.
        static const char* wave_names[] = {"pulse", "saw", "tri", "sine", "organ", "fm", "drums"};
        for (const Channel& c : sc.chans)
            if (c.wave != Wave::drums) sc.info.instruments.emplace_back(wave_names[int(c.wave)]);
        std::sort(sc.info.instruments.begin(), sc.info.instruments.end());
        std::vector<std::string> seen;
        for (const std::string& id : ps.song) {
            auto it = ps.secs.find(id);
            if (it == ps.secs.end() || it->second.prog.empty()) continue;
            // A progression is listed once for each transposition it is used with: the same prog
            // with tr=0 and tr=2 gives two entries, the second ending in " tr2".
            const std::string key = it->second.prog + "/" + std::to_string(it->second.tr);
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            if (!sc.info.progression.empty()) sc.info.progression += " || ";
            sc.info.progression += ps.prog_text[it->second.prog] + (it->second.tr ? " tr" + std::to_string(it->second.tr) : "");
        }
        // Writes the order of sections back with the loop mark in place: A, then B and C looping,
        // becomes "A | B C", and a song that loops from its start opens with "| ".
        for (size_t i = 0; i < ps.song.size(); ++i) {
            if (int(i) == ps.loop_at) sc.info.form += sc.info.form.empty() ? "| " : " | ";
            else if (i) sc.info.form += " ";
            sc.info.form += ps.song[i];
        }
    }
    if (sc.info.loop_end <= sc.info.loop_start) {
        err = "song is empty";
        return false;
    }
    // This has to wait until the lengths are set, since open holds positions in the unsorted list.
    // The stable sort keeps events that start together in the order they were made.
    std::stable_sort(sc.events.begin(), sc.events.end(),
                     [](const Event& a, const Event& b) { return a.start < b.start; });
    // The binary search relies on the sort above. It finds the first event at or after the loop
    // start, where playback resumes when the song goes round.
    sc.loop_ev = size_t(std::lower_bound(sc.events.begin(), sc.events.end(), sc.info.loop_start,
                                         [](const Event& e, uint32_t t) { return e.start < t; }) -
                        sc.events.begin());
    sc.info.notes = int(sc.events.size());
    sc.info.tail = uint32_t(sr * 2.5);
    // Converted here because the tempo is final only now, and held to at most 1.5 seconds.
    sc.echo_frames = uint32_t(std::clamp(ps.echo_steps * fps, 0.0, sr * 1.5));
    return true;
}

}  // namespace

// The table is built on the first call and not changed afterwards, so the returned pointer stays
// valid. Fields a kit does not set keep the defaults of Kit; null means the name is unknown.
const Kit* synth::kit_named(const std::string& name) {
    // Each kit changes how the hits are built, not which letters a pattern uses.
    static const std::map<std::string, Kit> kits = [] {
        std::map<std::string, Kit> k;
        k["classic"] = Kit{};
        Kit tr;  // a long, deep, round kick; a short ticking hat; a snappy clap
        tr.kick_hz = 42, tr.kick_sweep = 70, tr.kick_decay = 0.45f, tr.kick_drop = 0.05f, tr.kick_click = 0.05f;
        tr.snare_hz = 240, tr.snare_tone = 0.7f, tr.snare_noise = 0.3f, tr.snare_decay = 0.09f;
        tr.hat_decay = 0.012f, tr.open_decay = 0.1f, tr.hat_bright = 0.75f, tr.hat_level = 0.2f;
        tr.clap_decay = 0.16f, tr.tom_scale = 0.8f, tr.tom_decay = 0.35f;
        k["808"] = tr;
        Kit rock;  // a punchy kick, a fat noisy snare, washy darker cymbals
        rock.kick_hz = 58, rock.kick_sweep = 140, rock.kick_decay = 0.14f, rock.kick_drop = 0.02f, rock.kick_click = 0.4f;
        rock.snare_hz = 175, rock.snare_tone = 0.45f, rock.snare_noise = 0.7f, rock.snare_decay = 0.22f;
        rock.hat_decay = 0.045f, rock.open_decay = 0.3f, rock.hat_bright = 0.35f, rock.crash_decay = 1.2f;
        rock.tom_scale = 1.1f;
        k["rock"] = rock;
        Kit brush;  // soft felt kick, swept snare, quiet ride-like hats
        brush.kick_hz = 52, brush.kick_sweep = 40, brush.kick_decay = 0.12f, brush.kick_drop = 0.02f, brush.kick_click = 0.02f;
        brush.snare_hz = 210, brush.snare_tone = 0.12f, brush.snare_noise = 0.8f, brush.snare_decay = 0.28f;
        brush.hat_decay = 0.06f, brush.open_decay = 0.35f, brush.hat_bright = 0.2f, brush.hat_level = 0.16f;
        brush.crash_decay = 1.4f, brush.clap_decay = 0.05f;
        k["brush"] = brush;
        Kit el;  // a long falling kick, a thin bright snare, very short hats
        el.kick_hz = 45, el.kick_sweep = 220, el.kick_decay = 0.3f, el.kick_drop = 0.06f, el.kick_click = 0.15f;
        el.snare_hz = 320, el.snare_tone = 0.3f, el.snare_noise = 0.65f, el.snare_decay = 0.07f, el.snare_tone_decay = 0.02f;
        el.hat_decay = 0.008f, el.open_decay = 0.06f, el.hat_bright = 0.9f, el.hat_level = 0.24f;
        el.clap_decay = 0.12f, el.tom_scale = 1.5f, el.tom_decay = 0.12f;
        k["electro"] = el;
        Kit lat;  // a tight kick, a ringing timbale for the snare, high toms
        lat.kick_hz = 66, lat.kick_sweep = 60, lat.kick_decay = 0.1f, lat.kick_click = 0.2f;
        lat.snare_hz = 420, lat.snare_tone = 0.85f, lat.snare_noise = 0.2f, lat.snare_decay = 0.12f, lat.snare_tone_decay = 0.12f;
        lat.hat_decay = 0.02f, lat.hat_bright = 0.5f, lat.tom_scale = 1.35f, lat.tom_decay = 0.15f;
        k["latin"] = lat;
        return k;
    }();
    auto it = kits.find(name);
    return it == kits.end() ? nullptr : &it->second;
}

// An index out of range, -1 included, gives null, so the result of a failed parse can be passed
// straight in.
const Score* synth::score_at(int score) {
    if (score < 0 || score >= int(scores.size())) return nullptr;
    return &scores[size_t(score)];
}

// Indexes handed out before this no longer name their scores; the next parse starts again at 0.
void synth_reset() { scores.clear(); }

// Reads the text line by line into a ParseState, then compiles it and appends the result. Returns
// the new score's index, or -1 with the reason in err. The list of scores is touched only after
// everything has succeeded, so a bad score leaves the earlier ones as they were.
int synth_parse(std::string_view text, const std::string& name, std::string& err) {
    ParseState ps;
    ps.sc.info.name = name;
    int line_no = 0;
    size_t pos = 0;
    bool have_song = false;
    auto fail = [&](const std::string& why) {
        err = name + " line " + std::to_string(line_no) + ": " + why;
        return -1;
    };
    // The <= lets the last line through whether or not it ends in a newline; pos then moves past
    // the end and stops the loop.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++line_no;
        // A comment is a '#' standing alone as a word; "F#" and "#4" are sharps.
        size_t hash = std::string_view::npos;
        // Only the first lone '#' counts. If there is none, hash stays npos and substr keeps the
        // whole line.
        for (size_t i = 0; i < line.size() && hash == std::string_view::npos; ++i) {
            bool alone_before = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
            bool alone_after = i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r';
            if (line[i] == '#' && alone_before && alone_after) hash = i;
        }
        std::string_view body = line.substr(0, hash);
        std::vector<std::string> w = split_ws(body);
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        double v = 0;
        if (cmd == "title") {
            // Taken from the line rather than from the split words, so spacing inside the title
            // survives.
            std::string t(body.substr(body.find("title") + 5));
            size_t a = t.find_first_not_of(" \t");
            size_t b = t.find_last_not_of(" \t\r");
            ps.sc.info.title = a == std::string::npos ? "" : t.substr(a, b - a + 1);
        } else if (cmd == "bpm") {
            if (w.size() != 2 || !to_num(w[1], v) || v < 30 || v > 300) return fail("bad bpm");
            ps.sc.info.bpm = v;
        } else if (cmd == "swing") {
            if (w.size() != 2 || !to_num(w[1], v) || v < 0 || v > 0.5) return fail("bad swing");
            ps.swing = v;
        } else if (cmd == "gain") {
            if (w.size() != 2 || !to_num(w[1], v) || v <= 0 || v > 8) return fail("bad gain");
            ps.sc.gain = float(v);
        } else if (cmd == "kit") {
            const Kit* k = w.size() == 2 ? kit_named(w[1]) : nullptr;
            if (!k) return fail("kit classic|808|rock|brush|electro|latin");
            // Copied into the score, so the score does not depend on the table in kit_named.
            ps.sc.kit = *k;
            ps.sc.info.kit = w[1];
        } else if (cmd == "loop") {
            if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return fail("loop on|off");
            ps.sc.info.loop = w[1] == "on";
        } else if (cmd == "key") {
            if (w.size() != 3) return fail("key <tonic> <mode>");
            ps.tonic = pitch_class(w[1]);
            if (ps.tonic < 0 || !mode_scale(w[2], ps.scale)) return fail("bad key");
            ps.sc.info.key = w[1] + " " + w[2];
        } else if (cmd == "echo") {
            double fb = 0;
            if (w.size() != 3 || !to_num(w[1], v) || !to_num(w[2], fb) || v < 0 || fb < 0 || fb > 0.9)
                return fail("echo <16ths> <feedback>");
            ps.echo_steps = v;
            ps.sc.echo_fb = float(fb);
        } else if (cmd == "ch") {
            Channel c;
            std::string why;
            if (!parse_channel(w, c, why)) return fail(why);
            if (ps.sc.chans.size() >= 16) return fail("too many channels");
            ps.sc.chans.push_back(c);
        } else if (cmd == "prog" || cmd == "pat") {
            if (w.size() < 3 || w[2] != ":") return fail(cmd + " <id> : ...");
            std::vector<std::string> toks(w.begin() + 3, w.end());
            if (cmd == "pat") {
                std::vector<std::string> steps;
                // Bar lines in a pattern are for the reader only: they are dropped, and nothing
                // checks that 16 steps stand between them.
                for (auto& t : toks)
                    if (t != "|") steps.push_back(t);
                if (steps.empty()) return fail("empty pattern");
                ps.pats[w[1]] = steps;
            } else {
                bool bars = std::find(toks.begin(), toks.end(), "|") != toks.end();
                std::vector<std::vector<Chord>> prog(1);
                for (auto& t : toks) {
                    if (t == "|") {
                        prog.emplace_back();
                        continue;
                    }
                    Chord ch;
                    if (!parse_chord(t, ch)) return fail("bad chord " + t);
                    if (bars) prog.back().push_back(ch);
                    else prog.push_back({ch});
                }
                // The list began with one empty bar for the '|' form to fill; without bar lines
                // that bar was never used and must go before the check below. In the '|' form, a
                // bar line at either end of the line leaves an empty bar and is refused.
                if (!bars) prog.erase(prog.begin());
                for (auto& b : prog)
                    if (b.empty()) return fail("empty bar in prog");
                ps.progs[w[1]] = prog;
                std::string written;
                for (auto& t : toks) written += (written.empty() ? "" : " ") + t;
                ps.prog_text[w[1]] = written;
            }
        } else if (cmd == "sec") {
            Section s;
            if (w.size() < 3 || !to_num(w[2], v) || v < 1 || v > 256) return fail("sec <id> <bars> ...");
            s.id = w[1];
            // A fraction is cut off, so 2.5 bars count as 2.
            s.bars = int(v);
            for (size_t i = 3; i < w.size(); ++i) {
                size_t eq = w[i].find('=');
                if (eq == std::string::npos) return fail("bad section part " + w[i]);
                std::string k = w[i].substr(0, eq), val = w[i].substr(eq + 1);
                if (k == "prog") {
                    s.prog = val;
                } else if (k == "tr") {
                    if (!to_num(val, v) || std::fabs(v) > 24) return fail("bad tr");
                    s.tr = int(v);
                } else {
                    int chi = -1;
                    for (size_t c = 0; c < ps.sc.chans.size(); ++c)
                        if (ps.sc.chans[c].id == k) chi = int(c);
                    if (chi < 0) return fail("unknown channel " + k);
                    std::vector<std::string> names;
                    size_t a = 0;
                    while (a <= val.size()) {
                        size_t b = val.find(',', a);
                        if (b == std::string::npos) b = val.size();
                        // Empty names are skipped, so a doubled or trailing comma does no harm.
                        if (b > a) names.push_back(val.substr(a, b - a));
                        a = b + 1;
                    }
                    s.parts.emplace_back(chi, names);
                }
            }
            ps.secs[s.id] = s;
        } else if (cmd == "song") {
            have_song = true;
            for (size_t i = 1; i < w.size(); ++i) {
                // The loop starts at whichever section comes next. Several song lines add up, and
                // the last '|' wins; without one, loop_at stays 0 and the song loops from its
                // start.
                if (w[i] == "|") ps.loop_at = int(ps.song.size());
                else ps.song.push_back(w[i]);
            }
        } else {
            return fail("unknown directive " + cmd);
        }
    }
    if (!have_song || ps.song.empty()) return fail("no song line");
    std::string why;
    // Problems found here, such as an unknown pattern name, are reported with the number of the
    // text's last line, because the line that caused them is no longer known; the message names
    // the section instead.
    if (!compile(ps, why)) return fail(why);
    scores.push_back(std::move(ps.sc));
    return int(scores.size()) - 1;
}

// Points into the stored score, so the same limit on keeping it applies as for score_at.
const ScoreInfo* synth_info(int score) {
    if (score < 0 || score >= int(scores.size())) return nullptr;
    return &scores[size_t(score)].info;
}

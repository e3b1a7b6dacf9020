// Writes data/stages/<cup>.txt, the curve and slope samples of all sixty stages, from fixed seeds.
//
//   gen_stages <data/stages folder>           writes the four cup files
//   gen_stages --check <data/stages folder>   regenerates in memory, exit 1 if a file differs
//
// A road is laid out as straights and bend groups (single bends with entry, hold and exit,
// S-bends, runs of hairpins, short city corners) and its height as pairs of smooth rise and
// fall lobes with level road between. Each stage's road style sets the lengths and odds; the
// result is scaled so that its sharpest bend and steepest grade hit the stage's peak values.
#include "support/usage.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int samples = 144;
constexpr double curve_lo = -6.5, curve_hi = 6.0;  // bends right are positive
constexpr double slope_limit = 0.45;
constexpr double pi = 3.14159265358979323846;

// splitmix64: the output must not depend on the standard library's distributions.
struct Rng {
    uint64_t s;
    uint64_t next() {
        s += 0x9E3779B97F4A7C15ull;
        uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    double range(double lo, double hi) { return lo + (hi - lo) * real(); }
    bool chance(double p) { return real() < p; }
    int sign() { return (next() & 1) ? 1 : -1; }
};

enum class Road { coast, cliff, desert, canyon, mesa, forest, hills, city, boulevard, bridge,
                  lakeside, alpine, fjord, snow };

// Lengths are in samples (one sample = 25 segments); strengths are shares of the stage's peak.
struct Style {
    int straight_min, straight_max;  // straight road between bend groups
    int ramp_min, ramp_max;          // entry and exit of a bend
    int hold_min, hold_max;          // stretch at full bend
    double amp_min, amp_max;         // strength of an ordinary bend
    double s_bend;                   // chance that a bend flows straight into an opposite one
    double hairpins;                 // chance that a bend group is a run of hairpins
    double corner;                   // chance of a short sharp corner (a junction, a bridge head)
    double meander;                  // drift on longer straights
    int lobe_min, lobe_max;          // one rise or one fall of a hill
    int level_min, level_max;        // level road between hills
    double crest;                    // chance of a short level top or bottom between rise and fall
    bool pass;                       // climbs through the first half, comes down in the second
};

Style style_of(Road r) {
    switch (r) {
    case Road::coast:     return {2, 7, 3, 5, 3, 8, 0.45, 1.0, 0.45, 0.00, 0.00, 0.04, 3, 7, 2, 8, 0.30, false};
    case Road::cliff:     return {1, 6, 2, 4, 1, 5, 0.35, 1.0, 0.50, 0.10, 0.08, 0.03, 3, 6, 2, 6, 0.30, false};
    case Road::desert:    return {6, 15, 2, 4, 2, 5, 0.30, 1.0, 0.20, 0.00, 0.00, 0.04, 4, 9, 5, 14, 0.40, false};
    case Road::canyon:    return {1, 4, 1, 3, 1, 3, 0.40, 1.0, 0.55, 0.15, 0.10, 0.02, 2, 5, 1, 4, 0.30, false};
    case Road::mesa:      return {4, 12, 2, 3, 1, 4, 0.35, 1.0, 0.35, 0.25, 0.00, 0.04, 3, 8, 2, 8, 0.30, true};
    case Road::forest:    return {2, 7, 2, 3, 1, 4, 0.40, 1.0, 0.50, 0.05, 0.00, 0.03, 3, 6, 2, 6, 0.30, false};
    case Road::hills:     return {1, 5, 1, 3, 1, 3, 0.40, 1.0, 0.55, 0.10, 0.05, 0.03, 2, 5, 1, 4, 0.25, false};
    case Road::city:      return {4, 12, 2, 4, 2, 5, 0.15, 0.5, 0.30, 0.00, 0.18, 0.00, 4, 9, 5, 14, 0.30, false};
    case Road::boulevard: return {6, 16, 3, 5, 3, 6, 0.40, 1.0, 0.30, 0.00, 0.00, 0.00, 5, 10, 6, 16, 0.30, false};
    case Road::bridge:    return {8, 20, 4, 6, 4, 10, 0.50, 1.0, 0.20, 0.00, 0.00, 0.00, 6, 12, 8, 18, 0.50, false};
    case Road::lakeside:  return {1, 5, 2, 4, 1, 4, 0.30, 1.0, 0.60, 0.08, 0.05, 0.03, 3, 6, 2, 8, 0.30, false};
    case Road::alpine:    return {1, 5, 1, 3, 1, 3, 0.40, 1.0, 0.40, 0.35, 0.05, 0.02, 4, 9, 1, 3, 0.20, true};
    case Road::fjord:     return {1, 5, 1, 3, 1, 3, 0.35, 1.0, 0.50, 0.30, 0.05, 0.03, 3, 7, 2, 6, 0.30, false};
    case Road::snow:      return {3, 9, 2, 4, 2, 5, 0.40, 1.0, 0.40, 0.10, 0.00, 0.03, 3, 7, 3, 8, 0.30, false};
    }
    return style_of(Road::coast);
}

struct StageDef {
    const char* name;
    double peak_curve, peak_slope;  // largest absolute sample values of the stage
    Road road;
    uint32_t seed;
};

struct CupSource {
    const char* file;  // data/stages/<file>.txt
    const char* name;
    std::array<StageDef, 15> stages;
};

const std::array<CupSource, 4> cup_sources = {{
    {"usa", "USA", {{
        {"CORAL BEACH", 3.113, 0.45, Road::coast, 101},
        {"PALM CANYON", 5.907, 0.45, Road::canyon, 102},
        {"OCEAN DRIVE", 1.777, 0.028, Road::coast, 103},
        {"DESERT MESA", 1.427, 0.097, Road::desert, 104},
        {"PINE VALLEY", 2.099, 0.184, Road::forest, 105},
        {"CLIFF ROAD", 4.276, 0.153, Road::cliff, 106},
        {"OLD TOWN", 2.682, 0.072, Road::city, 107},
        {"GRAND MESA", 5.263, 0.45, Road::mesa, 108},
        {"LAKEVIEW", 5.634, 0.315, Road::lakeside, 109},
        {"HARBOR CITY", 1.902, 0.019, Road::city, 110},
        {"SNOW PASS", 5.909, 0.287, Road::alpine, 111},
        {"AUTUMN HILLS", 5.204, 0.414, Road::hills, 112},
        {"NEON CITY", 0.559, 0.059, Road::boulevard, 113},
        {"SUNSET BRIDGE", 1.129, 0.065, Road::bridge, 114},
        {"CAPE LIGHT", 1.989, 0.072, Road::coast, 115},
    }}},
    {"germany", "GERMANY", {{
        {"HAMBURG", 1.188, 0.037, Road::city, 201},
        {"BREMEN", 0.636, 0.016, Road::boulevard, 202},
        {"BERLIN", 2.863, 0.031, Road::city, 203},
        {"DUESSELDORF", 2.523, 0.05, Road::city, 204},
        {"HANNOVER", 0.983, 0.016, Road::lakeside, 205},
        {"DRESDEN", 5.454, 0.078, Road::city, 206},
        {"FRANKFURT", 1.767, 0.012, Road::city, 207},
        {"DARMSTADT", 3.215, 0.128, Road::forest, 208},
        {"NUERNBERG", 3.648, 0.109, Road::hills, 209},
        {"MUENCHEN", 5.996, 0.112, Road::snow, 210},
        {"STUTTGART", 5.299, 0.053, Road::city, 211},
        {"NUERNBERG", 1.538, 0.072, Road::hills, 212},
        {"MUENCHEN", 6.357, 0.287, Road::alpine, 213},
        {"FRANKFURT", 1.88, 0.121, Road::city, 214},
        {"DUESSELDORF", 5.38, 0.14, Road::city, 215},
    }}},
    {"nordics", "NORDICS", {{
        {"OERESUND", 0.403, 0.044, Road::bridge, 301},
        {"KOPENHAGEN", 2.146, 0.012, Road::city, 302},
        {"MALMOE", 0.987, 0.009, Road::boulevard, 303},
        {"AARHUS", 0.411, 0.022, Road::coast, 304},
        {"GOETEBORG", 2.512, 0.012, Road::city, 305},
        {"STOCKHOLM", 2.487, 0.028, Road::city, 306},
        {"STAVANGER", 6.399, 0.165, Road::fjord, 307},
        {"OSLO", 3.986, 0.006, Road::city, 308},
        {"TRONDHEIM", 0.292, 0, Road::coast, 309},
        {"TURKU", 3.44, 0, Road::forest, 310},
        {"REYKJAVIK", 2.349, 0, Road::snow, 311},
        {"BERGEN", 6.5, 0, Road::fjord, 312},
        {"OULU", 0.772, 0, Road::desert, 313},
        {"TAMPERE", 1.64, 0, Road::lakeside, 314},
        {"HELSINKI", 1.208, 0, Road::city, 315},
    }}},
    {"europe", "EUROPE", {{
        {"AMSTERDAM", 1.56, 0.019, Road::city, 401},
        {"BRUESSEL", 0.503, 0.044, Road::boulevard, 402},
        {"PRAG", 2.776, 0.209, Road::city, 403},
        {"PARIS", 0.625, 0.028, Road::boulevard, 404},
        {"GROSSGLOCKNER", 6, 0.38, Road::alpine, 405},
        {"WIEN", 5.834, 0.125, Road::city, 406},
        {"BORDEAUX", 2.69, 0.034, Road::hills, 407},
        {"MONACO", 1.664, 0.112, Road::cliff, 408},
        {"MAILAND", 2.3, 0.315, Road::city, 409},
        {"SALZBURG", 2.12, 0.065, Road::lakeside, 410},
        {"LISSABON", 1.616, 0.053, Road::coast, 411},
        {"SEVILLA", 4.235, 0.308, Road::desert, 412},
        {"GIBRALTAR", 5.791, 0.031, Road::cliff, 413},
        {"BARCELONA", 2.025, 0.031, Road::city, 414},
        {"ROM", 1.437, 0.065, Road::city, 415},
    }}},
}};

// The surveyed opening of the first stage of the USA cup; the rest is generated around it.
constexpr std::array<double, 12> coral_curves = {-0.264, -0.721, -0.742, -1.348, -0.577, 0.299,
                                                 0.271, 0.217, -1.265, -0.37, -0.927, -0.039};
constexpr std::array<double, 12> coral_slopes = {0, -0.066, -0.058, -0.112, -0.118, 0.056,
                                                 0.212, 0.346, 0.318, 0.174, -0.009, -0.184};

double ease(double t) { return 0.5 - std::cos(pi * t) / 2; }

// n samples easing from `from` towards `to`; the sample after them is `to` itself.
void ramp(std::vector<double>& out, double from, double to, int n) {
    for (int k = 1; k <= n; ++k) out.push_back(from + (to - from) * ease(k / double(n + 1)));
}

void hold(std::vector<double>& out, double v, int n) { out.insert(out.end(), size_t(n), v); }

// A straight, with a slight single drift when it is long enough to notice one.
void straight(std::vector<double>& out, Rng& r, const Style& s, int len) {
    double drift = len >= 4 && s.meander > 0 ? r.range(0.3, 1.0) * s.meander * r.sign() : 0.0;
    for (int k = 1; k <= len; ++k) out.push_back(drift * std::sin(pi * k / (len + 1)));
}

// One bend group, starting and ending at curve 0.
std::vector<double> bend_group(Rng& r, const Style& s) {
    std::vector<double> g;
    int dir = r.sign();
    if (r.chance(s.hairpins)) {
        int n = r.range(3, 6);
        for (int k = 0; k < n; ++k) {
            double a = r.range(0.75, 1.0) * dir;
            ramp(g, 0, a, r.range(1, 2));
            hold(g, a, r.range(1, 2));
            ramp(g, a, 0, r.range(1, 2));
            if (k + 1 < n) hold(g, 0, r.range(0, 1));
            dir = -dir;
        }
        return g;
    }
    if (r.chance(s.corner)) {
        double a = r.range(0.8, 1.0) * dir;
        ramp(g, 0, a, 1);
        hold(g, a, r.range(1, 2));
        ramp(g, a, 0, 1);
        return g;
    }
    int bends = 1;
    while (bends < 3 && r.chance(s.s_bend)) ++bends;
    double prev = 0;
    for (int b = 0; b < bends; ++b) {
        double a = r.range(s.amp_min, s.amp_max) * dir;
        ramp(g, prev, a, r.range(s.ramp_min, s.ramp_max));
        hold(g, a, r.range(s.hold_min, s.hold_max));
        prev = a;
        dir = -dir;
    }
    ramp(g, prev, 0, r.range(s.ramp_min, s.ramp_max));
    return g;
}

// Unscaled curve course from sample `from` on, ending on a straight.
void lay_curves(std::vector<double>& c, Rng& r, const Style& s) {
    straight(c, r, s, r.range(2, std::max(2, s.straight_max / 2)));
    while (int(c.size()) < samples) {
        int left = samples - int(c.size());
        std::vector<double> g = bend_group(r, s);
        for (int tries = 0; tries < 8 && int(g.size()) + 2 > left; ++tries) g = bend_group(r, s);
        if (int(g.size()) + 2 > left) {  // no room for another group: run out straight
            straight(c, r, s, left);
            break;
        }
        c.insert(c.end(), g.begin(), g.end());
        left = samples - int(c.size());
        straight(c, r, s, std::min(left, r.range(s.straight_min, s.straight_max)));
    }
    c.resize(samples, 0.0);
}

void lobe(std::vector<double>& out, double amp, int n) {
    for (int k = 1; k <= n; ++k) out.push_back(amp * std::sin(pi * k / (n + 1)));
}

// Unscaled gradient course: level road, then hills (a rise and a fall, or a fall and a
// rise) that keep the road near its start height, or on a pass a climb and a descent.
void lay_slopes(std::vector<double>& sl, Rng& r, const Style& s) {
    constexpr double lobe_area = 2 / pi;  // area of a unit half-sine lobe per sample
    double height = 0;
    for (double v : sl) height += v;
    while (int(sl.size()) < samples) {
        hold(sl, 0, r.range(s.level_min, s.level_max));
        int a = r.range(s.lobe_min, s.lobe_max);
        int b = r.range(s.lobe_min, s.lobe_max);
        // The grade passes through 0 between the two lobes: one level sample at a sharp
        // crest or trough, a few at a flat top.
        int top = r.chance(s.crest) ? r.range(2, 3) : 1;
        bool climbing = s.pass && int(sl.size()) < samples / 2;
        bool descending = s.pass && !climbing && height > 0;
        // Near its base level the road goes up or down at random; far from it, it mostly
        // heads back, so the terrain varies without drifting off.
        double typical = s.lobe_max * lobe_area;
        int dir = climbing ? 1 : descending ? -1 : r.sign();
        if (!s.pass && std::fabs(height) > 1.5 * typical && r.chance(0.8)) dir = height > 0 ? -1 : 1;
        double amp1 = r.range(0.45, 1.0);
        double area1 = amp1 * a * lobe_area;
        double amp2;
        if (climbing || descending) {
            amp2 = r.range(0.0, 0.3);  // a short easing of the grade, or a small counter-slope
        } else {
            double target = height * 0.3 + r.range(-0.8, 0.8) * area1;
            double area2 = std::clamp(area1 + dir * (height - target), 0.3 * area1, 2.0 * area1);
            b = std::max(b, int(std::ceil(area2 / lobe_area)));
            amp2 = std::min(1.0, area2 / (b * lobe_area));
        }
        if (int(sl.size()) + a + top + b > samples) break;
        lobe(sl, dir * amp1, a);
        hold(sl, 0, top);
        lobe(sl, -dir * amp2, b);
        height += dir * area1 - dir * amp2 * b * lobe_area;
    }
    sl.resize(samples, 0.0);
}

double round3(double v) {
    double q = std::round(v * 1000) / 1000;
    return q == 0 ? 0.0 : q;
}

// Scales samples [from, end) so that their largest absolute value is exactly peak, keeps
// them inside [lo, hi] and rounds to three decimals. When the peak lies beyond hi it has to
// be a negative sample, so the generated part is mirrored if needed.
void fit_peak(std::vector<double>& v, size_t from, double peak, double lo, double hi) {
    size_t at = from;
    for (size_t i = from; i < v.size(); ++i)
        if (std::fabs(v[i]) > std::fabs(v[at])) at = i;
    if (peak == 0 || v[at] == 0) {
        std::fill(v.begin() + long(from), v.end(), 0.0);
        return;
    }
    double k = peak / std::fabs(v[at]);
    if (peak > hi && v[at] > 0) k = -k;
    for (size_t i = from; i < v.size(); ++i) v[i] = round3(std::clamp(v[i] * k, lo, hi));
    v[at] = v[at] < 0 ? -peak : peak;
}

struct Shape {
    std::vector<double> curves, slopes;
};

Shape make_stage(int cup, int stage, const StageDef& d) {
    Rng r{d.seed};
    Style s = style_of(d.road);
    Shape sh;
    size_t fixed_c = 0, fixed_s = 1;
    if (cup == 0 && stage == 0) {
        sh.curves.assign(coral_curves.begin(), coral_curves.end());
        sh.slopes.assign(coral_slopes.begin(), coral_slopes.end());
        ramp(sh.slopes, coral_slopes.back(), 0, 2);  // finish the descent the survey ends in
        sh.slopes.push_back(0);
        fixed_c = sh.curves.size();
        fixed_s = sh.slopes.size();
    } else {
        sh.slopes.push_back(0);  // every stage leaves the start straight level
    }
    lay_curves(sh.curves, r, s);
    if (d.peak_slope > 0) lay_slopes(sh.slopes, r, s);
    sh.slopes.resize(samples, 0.0);
    for (size_t i = 0; i < fixed_s; ++i) sh.slopes[i] = round3(sh.slopes[i]);
    fit_peak(sh.curves, fixed_c, d.peak_curve, curve_lo, curve_hi);
    fit_peak(sh.slopes, fixed_s, d.peak_slope, -slope_limit, slope_limit);
    return sh;
}

// Three decimals without trailing zeros, the way the samples are quoted ("-0.37", "0").
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string t = buf;
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t == "-0" ? "0" : t;
}

void write_row(std::ostringstream& o, const char* key, std::span<const double> v) {
    o << key << '\n';
    for (size_t i = 0; i < v.size(); ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%7s", num(v[i]).c_str());
        o << buf << ((i % 12 == 11 || i + 1 == v.size()) ? "\n" : " ");
    }
}

// Fails loudly if a generated stage breaks a rule of the data form.
bool verify(const CupSource& c, int i, const Shape& sh) {
    const StageDef& d = c.stages[size_t(i)];
    double pc = 0, ps = 0;
    bool ok = sh.curves.size() == samples && sh.slopes.size() == samples && sh.slopes[0] == 0;
    for (double v : sh.curves) { pc = std::max(pc, std::fabs(v)); ok = ok && v >= curve_lo && v <= curve_hi; }
    for (double v : sh.slopes) { ps = std::max(ps, std::fabs(v)); ok = ok && std::fabs(v) <= slope_limit; }
    ok = ok && pc == d.peak_curve && ps == d.peak_slope;
    if (!ok) std::fprintf(stderr, "gen_stages: %s stage %d (%s) breaks the data rules\n", c.name, i, d.name);
    return ok;
}

bool cup_text(int ci, std::string& out) {
    const CupSource& c = cup_sources[size_t(ci)];
    std::ostringstream o;
    o << "# " << c.name << ": curve and slope samples of the fifteen stages.\n"
      << "# Written by tools/gen_stages from fixed seeds; regenerate rather than edit.\n";
    bool ok = true;
    for (int i = 0; i < 15; ++i) {
        Shape sh = make_stage(ci, i, c.stages[size_t(i)]);
        ok = verify(c, i, sh) && ok;
        o << "\n# " << c.stages[size_t(i)].name << "\nstage " << i << "\nstep 25\n";
        write_row(o, "curves", sh.curves);
        write_row(o, "slopes", sh.slopes);
    }
    out = o.str();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: gen_stages [--check] <data/stages folder>\n"
                        "  writes the four cup files into the folder; --check regenerates them in memory and\n"
                        "  fails if a file differs\n";
    if (int rc = tool_args_check(argc, argv, usage, {"--check"}); rc >= 0) return rc;
    bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string dir = argv[argc - 1];
    int bad = 0;
    for (int ci = 0; ci < int(cup_sources.size()); ++ci) {
        std::string text;
        if (!cup_text(ci, text)) ++bad;
        std::string path = dir + "/" + cup_sources[size_t(ci)].file + ".txt";
        if (check) {
            std::ifstream in(path, std::ios::binary);
            std::string have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (have != text) {
                std::fprintf(stderr, "gen_stages: %s differs from the generator's output\n", path.c_str());
                ++bad;
            }
        } else {
            std::ofstream out(path, std::ios::binary);
            out << text;
            if (!out) {
                std::fprintf(stderr, "gen_stages: cannot write %s\n", path.c_str());
                ++bad;
            }
        }
    }
    if (bad == 0) std::printf("gen_stages: %s 4 cup files in %s\n", check ? "checked" : "wrote", dir.c_str());
    return bad == 0 ? 0 : 1;
}

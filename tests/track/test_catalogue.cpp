// Cup catalogue: the stage tables and their embedded samples, the pyramid, the difficulty rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "core/game.h"
#include "present/lang.h"
#include "theme/theme.h"
#include "track/catalogue.h"

namespace {

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        run = RunState{};
        lang_init();
        lang = 1;  // English
        lang_cache();
        track_init();
    }
};

double peak(const std::array<double, shape_samples>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

bool three_decimals(double v) { return std::fabs(v * 1000 - std::round(v * 1000)) < 1e-6; }

// Direction changes of a sample row (flat runs do not count): a bend or a hill has one.
int turning_points(const std::array<double, shape_samples>& v) {
    int turns = 0, last = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        int d = v[i] > v[i - 1] ? 1 : v[i] < v[i - 1] ? -1 : 0;
        if (d == 0) continue;
        if (last != 0 && d != last) ++turns;
        last = d;
    }
    return turns;
}

// Every row of the stage table in one canonical text: the digest below is taken of it.
std::string table_text() {
    std::string out;
    char buf[32];
    auto num = [&](const char* fmt, double v) {
        std::snprintf(buf, sizeof buf, fmt, v);
        out += buf;
    };
    for (const CupDef& c : cups) {
        out += c.name + "|" + c.desc + "\n";
        for (size_t i = 0; i < size_t(stage_count); ++i) {
            out += c.names[i] + "|" + c.themes[i] + "|" + std::to_string(c.water[i]) + "|" + c.features[i] + "|";
            num("%.2f", c.hills[i]);
            if (c.shapes[i]) {
                out += "|" + std::to_string(c.shapes[i]->step);
                for (double v : c.shapes[i]->curves) num(" %.3f", v);
                out += " /";
                for (double v : c.shapes[i]->slopes) num(" %.3f", v);
            }
            out += "\n";
        }
    }
    return out;
}

uint64_t fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
    return h;
}

bool font_caps(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return (ch >= 'A' && ch <= 'Z') || ch == ' '; });
}

// The rules every row keeps; the values themselves are pinned by the digest.
TEST_F(Catalogue, EveryStageRowIsWellFormed) {
    ASSERT_EQ(cup_count(), 4);
    EXPECT_EQ(stage_shapes_rejected(), 0);
    std::set<std::string> cup_names;
    for (const CupDef& c : cups) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(font_caps(c.name));
        EXPECT_TRUE(cup_names.insert(c.name).second) << "cup names differ";
        EXPECT_NE(L(c.desc), c.desc) << "the description is a text key";
        for (size_t i = 0; i < size_t(stage_count); ++i) {
            SCOPED_TRACE("stage " + std::to_string(i));
            EXPECT_TRUE(font_caps(c.names[i])) << c.names[i];
            EXPECT_NE(std::find(theme_ids.begin(), theme_ids.end(), c.themes[i]), theme_ids.end()) << c.themes[i];
            EXPECT_TRUE(c.water[i] >= -1 && c.water[i] <= 2) << c.water[i];
            EXPECT_FALSE(c.features[i].empty());
            EXPECT_TRUE(std::all_of(c.features[i].begin(), c.features[i].end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
                << c.features[i];
            EXPECT_TRUE(c.hills[i] >= 1 && c.hills[i] <= 1.35) << c.hills[i];
            // Every stage has its surveyed road: in range, three decimals, level at the start.
            const auto& shape = c.shapes[i];
            ASSERT_TRUE(shape.has_value());
            EXPECT_EQ(shape->step, 25);
            EXPECT_EQ(shape->slopes[0], 0.0);
            EXPECT_GT(peak(shape->curves), 0.0) << "every stage bends";
            for (size_t k = 0; k < shape_samples; ++k) {
                double cv = shape->curves[k], sl = shape->slopes[k];
                EXPECT_TRUE(cv >= shape_curve_min && cv <= shape_curve_max && three_decimals(cv)) << "curve " << k << " = " << cv;
                EXPECT_TRUE(std::fabs(sl) <= shape_slope_limit && three_decimals(sl)) << "slope " << k << " = " << sl;
            }
        }
    }
    // Flat Nordic stages: from level 3 on, every slope sample is 0.
    for (int i = 8; i < 15; ++i) EXPECT_EQ(peak(cups[2].shapes[size_t(i)]->slopes), 0.0) << i;
}

// One number for the whole table: names, themes, water, features, hills and every sample.
// A change to the table changes it; when the change is meant, the new value goes here.
TEST_F(Catalogue, StageTableDigest) {
    const uint64_t digest = fnv1a(table_text());
    EXPECT_EQ(digest, 0xa516d0d61f98a4f7ull) << "stage table digest now 0x" << std::hex << digest;
}

// Roads, not noise: bends and hills come one at a time with straights between, and a grade
// goes through level between a rise and a fall (the surveyed opening of CORAL BEACH aside).
TEST_F(Catalogue, StagesDriveLikeRoads) {
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 15; ++i) {
            SCOPED_TRACE(cups[size_t(c)].name + " stage " + std::to_string(i));
            const StageShape& sh = *cups[size_t(c)].shapes[size_t(i)];
            EXPECT_LE(turning_points(sh.curves), shape_samples / 3);
            EXPECT_LE(turning_points(sh.slopes), shape_samples / 3);
            double pc = peak(sh.curves);
            int run_len = 0, longest = 0;
            for (double v : sh.curves) {
                run_len = std::fabs(v) <= 0.05 * pc ? run_len + 1 : 0;
                longest = std::max(longest, run_len);
            }
            EXPECT_GE(longest, 3) << "no straight";
            size_t from = (c == 0 && i == 0) ? 12 : 1;
            for (size_t k = from; k < shape_samples; ++k)
                EXPECT_GE(sh.slopes[k - 1] * sh.slopes[k], 0.0) << "grade jumps from rise to fall at " << k;
        }
    }
}

TEST_F(Catalogue, PyramidLevelsAndBranches) {
    const int level_of[15] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(stage_level_of(i), level_of[i]) << i;
    const int starts[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {7, 10}};
    for (const auto& s : starts) EXPECT_EQ(stage_level_start(s[0]), s[1]) << s[0];

    struct { int stage, side, next; } cases[] = {
        {0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {2, 1, 5}, {5, 1, 9}, {6, 0, 10},
        {9, 0, 13}, {9, 1, 14}, {10, 0, -1}, {12, 0, -1}, {14, 1, -1},
    };
    for (const auto& t : cases) EXPECT_EQ(stage_next(t.stage, t.side), t.next) << t.stage << "/" << t.side;
    // Every stage below the goals forks into two neighbours on the next level.
    for (int i = 0; i < 10; ++i) {
        int l = stage_next(i, 0);
        EXPECT_EQ(stage_level_of(l), stage_level_of(i) + 1) << i;
        EXPECT_EQ(stage_next(i, 1), l + 1) << i;
    }
}

TEST_F(Catalogue, UseCupClampsAndCopiesTheStageArrays) {
    struct { int asked, got; const char* first_stage; } cases[] = {
        {2, 2, "OERESUND"}, {7, 3, "AMSTERDAM"}, {-2, 0, "CORAL BEACH"}, {1, 1, "HAMBURG"},
    };
    for (const auto& t : cases) {
        track_use_cup(t.asked);
        EXPECT_EQ(run.cup, t.got) << t.asked;
        EXPECT_EQ(stage_names[0], t.first_stage);
        EXPECT_EQ(cup_name(), cups[size_t(t.got)].name);
        const CupDef& d = cups[size_t(t.got)];
        EXPECT_EQ(stage_themes, d.themes);
        EXPECT_EQ(stage_water, d.water);
        EXPECT_EQ(stage_features, d.features);
        EXPECT_EQ(stage_hills, d.hills);
        EXPECT_EQ(stage_shapes[14]->curves, d.shapes[14]->curves);
    }
    EXPECT_EQ(cup_name(2), "NORDICS");
    track_init();
    EXPECT_EQ(run.cup, 0);
    EXPECT_EQ(stage_names[13], "SUNSET BRIDGE");
}

TEST_F(Catalogue, StageRecord) {
    track_use_cup(3);
    StageInfo st = stage_get(4);
    EXPECT_EQ(st.idx, 4);
    EXPECT_EQ(st.level, 2);
    EXPECT_EQ(st.name, "GROSSGLOCKNER");
    EXPECT_EQ(st.theme, "alpen");
    EXPECT_EQ(st.water, 0);
    EXPECT_EQ(st.feature, "glockner");
    EXPECT_EQ(st.len, 3985);
    ASSERT_TRUE(st.shape.has_value());
    EXPECT_EQ(st.shape->curves, cups[3].shapes[4]->curves);
    EXPECT_NEAR(st.curviness, 0.96, 1e-12);
    EXPECT_NEAR(st.hilliness, 1.107, 1e-12);
    EXPECT_EQ(st.traffic, 16);  // difficulty 1, level 2

    st = stage_get(14);
    EXPECT_EQ(st.hilliness, 1.22);  // (0.5 + 4 x 0.16) x 1.2 = 1.368, capped
    EXPECT_NEAR(st.curviness, 1.22, 1e-12);
    st = stage_get(0);
    EXPECT_NEAR(st.hilliness, 0.5, 1e-12);
    EXPECT_EQ(st.water, 1);
    // An index from outside (a LAN host's stage) stays inside the pyramid.
    EXPECT_EQ(stage_get(99).idx, 14);
    EXPECT_EQ(stage_get(-3).idx, 0);
}

TEST_F(Catalogue, DifficultyRules) {
    // count_l0 is traffic_count(0), the chosen difficulty's rule; stage_traffic_l4 is what
    // stage_get gives a level-4 stage, the only place the LAN duel's light traffic applies.
    struct { int mode, difficulty; double share; int slice, start; double mult; int count_l0, stage_traffic_l4; } cases[] = {
        {0, 0, 0.7, 16, 18, 1.0, 6, 10},
        {0, 1, 0.8, 14, 16, 1.2, 12, 20},
        {0, 2, 0.9, 13, 15, 1.35, 22, 34},
        {1, 7, 0.9, 13, 15, 1.35, 22, 34},  // any other value counts as the heaviest
        {2, 2, 0.7, 16, 18, 1.0, 22, 10},   // a LAN duel always runs light
        {2, 1, 0.7, 16, 18, 1.0, 12, 10},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE("mode " + std::to_string(t.mode) + " difficulty " + std::to_string(t.difficulty));
        run.mode = RunMode(t.mode);
        run.difficulty = t.difficulty;
        EXPECT_EQ(stage_time_share(), t.share);
        EXPECT_EQ(stage_time_slice(), t.slice);
        EXPECT_EQ(stage_time_start(), t.start);
        EXPECT_EQ(stage_score_mult(), t.mult);
        EXPECT_EQ(traffic_count(0), t.count_l0);
        EXPECT_EQ(stage_get(10).traffic, t.stage_traffic_l4);
    }
    EXPECT_EQ(traffic_count_for_level(0, 3), 9);
    EXPECT_EQ(traffic_count_for_level(1, 3), 18);
    EXPECT_EQ(traffic_count_for_level(-1, 3), 31);
}

TEST_F(Catalogue, LabelsComeFromTheTextTable) {
    EXPECT_EQ(cup_desc(0), "THE ORIGINAL RUN FROM COAST TO COAST");
    EXPECT_EQ(cup_desc(3), "FROM AMSTERDAM DOWN TO THE ROCK OF GIBRALTAR");
    track_use_cup(2);
    EXPECT_EQ(cup_desc(), "FROM THE OERESUND BRIDGE TO ICELAND");
    EXPECT_EQ(theme_label("alpen"), "HIGH ALPS");
    EXPECT_EQ(theme_label("fjord"), "FJORD");
    auto names = difficulty_names();
    EXPECT_EQ(names[0], "LIGHT");
    EXPECT_EQ(names[1], "NORMAL");
    EXPECT_EQ(names[2], "HEAVY");
}

// A valid block of the sample file form, with one curve replaced by `bad_curve` if given.
std::string block(int idx, int curves = 144, const char* bad_curve = nullptr) {
    std::string s = "stage " + std::to_string(idx) + "\nstep 25\ncurves\n";
    for (int k = 0; k < curves; ++k) s += (k == 5 && bad_curve) ? std::string(bad_curve) + " " : "1.5 ";
    s += "\nslopes # grades\n";
    for (int k = 0; k < 144; ++k) s += k == 0 ? "0 " : "-0.25 ";
    return s + "\n";
}

TEST(StageShapesParse, RejectsBrokenBlocksAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string text;
        int rejected;
        bool stage3;    // whether stage 3 ends up with a shape
        double curve5;  // and then its sixth curve sample
    } cases[] = {
        {"valid", "# header\n" + block(3), 0, true, 1.5},
        {"143 curves", block(3, 143), 1, false, 0},
        {"145 curves", block(3, 145), 1, false, 0},
        {"curve beyond 6.0", block(3, 144, "6.001"), 1, false, 0},
        {"curve at -6.5", block(3, 144, "-6.5"), 0, true, -6.5},
        {"not a number", block(3, 144, "1.5x"), 1, false, 0},
        {"nan", block(3, 144, "nan"), 1, false, 0},
        {"index 15", block(15), 1, false, 0},
        {"index -1", block(-1), 1, false, 0},
        {"repeated stage keeps the first", block(3) + block(3, 144, "-2"), 1, true, 1.5},
        {"stray text, then a block", "hello " + block(3), 1, true, 1.5},
        {"no step", "stage 3\ncurves 1 2\n", 1, false, 0},
        {"empty", "", 0, false, 0},
    };
    for (const Case& t : cases) {
        std::array<std::optional<StageShape>, stage_count> shapes;
        EXPECT_EQ(stage_shapes_parse(t.text, shapes), t.rejected) << t.what;
        EXPECT_EQ(shapes[3].has_value(), t.stage3) << t.what;
        if (t.stage3) {
            EXPECT_EQ(shapes[3]->curves[5], t.curve5) << t.what;
            EXPECT_EQ(shapes[3]->curves[143], 1.5) << t.what;
            EXPECT_EQ(shapes[3]->slopes[143], -0.25) << t.what;
        }
    }
    std::array<std::optional<StageShape>, stage_count> shapes;
    EXPECT_EQ(stage_shapes_parse(block(0) + block(14, 10) + block(7), shapes), 1);
    EXPECT_TRUE(shapes[0] && shapes[7] && !shapes[14]);
}

}  // namespace

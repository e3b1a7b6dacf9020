// Cup catalogue: the stage tables and their embedded samples, the pyramid, the difficulty rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/game.h"
#include "present/lang.h"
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

struct StageRow {
    const char* name;
    const char* theme;
    int water;
    const char* feature;
    double hills;
    double peak_curve, peak_slope;  // largest absolute curve and slope sample
};

struct CupRow {
    const char* name;
    const char* desc;
    StageRow stages[15];
};

const CupRow expected_cups[4] = {
    {"USA", "cup_usa_desc", {
        {"CORAL BEACH", "coast", -1, "beach", 1, 3.113, 0.45},
        {"PALM CANYON", "desert", 0, "canyon", 1, 5.907, 0.45},
        {"OCEAN DRIVE", "coast", -1, "ocean", 1, 1.777, 0.028},
        {"DESERT MESA", "desert", 0, "mesa", 1, 1.427, 0.097},
        {"PINE VALLEY", "forest", 0, "valley", 1, 2.099, 0.184},
        {"CLIFF ROAD", "coast", -1, "cliff", 1, 4.276, 0.153},
        {"OLD TOWN", "city", 0, "oldtown", 1, 2.682, 0.072},
        {"GRAND MESA", "desert", 0, "mesa", 1, 5.263, 0.45},
        {"LAKEVIEW", "lake", -1, "lake", 1, 5.634, 0.315},
        {"HARBOR CITY", "city", -1, "harbor", 1, 1.902, 0.019},
        {"SNOW PASS", "snow", 0, "snowpass", 1, 5.909, 0.287},
        {"AUTUMN HILLS", "autumn", 0, "autumn", 1, 5.204, 0.414},
        {"NEON CITY", "city", 0, "neon", 1, 0.559, 0.059},
        {"SUNSET BRIDGE", "coast", 2, "bridge", 1, 1.129, 0.065},
        {"CAPE LIGHT", "coast", -1, "cape", 1, 1.989, 0.072},
    }},
    {"GERMANY", "cup_ger_desc", {
        {"HAMBURG", "city", 1, "hamburg", 1, 1.188, 0.037},
        {"BREMEN", "city", -1, "bremen", 1, 0.636, 0.016},
        {"BERLIN", "city", 0, "berlin", 1, 2.863, 0.031},
        {"DUESSELDORF", "city", -1, "duesseldorf", 1, 2.523, 0.05},
        {"HANNOVER", "lake", -1, "hannover", 1, 0.983, 0.016},
        {"DRESDEN", "city", -1, "dresden", 1, 5.454, 0.078},
        {"FRANKFURT", "city", 0, "frankfurt", 1, 1.767, 0.012},
        {"DARMSTADT", "forest", 0, "darmstadt", 1, 3.215, 0.128},
        {"NUERNBERG", "autumn", 0, "nuernberg", 1, 3.648, 0.109},
        {"MUENCHEN", "snow", 0, "muenchen", 1, 5.996, 0.112},
        {"STUTTGART", "city", 0, "stuttgart", 1, 5.299, 0.053},
        {"NUERNBERG", "autumn", 0, "nuernberg", 1, 1.538, 0.072},
        {"MUENCHEN", "snow", 0, "muenchen", 1, 6.357, 0.287},
        {"FRANKFURT", "city", 0, "frankfurt", 1, 1.88, 0.121},
        {"DUESSELDORF", "city", -1, "duesseldorf", 1, 5.38, 0.14},
    }},
    {"NORDICS", "cup_nor_desc", {
        {"OERESUND", "coast", 2, "oeresund", 1, 0.403, 0.044},
        {"KOPENHAGEN", "city", 1, "kopenhagen", 1, 2.146, 0.012},
        {"MALMOE", "city", -1, "malmoe", 1, 0.987, 0.009},
        {"AARHUS", "coast", 1, "aarhus", 1, 0.411, 0.022},
        {"GOETEBORG", "city", -1, "goeteborg", 1, 2.512, 0.012},
        {"STOCKHOLM", "city", 1, "stockholm", 1, 2.487, 0.028},
        {"STAVANGER", "fjord", -1, "stavanger", 1, 6.399, 0.165},
        {"OSLO", "city", 1, "oslo", 1, 3.986, 0.006},
        {"TRONDHEIM", "fjord", 1, "trondheim", 1, 0.292, 0},
        {"TURKU", "forest", -1, "turku", 1, 3.44, 0},
        {"REYKJAVIK", "snow", 0, "reykjavik", 1, 2.349, 0},
        {"BERGEN", "fjord", 1, "bergen", 1, 6.5, 0},
        {"OULU", "snow", -1, "oulu", 1, 0.772, 0},
        {"TAMPERE", "lake", -1, "tampere", 1, 1.64, 0},
        {"HELSINKI", "city", 1, "helsinki", 1, 1.208, 0},
    }},
    {"EUROPE", "cup_eur_desc", {
        {"AMSTERDAM", "city", 1, "amsterdam", 1, 1.56, 0.019},
        {"BRUESSEL", "city", 0, "bruessel", 1, 0.503, 0.044},
        {"PRAG", "city", 1, "prag", 1.2, 2.776, 0.209},
        {"PARIS", "city", 1, "paris", 1, 0.625, 0.028},
        {"GROSSGLOCKNER", "alpen", 0, "glockner", 1.35, 6, 0.38},
        {"WIEN", "city", 1, "wien", 1.15, 5.834, 0.125},
        {"BORDEAUX", "autumn", -1, "bordeaux", 1, 2.69, 0.034},
        {"MONACO", "coast", 1, "monaco", 1.3, 1.664, 0.112},
        {"MAILAND", "city", 0, "mailand", 1, 2.3, 0.315},
        {"SALZBURG", "lake", 1, "salzburg", 1.35, 2.12, 0.065},
        {"LISSABON", "coast", -1, "lissabon", 1.3, 1.616, 0.053},
        {"SEVILLA", "desert", 0, "sevilla", 1, 4.235, 0.308},
        {"GIBRALTAR", "coast", 2, "gibraltar", 1, 5.791, 0.031},
        {"BARCELONA", "city", 1, "barcelona", 1.1, 2.025, 0.031},
        {"ROM", "city", 0, "rom", 1.2, 1.437, 0.065},
    }},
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

TEST_F(Catalogue, CupsHoldTheStageTable) {
    ASSERT_EQ(cup_count(), 4);
    EXPECT_EQ(stage_shapes_rejected(), 0);
    for (int c = 0; c < 4; ++c) {
        const CupRow& want = expected_cups[c];
        const CupDef& got = cups[size_t(c)];
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.desc, want.desc);
        for (int i = 0; i < 15; ++i) {
            SCOPED_TRACE(std::string(want.name) + " stage " + std::to_string(i));
            const StageRow& s = want.stages[i];
            EXPECT_EQ(got.names[size_t(i)], s.name);
            EXPECT_EQ(got.themes[size_t(i)], s.theme);
            EXPECT_EQ(got.water[size_t(i)], s.water);
            EXPECT_EQ(got.features[size_t(i)], s.feature);
            EXPECT_EQ(got.hills[size_t(i)], s.hills);
        }
    }
}

// The sample data itself: every stage has a shape with the table's peaks, in range, with
// three decimals and a level first sample.
TEST_F(Catalogue, StageSamplesMatchTheirPeaksAndRanges) {
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 15; ++i) {
            const StageRow& s = expected_cups[c].stages[i];
            SCOPED_TRACE(std::string(expected_cups[c].name) + " stage " + std::to_string(i));
            const auto& shape = cups[size_t(c)].shapes[size_t(i)];
            ASSERT_TRUE(shape.has_value());
            EXPECT_EQ(shape->step, 25);
            EXPECT_EQ(peak(shape->curves), s.peak_curve);
            EXPECT_EQ(peak(shape->slopes), s.peak_slope);
            EXPECT_EQ(shape->slopes[0], 0.0);
            for (size_t k = 0; k < shape_samples; ++k) {
                double cv = shape->curves[k], sl = shape->slopes[k];
                EXPECT_TRUE(cv >= -6.5 && cv <= 6.0 && three_decimals(cv)) << "curve " << k << " = " << cv;
                EXPECT_TRUE(std::fabs(sl) <= 0.45 && three_decimals(sl)) << "slope " << k << " = " << sl;
            }
        }
    }
    // Flat Nordic stages: a peak slope of 0 means every sample is 0.
    for (int i = 8; i < 15; ++i) EXPECT_EQ(peak(cups[2].shapes[size_t(i)]->slopes), 0.0) << i;
}

TEST_F(Catalogue, CoralBeachOpensWithTheSurveyedSamples) {
    const double curves[12] = {-0.264, -0.721, -0.742, -1.348, -0.577, 0.299,
                               0.271, 0.217, -1.265, -0.37, -0.927, -0.039};
    const double slopes[12] = {0, -0.066, -0.058, -0.112, -0.118, 0.056,
                               0.212, 0.346, 0.318, 0.174, -0.009, -0.184};
    const auto& shape = cups[0].shapes[0];
    ASSERT_TRUE(shape.has_value());
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(shape->curves[k], curves[k]) << k;
        EXPECT_EQ(shape->slopes[k], slopes[k]) << k;
    }
}

// Roads, not noise: bends and hills come one at a time with straights between, and a grade
// goes through level between a rise and a fall (the surveyed opening of CORAL BEACH aside).
TEST_F(Catalogue, StagesDriveLikeRoads) {
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 15; ++i) {
            SCOPED_TRACE(std::string(expected_cups[c].name) + " stage " + std::to_string(i));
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
    const char* letters[5] = {"A", "B", "C", "D", "E"};
    for (int g = 0; g < 5; ++g) EXPECT_EQ(goal_letters[size_t(g)], letters[g]);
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

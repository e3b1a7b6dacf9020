// Choosing the presentation path by cost: what a round of measuring keeps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/present_probe.h"

namespace {

// Feeds one turn: settling frames at an absurd cost (they must not count), then the
// measured frames from costs, repeated to fill the turn.
void feed_turn(PresentProbe& p, const std::vector<double>& costs) {
    for (int i = 0; i < PresentProbe::settle_frames; ++i) p.sample(1e9);
    for (int i = 0; i < PresentProbe::measure_frames; ++i) p.sample(costs[size_t(i) % costs.size()]);
}

TEST(PresentProbe, KeepsTheCheaperPathByTheMedianOfEachTurn) {
    struct Case {
        const char* what;
        PresentPath first;
        std::vector<double> first_costs, second_costs;
        PresentPath want;
    } cases[] = {
        // A software OpenGL: the renderer costs many times our copy.
        {"software GL", PresentPath::renderer, {8700}, {600}, PresentPath::surface},
        // A GPU: the renderer is almost free, our copy grows with the window.
        {"GPU", PresentPath::renderer, {150}, {1300}, PresentPath::renderer},
        // Started on the surface (the path in use), the second turn is the renderer's.
        {"surface first", PresentPath::surface, {600}, {8700}, PresentPath::surface},
        {"surface first, GPU", PresentPath::surface, {1300}, {150}, PresentPath::renderer},
        // A near tie keeps the renderer.
        {"near tie", PresentPath::renderer, {1000}, {950}, PresentPath::renderer},
        {"just past the margin", PresentPath::renderer, {1000}, {890}, PresentPath::surface},
        // A few slow frames (another thread, a page fault) do not move a median.
        {"outliers", PresentPath::renderer, {900, 900, 900, 40000}, {1200, 1200, 1200, 1200, 90000}, PresentPath::renderer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentProbe p;
        p.start(c.first);
        ASSERT_TRUE(p.running());
        EXPECT_EQ(p.path(), c.first);
        feed_turn(p, c.first_costs);
        ASSERT_TRUE(p.running());
        EXPECT_NE(p.path(), c.first) << "the second turn is the other path's";
        feed_turn(p, c.second_costs);
        EXPECT_FALSE(p.running());
        EXPECT_EQ(p.chosen(), c.want);
        EXPECT_EQ(p.path(), c.want);
        EXPECT_EQ(p.rounds(), 1);
        EXPECT_EQ(p.cost_us(c.first), c.first_costs[0]);
    }
}

TEST(PresentProbe, APathThatFailsLosesAtOnce) {
    // The renderer cannot be made: its turn ends on the first frame, the surface is kept
    // even though it is "expensive".
    PresentProbe p;
    p.start(PresentPath::renderer);
    p.sample(-1);
    ASSERT_TRUE(p.running());
    EXPECT_EQ(p.path(), PresentPath::surface);
    feed_turn(p, {50000});
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.chosen(), PresentPath::surface);
    EXPECT_GE(p.cost_us(PresentPath::renderer), PresentProbe::failed_cost);

    // The surface fails after some frames of the renderer: the renderer stays.
    p.start(PresentPath::renderer);
    feed_turn(p, {9000});
    for (int i = 0; i < 3; ++i) p.sample(500);
    p.sample(-1);
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.chosen(), PresentPath::renderer);
    EXPECT_EQ(p.rounds(), 2);
}

TEST(PresentProbe, ACancelledRoundKeepsTheLastChoice) {
    PresentProbe p;
    p.start(PresentPath::renderer);
    feed_turn(p, {8000});
    feed_turn(p, {700});
    ASSERT_EQ(p.chosen(), PresentPath::surface);
    // A new round half done, then the window changes size under it.
    p.start(PresentPath::surface);
    feed_turn(p, {700});
    p.sample(100);
    p.cancel();
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.path(), PresentPath::surface);
    EXPECT_EQ(p.rounds(), 1);
    // Samples after the round are ignored.
    for (int i = 0; i < 100; ++i) p.sample(1);
    EXPECT_EQ(p.chosen(), PresentPath::surface);
}

}  // namespace

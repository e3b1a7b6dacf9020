// Texts that sit in a box or beside a neighbour keep clear of it in every language: the
// task lines of the chase setup's panel, and the column heads of the high-score table.
#include "screens_fixture.h"

#include "core/font.h"
#include "platform/gfx.h"
#include "present/lang.h"
#include "screens/screens.h"
#include "traffic/chase.h"

namespace {

// Whether any pixel of the frame in x0..x1, y0..y1 (inclusive) has one of the colours.
bool inked(int x0, int y0, int x1, int y1, std::initializer_list<uint32_t> colours) {
    const Image& f = gfx_frame();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (uint32_t c : colours)
                if ((f.at(x, y) & 0xFFFFFFu) == c) return true;
    return false;
}

}  // namespace

TEST_F(ScreensTest, ChaseSetupPanelLinesStayInsideTheirBox) {
    // The panel's right border stands at x 300 and the vehicle preview ends at x 119; the
    // task line (y 130) and the win rule (y 148) are centred between them.
    constexpr uint32_t white = 0xFFFFFF, runner = 0xFFBE5A, cop = 0x78C8FF;
    for (int l = 0; l < lang_count; ++l) {
        lang_apply(l);
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE("language " + std::to_string(l) + (side == 0 ? ", runner" : ", patrol car"));
            chase_side = side;
            open(chase_setup_screen_create());
            play("", 2);
            EXPECT_FALSE(inked(296, 128, 299, 158, {white, runner, cop})) << "a line reaches the right border";
            EXPECT_FALSE(inked(120, 128, 123, 158, {white, runner, cop})) << "a line reaches the vehicle";
        }
    }
}

TEST_F(ScreensTest, HighScoreColumnHeadsStandApart) {
    // The vehicle head starts at x 162, the score head ends at x 252; between them at least
    // two blanks' room, so that the two read as two heads.
    constexpr uint32_t head = 0x8CDCFF;
    constexpr int head_y = 28 + 19, score_right = 252;
    for (int l = 0; l < lang_count; ++l) {
        SCOPED_TRACE("language " + std::to_string(l));
        lang_apply(l);
        open(scores_screen_create());
        play("", 2);
        const int score_left = score_right - int(px_width(L("sc_points"), 1));
        EXPECT_TRUE(inked(score_left, head_y, score_left + 5, head_y + 7, {head})) << "the score head moved";
        EXPECT_FALSE(inked(score_left - 12, head_y, score_left - 1, head_y + 7, {head}))
            << L("sc_vehicle") << " runs up to " << L("sc_points");
    }
}

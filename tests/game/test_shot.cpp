// F12 screenshots: whole-factor enlargement, never an overwrite, and the key in the loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game_fixture.h"

#include "game/frame.h"
#include "game/shot.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/sprites.h"

namespace {

// A 3 by 2 picture in one dark colour with a single white pixel at the bottom right, so a test can
// tell where a source pixel lands after enlargement.
Image small_frame() {
    Image f;
    f.resize(3, 2, 0xFF102030u);
    f.at(2, 1) = 0xFFFFFFFFu;
    return f;
}

TEST(Shot, EnlargesByTheWholeFactorAndNeverReplacesAnEarlierShot) {
    const TestFolder folder("shot");
    const std::string dir = folder.file("screenshots");
    // Hour, minute and second are single digits to show the padding in the name: 9, 5 and 3 become
    // 090503.
    const LocalTime t{2026, 12, 24, 9, 5, 3};
    const std::string first = shot_save(small_frame(), 3, dir, t);
    ASSERT_EQ(path_name(first), "dashvane_20261224-090503.png");
    Image back;
    ASSERT_TRUE(image_load_png(first, back));
    EXPECT_EQ(back.w, 9);
    EXPECT_EQ(back.h, 6);
    // At factor 3 the white source pixel (2, 1) fills x 6 to 8 and y 3 to 5, so (8, 5) is white,
    // while (5, 2) comes from source pixel (1, 0) and stays dark. The mask leaves alpha out.
    EXPECT_EQ(back.at(8, 5) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(back.at(5, 2) & 0xFFFFFFu, 0x102030u);
    const auto size_before = std::filesystem::file_size(first);
    // The same second again: a new name, the first file as it was.
    const std::string second = shot_save(small_frame(), 1, dir, t);
    EXPECT_EQ(path_name(second), "dashvane_20261224-090503-2.png");
    EXPECT_EQ(std::filesystem::file_size(first), size_before);
    EXPECT_EQ(path_name(shot_save(small_frame(), 1, dir, t)), "dashvane_20261224-090503-3.png");
}

TEST(Shot, AFolderThatCannotBeMadeGivesNoPath) {
    // A file where the folder should be: no user, root included, can make it.
    const TestFolder folder("shot_blocked");
    const std::string dir = folder.path();
    ASSERT_TRUE(file_write_atomic(dir + "screenshots", "not a folder"));
    EXPECT_EQ(shot_save(small_frame(), 2, dir + "screenshots", LocalTime{2026, 1, 1, 0, 0, 0}), "");
}

TEST(Shot, F12InTheGameWritesTheFrameIntoTheSaveFolder) {
    FreshGame game;
    ASSERT_TRUE(game.start("shot_game"));
    const std::string save = game.dir();
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(headless_parse_script("20 tap F12\n40 tap F12\n", ev, err)) << err;
    headless_set_script(ev);
    game_run_frames(60);
    // Not stop, which would also let go of the test folder before the shots in it are looked at.
    game.shutdown();
    const auto shots = file_list(save + "screenshots", "*.png");
    ASSERT_EQ(shots.size(), 2u);
    Image img;
    ASSERT_TRUE(image_load_png(save + "screenshots/" + shots[0], img));
    EXPECT_EQ(img.w % frame_w, 0);
    // Multiplied crosswise to avoid a division: if the width is k times frame_w, the height must
    // be k times frame_h.
    EXPECT_EQ(img.h * frame_w, img.w * frame_h);
}

}  // namespace

// Leaving a menu screen and coming back finds the cursor on the row it was left on, for
// the run of the program; a new start begins on the first rows again.
#include "screens_fixture.h"

#include <functional>
#include <string>

#include "audio/audio.h"
#include "input/input.h"
#include "platform/keys.h"
#include "present/video.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

// Taps of one key, three frames apart, from frame `at` on; `at` moves past the last.
std::string taps(const char* key, int n, long& at) {
    std::string s;
    for (int i = 0; i < n; ++i, at += 3) s += std::to_string(at) + " tap " + key + "\n";
    return s;
}

// The keys of a walk: each word a key tapped, "DOWNxN" N downs, frames apart enough for
// every screen change to land.
std::string walk(std::initializer_list<const char*> words) {
    std::string s;
    long at = 0;
    for (std::string w : words) {
        const size_t x = w.find('x');
        if (x != std::string::npos) {
            s += taps(w.substr(0, x).c_str(), std::stoi(w.substr(x + 1)), at);
        } else {
            s += std::to_string(at) + " tap " + w + "\n";
            at += 4;
        }
    }
    return s;
}

}  // namespace

// Each case leaves one screen from a row that is not its first, comes back by the way a
// player would (the screens in between open on their first rows) and presses ENTER there.
TEST_F(ScreensTest, ScreensReopenWithTheCursorWhereItWasLeft) {
    struct Case {
        const char* what;
        std::unique_ptr<Screen> (*start)();
        std::string input;
        const char* screen;          // where the last ENTER leads from the remembered row
        std::function<bool()> done;  // what it did there, for rows that stay on their screen
    };
    auto none = [] { return true; };
    const Case cases[] = {
        {"title, OPTIONS", title_screen_create, walk({"DOWNx5", "ENTER", "ESC", "ENTER"}), "options", none},
        {"title, LAN RACE", title_screen_create, walk({"DOWNx3", "ENTER", "ESC", "ENTER"}), "lan", none},
        {"options, VIDEO", options_screen_create, walk({"DOWNx4", "ENTER", "ESC", "ENTER"}), "video", none},
        {"video, FULLSCREEN", video_screen_create, walk({"DOWN", "ESC", "DOWNx4", "ENTER", "ENTER"}), "video",
         [] { return fullscreen; }},
        {"audio, EFFECTS", audio_screen_create, walk({"DOWNx3", "ESC", "DOWNx3", "ENTER", "ENTER"}), "audio",
         [] { return music_on && !sfx_on; }},
        {"profile, BACK", profile_screen_create, walk({"DOWN", "ESC", "DOWNx2", "ENTER", "ENTER"}), "options", none},
        {"cheats, BACK", cheats_screen_create, walk({"DOWN", "ESC", "DOWNx5", "ENTER", "ENTER"}), "options", none},
        {"LAN, BACK", lan_screen_create, walk({"DOWNx4", "ESC", "DOWNx3", "ENTER", "ENTER"}), "title", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fullscreen = false;
        video_apply();
        music_on = sfx_on = true;
        options_return_screen = options_screen_create;
        open(c.start());
        play(c.input, 90);
        EXPECT_EQ(current(), c.screen);
        EXPECT_TRUE(c.done());
    }
}

// The controls screen keeps its row and its column.
TEST_F(ScreensTest, ControlsReopenOnTheActionAndColumnLeft) {
    input_defaults();
    open(options_screen_create());
    // CONTROLS, down to GAS, the gamepad column, out and in again, ENTER: the pad button
    // pressed now is GAS's.
    const std::string pad_a = "40 pad on\n42 padpress A\n43 padrelease A\n";
    play(walk({"DOWN", "ENTER", "DOWNx2", "RIGHT", "ESC", "ENTER", "ENTER"}) + pad_a, 50);
    ASSERT_EQ(current(), "controls");
    EXPECT_EQ(bind_pad[act_gas], pad_btn::a);
    // Out and in once more, then ENTER and a key: still GAS, now in the key column.
    play(walk({"LEFT", "ESC", "ENTER", "ENTER"}) + "20 tap Q\n", 26);
    EXPECT_EQ(bind_key[act_gas], vk::of('Q'));
}

// The cursors live for the run of the program: a new start opens every screen on its
// first row.
TEST_F(ScreensTest, ANewStartForgetsTheCursors) {
    open(title_screen_create());
    play(walk({"DOWNx5", "ENTER", "ESC"}), 30);
    ASSERT_EQ(current(), "title");
    ASSERT_TRUE(game.restart());
    EXPECT_EQ(menu_recall("title", 7), 0);
    play("0 tap ENTER\n", 4);
    EXPECT_EQ(current(), "setup");
}

// Cheats screen: typing codes through the typed-character buffer, the rows of found
// cheats, switching them, the message, and the two-step back.
#include "screens_fixture.h"

#include <fstream>
#include <sstream>

#include "platform/gfx.h"
#include "present/lang.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "screens/screens.h"

// Drives the cheats screen through scripted keys, typed characters and mouse, then checks the
// cheat state, the message, the sounds and the screen now showing. The fixture starts the game and
// opens the screen, so a test can call play at once. Each play call continues from the state the
// last one left, so the typed text, cursor row and message timer carry over between calls within a
// test.
class CheatsScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        open(cheats_screen_create());
    }
    // Flushes first, so a switch made just before is in the file when it is read.
    static std::string file_text() {
        save_flush();
        std::ifstream f(save_path());
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Whether any pixel of the message line (y 180..188) has colour c.
    static bool message_in(uint32_t c) {
        const Image& f = gfx_frame();
        for (int y = 180; y < 189; ++y)
            for (int x = 0; x < f.w; ++x)
                if ((f.at(x, y) & 0xFFFFFF) == c) return true;
        return false;
    }
};

TEST_F(CheatsScreenTest, TypedCodesFindTheirCheats) {
    struct Case {
        const char* what;
        std::string input;
        const char* message;
        const char* found;  // id now on, nullptr none
    };
    // The id can differ from the code typed: QUILBORN turns on pdkqxfped.
    const Case cases[] = {
        {"lower case with blanks around", "0 type  wisperghold \n2 tap ENTER\n", "UNLOCKED: GHOST RIDE", "wisperghold"},
        {"typed over several frames", "0 type ZOOM\n3 type brix\n5 type EL\n7 tap ENTER\n", "UNLOCKED: ENDLESS TURBO", "zoombrixel"},
        {"the longest code in full, a fourteenth character ignored", "0 type FENDRIXAMBLOTQ\n2 tap ENTER\n",
         "UNLOCKED: BADGE", "fendrixamblot"},
        {"W both types and would move up: it only types", "0 tap W\n0 type w\n2 type isperghold\n4 tap ENTER\n",
         "UNLOCKED: GHOST RIDE", "wisperghold"},
        {"backspace takes the last character back", "0 type QUILBORNN\n2 tap BACKSPACE\n4 tap ENTER\n", "UNLOCKED: TIME JUMP",
         "pdkqxfped"},
        {"a blank inside does not match", "0 type MERRY FUNDOX\n2 tap ENTER\n", "UNKNOWN CODE", nullptr},
        {"an empty entry shows nothing", "0 type    \n2 tap ENTER\n", "", nullptr},
        {"typing on another row is discarded", "0 tap DOWN\n2 type QUILBORN\n4 tap UP\n6 tap ENTER\n", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cheats, message and sounds outlive a screen, so each is reset; otherwise a find in one
        // case would make cheat_any true in the next.
        cheat_init();
        cheat_msg.clear();
        open(cheats_screen_create());
        audio_stop_all();
        play(c.input, 12);
        EXPECT_EQ(cheat_msg, c.message);
        EXPECT_EQ(cheat_any(), c.found != nullptr);
        if (c.found) {
            EXPECT_TRUE(cheat_on(c.found));
        }
        EXPECT_EQ(sounding("snd_award"), c.found != nullptr);
        // Cases expecting an empty message must stay silent: neither sound may play.
        EXPECT_EQ(sounding("snd_reset"), std::string(c.message) == "UNKNOWN CODE");
        EXPECT_EQ(current(), "cheats");
    }
}

TEST_F(CheatsScreenTest, AFoundCheatGetsItsRowAtOnceAndSwitches) {
    // Found, then straight down onto its row: right switches it off and the file says so.
    play("0 type WISPERGHOLD\n1 tap ENTER\n2 tap DOWN\n4 tap RIGHT\n", 8);
    EXPECT_FALSE(cheat_on("wisperghold"));
    EXPECT_TRUE(cheat_found[2]);
    EXPECT_NE(file_text().find("wisperghold_on=0"), std::string::npos);
    play("0 tap LEFT\n", 3);
    EXPECT_TRUE(cheat_on("wisperghold"));
    play("0 tap ENTER\n", 3);
    EXPECT_FALSE(cheat_on("wisperghold"));
    // Typed again while off: stays off.
    play("0 tap UP\n2 type wisperghold\n4 tap ENTER\n", 6);
    EXPECT_EQ(cheat_msg, "ALREADY UNLOCKED: GHOST RIDE");
    EXPECT_FALSE(cheat_on("wisperghold"));
    // BACK follows the one cheat row.
    play("0 tap DOWN\n2 tap DOWN\n4 tap ENTER\n", 6);
    EXPECT_EQ(current(), "title");
}

TEST_F(CheatsScreenTest, UnknownCodeShowsRedForItsTimeThenGoes) {
    play("0 type NOTACODE\n2 tap ENTER\n", 10);
    EXPECT_EQ(cheat_msg, L("cheat_unknown"));
    EXPECT_TRUE(message_in(0xFF8C78));
    play("", 200);  // 7 + 200 of the 210 frames in 3.5 s
    EXPECT_TRUE(message_in(0xFF8C78));
    // 207 frames have counted down so far; four more make 211, past the 210, and the timer rests
    // at exactly 0.
    play("", 4);
    EXPECT_EQ(cheat_msg_t, 0);
    EXPECT_FALSE(message_in(0xFF8C78));
    play("0 type QUILBORN\n1 tap ENTER\n", 4);
    EXPECT_TRUE(message_in(0x78FF96));
}

TEST_F(CheatsScreenTest, BackClearsTheTypedCodeFirst) {
    play("0 type QUIL\n2 tap ESC\n", 4);
    EXPECT_EQ(current(), "cheats");
    // Had QUIL remained, BORN would complete QUILBORN and unlock a cheat.
    play("0 type BORN\n2 tap ENTER\n", 4);
    EXPECT_EQ(cheat_msg, L("cheat_unknown")) << "the first back cleared QUIL";
    // One ESC is enough here because the failed ENTER also emptied the entry.
    play("0 tap ESC\n", 3);
    EXPECT_EQ(current(), "title");

    // From the BACK row a click leaves as well.
    open(cheats_screen_create());
    // The pointer arrives with the button up, then presses two frames later, so the press is a
    // fresh click.
    play(mouse_at(0, 40, 60) + mouse_at(2, 40, 60, true), 3);
    EXPECT_EQ(current(), "title");
}

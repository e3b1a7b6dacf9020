// High-score screen: pages, rows as shown, the online view's messages, leaving.
#include "screens_fixture.h"
#include "silent_server.h"

#include "net/online.h"
#include "platform/http.h"
#include "present/lang.h"
#include "progress/save.h"
#include "screens/scores.h"
#include "screens/screens.h"

TEST_F(ScreensTest, ScoresPagesAndRows) {
    EXPECT_EQ(scores_page_count(4), 2);
    EXPECT_EQ(scores_page_count(3), 2);
    EXPECT_EQ(scores_page_count(1), 1);
    EXPECT_EQ(scores_page_count(0), 1);

    struct Case { ScoreEntry e; bool empty; const char* goal; const char* veh; const char* score; const char* date; };
    const Case cases[] = {
        {{"ANN", 1234, "23.12.26", 2, 0}, false, "ZC", nullptr, "0001234", "23.12.26"},
        // A local date keeps its blanks in the save file and shows zero-padded like the board's.
        {{"PAD", 77, "15. 6.26", 1, 0}, false, "ZB", nullptr, "0000077", "15.06.26"},
        {{"SS RUN", 50, "", -1, 7}, false, nullptr, "-", "0000050", "-"},
        {{"", 999, "1.1.26", 1, 1}, true, "", "", "", ""},
        {{"BIG", 123456789, "x", 4, -1}, false, "ZE", "-", "123456789", "x"},
    };
    for (const Case& c : cases) {
        const ScoreRow r = scores_row(&c.e);
        EXPECT_EQ(r.empty, c.empty) << c.e.name;
        if (c.empty) continue;
        EXPECT_EQ(r.goal, c.goal ? std::string(c.goal) : L("sc_section")) << c.e.name;
        if (c.veh) {
            EXPECT_EQ(r.veh, c.veh) << c.e.name;
        }
        EXPECT_EQ(r.score, c.score) << c.e.name;
        EXPECT_EQ(r.date, c.date) << c.e.name;
    }
    EXPECT_TRUE(scores_row(nullptr).empty);
}

TEST_F(ScreensTest, ScoresOnlineViewSaysWhyThereAreNoRows) {
    // Checked before an address and key are set, because the message for a switched-off online
    // board depends on them.
    EXPECT_EQ(scores_online_message(0), L("sc_off"));
    online_url = "http://127.0.0.1:9/board";
    online_key = "k";
    struct Case { int state; std::string want; };
    const Case cases[] = {{0, ""}, {1, L("sc_loading")}, {2, ""}, {3, L("sc_fail")}};
    for (const Case& c : cases) {
        // The state is written directly, so each message is tested without a request being made.
        // Only loading and failed have a text.
        online_state[1] = c.state;
        EXPECT_EQ(scores_online_message(1), c.want) << c.state;
    }
    // A cup number past the end must give an empty text instead of reading beyond the states.
    EXPECT_EQ(scores_online_message(99), "");
}

TEST_F(ScreensTest, ScoresScreenTurnsPagesAndLeavesOnConfirmBackOrClick) {
    struct Case { const char* what; std::string input; const char* screen; };
    const Case cases[] = {
        {"pages and views stay here", "0 tap LEFT\n3 tap RIGHT\n6 tap UP\n9 tap DOWN\n12 wheel 1\n", "scores"},
        {"enter", "0 tap ENTER\n", "title"},
        {"escape", "0 tap ESC\n", "title"},
        {"pad start", "0 pad on\n1 padpress START\n", "title"},
        {"click on the hint lines", mouse_at(0, 160, 206, true), "title"},
        {"click on the page label turns the page only", mouse_at(0, 300, 8, true), "scores"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Most cases end on the title, so each one needs a newly opened screen.
        open(scores_screen_create());
        play(c.input, 16);
        EXPECT_EQ(current(), c.screen);
    }
}

TEST_F(ScreensTest, ScoresOnlineViewAsksForItsPageOnceWhileLoading) {
    const SilentServer silent;
    ASSERT_GT(silent.port, 0);
    online_url = silent.url();
    online_key = "k";
    open(scores_screen_create());
    play("0 tap DOWN\n", 2);
    // Going down switches to the online view, which asks for both cups of the first page, one
    // request each.
    EXPECT_EQ(online_reqs.size(), 2u);
    EXPECT_EQ(online_state[0], int(OnlineState::loading));
    online_reqs.clear();  // answers to these no longer count
    http_reset();
    // Out and back in while loading: no second request for the same cups.
    play("0 tap UP\n2 tap DOWN\n", 4);
    // The request list was emptied by hand, so it is the loading state that holds back a second
    // request.
    EXPECT_TRUE(online_reqs.empty());
    // The next page's cups are asked for when turning to it in the online view.
    play("0 tap RIGHT\n", 2);
    EXPECT_EQ(online_reqs.size(), 2u);
    EXPECT_EQ(online_state[2], int(OnlineState::loading));
    EXPECT_EQ(online_state[3], int(OnlineState::loading));
    // Back on page 1: a loaded list stays, a failed one is asked again.
    online_reqs.clear();
    http_reset();
    online_state[0] = int(OnlineState::loaded);
    online_state[1] = int(OnlineState::failed);
    play("0 tap LEFT\n", 2);
    // This has to stop the test on failure, since the next line reads the first request and an
    // empty list has none.
    ASSERT_EQ(online_reqs.size(), 1u);
    EXPECT_EQ(online_reqs.begin()->second.cup, 1);
    online_reqs.clear();
    http_reset();
    // The local view asks for nothing.
    open(scores_screen_create());
    // A newly opened screen starts in the local view, so turning the page there sends nothing.
    play("0 tap RIGHT\n", 2);
    EXPECT_TRUE(online_reqs.empty());
}

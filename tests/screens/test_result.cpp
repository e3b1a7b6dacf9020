// Result screen: goal marks, rank, the input delay and where each kind of run goes next.
#include "screens_fixture.h"
#include "silent_server.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "net/net.h"
#include "net/online.h"
#include "platform/http.h"
#include "present/devlog.h"
#include "progress/cheats.h"
#include "progress/names.h"
#include "progress/save.h"
#include "race/result.h"
#include "traffic/chase.h"

// Characters are counted from 1. The split looks for a blank in places 30 to 49 and keeps that
// blank at the end of the first part. With none there, the text is cut hard after 29 characters.
TEST(ResultRules, ClosingSentenceSplitsAtTheFirstBlankFrom30On) {
    const std::string a29(29, 'A');
    struct Case { std::string text, first, second; };
    // In the last case the blanks at 9, 14, 18 and 26 are passed over; the one at 30, after the
    // second THE, ends the first part. In the fourth case the blank stands at 50, one too late, so
    // the cut falls after the 29 A's.
    const Case cases[] = {
        {"SHORT", "SHORT", ""},
        {a29 + "BC DEF", a29 + "BC ", "DEF"},               // blank at character 32
        {a29 + " REST", a29 + " ", "REST"},                  // blank at character 30
        {a29 + std::string(20, 'X') + " Y", a29, std::string(20, 'X') + " Y"},  // none in 30..49
        {"STRAIGHT DOWN THE MIDDLE: THE CLASSIC ROUTE", "STRAIGHT DOWN THE MIDDLE: THE ", "CLASSIC ROUTE"},
    };
    for (const Case& c : cases) {
        const auto [first, second] = result_split_ending(c.text);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
    // The letter in the key is not always the one the headline shows: ending 0 has the key goal_d
    // here, while the headline test below expects GOAL A for it.
    EXPECT_STREQ(result_ending_key(0), "goal_d");
    EXPECT_STREQ(result_ending_key(2), "goal_c");
    EXPECT_STREQ(result_ending_key(4), "goal_a");
}

class ResultTest : public ScreensTest {
protected:
    // Fills in the run before opening the screen, because opening already works out the rank and
    // the goal mark: the tests read both without playing a frame. In the case tables mode 0 is the
    // cup, 1 a single stage, 2 a LAN duel and 3 a chase.
    void finish(int mode, bool ok, int ending, double score) {
        run.mode = RunMode(mode);
        run.result_ok = ok;
        run.ending = ending;
        run.run_score = score;
        // Anything but -1 will do: the tests check that it survives the input delay and becomes -1
        // on leaving.
        run.new_veh = 4;
        open(result_screen_create());
    }
};

TEST_F(ResultTest, EachRunGoesWhereItBelongs) {
    struct Case {
        const char* what;
        int mode;
        bool ok;
        double score;
        double lowest;  // score of the table's third entry
        bool cheat;
        int rank;
        const char* next;
    };
    // Rank counts from 0, and -1 means no place. Against 20000, 10000 and 500, a score of 501 gets
    // rank 2, while 500 only ties with the third entry and gets -1.
    const Case cases[] = {
        {"cup run at goal C ranks", 0, true, 9000, 0, false, 2, "name_entry"},
        {"equal to the lowest entry does not rank", 0, true, 500, 500, false, -1, "title"},
        {"above the lowest takes the third place", 0, true, 501, 500, false, 2, "name_entry"},
        {"a cheat keeps it off the table", 0, true, 9000, 0, true, -1, "title"},
        {"time-up never ranks", 0, false, 9000, 0, false, -1, "title"},
        {"single stage never ranks", 1, true, 9000, 0, false, -1, "title"},
        {"chase back to the title", 3, true, 9000, 0, false, -1, "title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreList& list = score_list();
        // Table and goal marks start afresh for each case, so nothing an earlier case left behind
        // can decide a later one.
        list = ScoreList{};
        list[0] = {"A", 20000, "", 0, 0};
        list[1] = {"B", 10000, "", 0, 0};
        if (c.lowest > 0) list[2] = {"C", c.lowest, "", 0, 0};
        goals_seen[0] = {};
        cheat_found.assign(cheat_found.size(), c.cheat);
        cheat_on_flags.assign(cheat_on_flags.size(), c.cheat);
        // Ending 2 is passed even for runs that failed or were no cup run, so the mark checked
        // below depends on the outcome and the mode alone. A cheat costs the rank but not the
        // mark.
        finish(c.mode, c.ok, 2, c.score);
        EXPECT_EQ(result.rank, c.rank);
        EXPECT_EQ(goals_seen[0][2], c.ok && c.mode == 0);
        // Presses during the first 0.7 s change nothing.
        play("0 tap ENTER\n20 tap ESC\n", 42);
        EXPECT_EQ(current(), "result");
        EXPECT_EQ(run.new_veh, 4);
        play("0 tap ENTER\n", 2);
        EXPECT_EQ(current(), c.next);
        EXPECT_EQ(run.new_veh, -1);
        // Leaving a chase puts the mode back to cup; the other modes tested here stay as they
        // were.
        EXPECT_EQ(int(run.mode), c.mode == 3 ? 0 : c.mode);
        if (current() == "name_entry") {
            EXPECT_EQ(name_mode, 0);
        }
    }
}

// The headline, the reason under it and a duel's verdict for each way a run ends.
TEST_F(ResultTest, HeadlineFollowsTheOutcomeAndTheMode) {
    struct Case {
        const char* what;
        int mode;
        bool ok;
        int ending;
        int chase, lan;  // chase_over and net_result
        const char* title;
        const char* reason;
        const char* verdict;
    };
    // The title follows ok alone, so a lost LAN duel still reads STAGE CLEAR. The reason appears
    // only when ok is false and chase_over is 0. A duel or chase left undecided at 0 counts as
    // lost.
    const Case cases[] = {
        {"cup run at goal C", 0, true, 2, 0, 0, "GOAL C", "", ""},
        {"cup run at goal A", 0, true, 0, 0, 0, "GOAL A", "", ""},
        {"cup run out of time", 0, false, -1, 0, 0, "GAME OVER", "THE CLOCK RAN OUT", ""},
        {"single stage cleared", 1, true, -1, 0, 0, "STAGE CLEAR", "", ""},
        {"single stage out of time", 1, false, -1, 0, 0, "GAME OVER", "THE CLOCK RAN OUT", ""},
        {"chase won", 3, true, -1, 1, 0, "STAGE CLEAR", "", "YOU WIN"},
        {"chase lost to the rams or an escape", 3, false, -1, 2, 0, "GAME OVER", "", "YOU LOSE"},
        {"chase out of time", 3, false, -1, 0, 0, "GAME OVER", "THE CLOCK RAN OUT", "YOU LOSE"},
        {"LAN duel won", 2, true, -1, 0, 1, "STAGE CLEAR", "", "YOU WIN"},
        {"LAN duel lost", 2, true, -1, 0, 2, "STAGE CLEAR", "", "YOU LOSE"},
        {"LAN duel out of time", 2, false, -1, 0, 0, "GAME OVER", "THE CLOCK RAN OUT", "YOU LOSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chase_over = c.chase;
        // Set for every case, as the 2 of the lost duel would otherwise carry over into the one
        // that runs out of time.
        net_result = decltype(net_result)(c.lan);
        finish(c.mode, c.ok, c.ending, 1000);
        const ResultHeadline h = result_headline();
        EXPECT_EQ(h.title, c.title);
        EXPECT_EQ(h.reason, c.reason);
        EXPECT_EQ(h.verdict, c.verdict);
        // A cup run or single stage has no verdict, so won is false there even when the goal was
        // reached.
        EXPECT_EQ(h.won, std::string(c.verdict) == "YOU WIN");
    }
}

TEST_F(ResultTest, AClickLeavesLikeAKey) {
    finish(0, false, -1, 0);
    play(mouse_at(10, 100, 100, true), 20);
    EXPECT_EQ(current(), "result");
    // The first click came at frame 10, inside the delay. This one comes 20 + 30 = 50 frames after
    // opening, past the 42 that the delay test above covers.
    play(mouse_at(0, 100, 100) + mouse_at(30, 100, 100, true), 32);
    EXPECT_EQ(current(), "title");
}

TEST_F(ResultTest, AFinishedRunIsReportedOnlineOnceFromTheRightScreen) {
    const SilentServer silent;
    ASSERT_GT(silent.port, 0);
    online_url = silent.url();
    online_key = "k";
    // The log line tells which screen sent the report, so the log has to be on.
    dev_mode = true;
    struct Case {
        const char* what;
        int mode;
        bool ok;
        double score;
        bool cheat;
        const char* profile;
        const char* line;  // the log line of the report, "" for none sent
    };
    // Against a third entry of 5000, 100 finds no place and 30000 comes first. The last three
    // cases keep the 30000, so it is not a low score that stops their report.
    const Case cases[] = {
        {"no local place: the result screen reports it", 0, true, 100, false, "KIM",
         "result: Lauf ohne lokalen Platz, melde als KIM"},
        {"no profile name: NO NAME", 0, true, 100, false, "", "result: Lauf ohne lokalen Platz, melde als NO NAME"},
        {"a local place: the name entry reports it", 0, true, 30000, false, "KIM",
         "name_entry: Lauf mit lokalem Platz, melde als KIM"},
        {"a cheat: refused", 0, true, 30000, true, "KIM", ""},
        {"time up: nothing", 0, false, 30000, false, "KIM", ""},
        {"single stage: nothing", 1, true, 30000, false, "KIM", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        score_list() = ScoreList{};
        score_list()[0] = {"A", 20000, "", 0, 0};
        score_list()[1] = {"B", 10000, "", 0, 0};
        score_list()[2] = {"C", 5000, "", 0, 0};
        cheat_found.assign(cheat_found.size(), c.cheat);
        cheat_on_flags.assign(cheat_on_flags.size(), c.cheat);
        profile_name = c.profile;
        online_reqs.clear();
        finish(c.mode, c.ok, 2, c.score);
        // Past the result screen, and past the name entry when it comes.
        play("45 tap ENTER\n50 tap ENTER\n", 52);
        // Counted after both screens have been passed, so a ranked run reported by each of them
        // would show up as 2.
        EXPECT_EQ(online_reqs.size(), *c.line ? 1u : 0u);
        if (*c.line) {
            const std::string log = [] {
                std::ifstream f(dev_file);
                std::stringstream ss;
                ss << f.rdbuf();
                return ss.str();
            }();
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
            EXPECT_NE(log.find("online_submit: Anfrage"), std::string::npos);
        }
        http_reset();
        // A log left over would still hold the online_submit line of an earlier case and let a
        // later one pass without a request.
        if (!dev_file.empty()) std::remove(dev_file.c_str());
        dev_file.clear();
    }
    // These globals outlive the test, so they are put back for whatever runs next.
    dev_mode = false;
    online_reqs.clear();
}

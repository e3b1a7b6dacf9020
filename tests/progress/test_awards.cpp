// Awards: each one driven to its unlock through the calls that feed it, the progress
// texts, the clean stage, the full-speed seconds, the eggs and the toast.
#include "save_fixture.h"

#include <cmath>
#include <functional>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "progress/awards.h"

namespace {

// A screen with nothing but a name, so a test can make "race" or "title" the current screen
// without building the real one. It keeps the pointer it is given and copies nothing, so the text
// must outlive the screen, as string literals do.
struct NamedScreen : Screen {
    const char* id;
    explicit NamedScreen(const char* i) : id(i) {}
    const char* name() const override { return id; }
};

}  // namespace

class AwardsTest : public SaveTest {
protected:
    // A top of 1 makes 12000 the car's full speed, the figure drive_flat_out feeds in. The sounds
    // are stopped last so that award_sounding can only hear an award won by the test itself.
    void SetUp() override {
        SaveTest::SetUp();
        run.cup = 0;
        run.veh.top = 1;
        audio_stop_all();
    }
    static bool award_sounding() { return audio_sound_playing(sfx_id("snd_award")); }
    // The file is gone; whatever writes it next brings it back.
    void forget_file() { std::filesystem::remove(save_path()); }
    // Waits for a write still on its way before looking, or a late one would pass for none. After
    // forget_file, a file found here means that something has been saved since.
    bool file_written() const {
        save_flush();
        return std::filesystem::exists(save_path());
    }
    // Feeds whole steps of 1/60 s. Rounding keeps a product just under a whole number from losing
    // a step: 299.5 s gives 17970 steps and 0.5 s gives 30, together the 18000 steps of five
    // minutes.
    static void drive_flat_out(double seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) award_note_speed(1.0 / 60, 12000, false);
    }
    // Both ends are included, so 0 to 13 starts fourteen stages. The cup stays set afterwards, and
    // the closing step of a case counts for the same cup.
    static void start_cup_stages(int cup, int from, int to) {
        run.cup = cup;
        for (int s = from; s <= to; ++s) award_note_stage(s);
    }
    // Marks goals 0 to n-1: with n = 4 only goal 4 of the five is left open.
    static void goals(int cup, int n) {
        run.cup = cup;
        for (int g = 0; g < n; ++g) goal_mark(g);
    }
};

// Each award: what leaves it one step short, and the step that wins it.
TEST_F(AwardsTest, EachAwardUnlocksOnTheStepThatCompletesIt) {
    struct Case {
        int award;
        std::function<void()> almost, last;
    };
    // Where a case sets a cup in its first part, its last step relies on that cup still being
    // current. Award 6 starts stages 1 to 14 and then 0, so the order of the stages must not
    // matter.
    const Case cases[] = {
        {0, [] { for (int i = 0; i < 9; ++i) award_note_crash(); }, [] { award_note_crash(); }},
        {1, [] { goals(2, 4); }, [] { goal_mark(4); }},
        {2, [] { drive_flat_out(299.5); }, [] { drive_flat_out(0.5); }},
        {3, [] { start_cup_stages(0, 0, 13); }, [] { award_note_stage(14); }},
        {4, [] { award_note_stage(3); }, [] { award_note_goal(); }},
        {5, [] { start_cup_stages(1, 0, 13); }, [] { award_note_stage(14); }},
        {6, [] { start_cup_stages(2, 1, 14); }, [] { award_note_stage(0); }},
        {7, [] { start_cup_stages(3, 0, 13); }, [] { award_note_stage(14); }},
    };
    // The toast and the sound are cleared by hand beside save_defaults, or those left by the case
    // before would pass for this one's.
    for (const Case& c : cases) {
        SCOPED_TRACE("award " + std::to_string(c.award));
        save_defaults();
        aw_toast = {};
        audio_stop_all();
        c.almost();
        EXPECT_EQ(award_done_count(), 0);
        EXPECT_FALSE(award_sounding());
        c.last();
        EXPECT_TRUE(award_have(c.award));
        // Exactly one: the closing step must not win a second award along the way.
        EXPECT_EQ(award_done_count(), 1);
        EXPECT_EQ(aw_toast.idx, c.award);
        EXPECT_DOUBLE_EQ(aw_toast.t, award_toast_len);
        EXPECT_TRUE(award_sounding());
        EXPECT_TRUE(has_line("a" + std::to_string(c.award) + "=1"));
    }
}

TEST_F(AwardsTest, ProgressTexts) {
    struct Case { int award; std::function<void()> set; const char* text; };
    // Values stop at the goal, so 27 crashes read 10/10. Times are cut, not rounded: 125.9 s is
    // 2:05, and 299.99 s stays 4:59 until the award is really due. Goals are not added up over the
    // cups: three in cup 1 and one in cup 3 read 3/5, not 4/5.
    const Case cases[] = {
        {0, [] { stat_crashes = 3; }, "3/10"},
        {0, [] { stat_crashes = 27; }, "10/10"},
        {1, [] { goals_seen[1] = {true, false, true, true, false}; goals_seen[3][0] = true; }, "3/5"},
        {2, [] { stat_full_t = 125.9; }, "2:05/5:00"},
        {2, [] { stat_full_t = 299.99; }, "4:59/5:00"},
        {2, [] { stat_full_t = 4000; }, "5:00/5:00"},
        {3, [] { stages_driven[0][2] = stages_driven[0][9] = true; stages_driven[1][0] = true; }, "2/15"},
        {4, [] {}, "OPEN"},
        {4, [] { awards[4] = true; }, "DONE"},
        {7, [] { stages_driven[3].fill(true); }, "15/15"},
    };
    for (const Case& c : cases) {
        save_defaults();
        c.set();
        EXPECT_EQ(award_progress(c.award), c.text) << "award " << c.award;
    }
    EXPECT_EQ(award_progress(8), "");
    EXPECT_EQ(award_progress(-1), "");
}

TEST_F(AwardsTest, NoClaimsCountsOnlyCrashesSinceTheStageBegan) {
    award_note_stage(0);
    award_note_crash();
    award_note_goal();
    EXPECT_FALSE(award_have(4)) << "a crash in this stage";
    // Starting a stage makes it clean again although the crash before it stays counted, so the
    // goal now wins the award.
    award_note_stage(1);  // the next stage of the same run
    award_note_goal();
    EXPECT_TRUE(award_have(4));
    // A stage index outside the pyramid still starts a clean stage but marks nothing.
    award_note_crash();
    award_note_stage(15);
    EXPECT_TRUE(stage_clean);
    // The two are stages 0 and 1; index 15 has added none.
    EXPECT_EQ(award_stages_driven(0), 2);
}

TEST_F(AwardsTest, FullSpeedCountsOnlyFlatOutAndWritesEveryTenSeconds) {
    run.veh.top = 0.9;
    // With a top of 0.9 full speed is 10800. The limit lies between 0.984 and 0.985 of it: 10627.2
    // counts nothing, 10638 counts its whole time step.
    const double top = 12000 * 0.9;
    award_note_speed(1, top * 0.984, false);
    award_note_speed(1, top, true);  // spinning
    EXPECT_EQ(stat_full_t, 0);
    award_note_speed(0.5, top * 0.985, false);
    EXPECT_DOUBLE_EQ(stat_full_t, 0.5);

    forget_file();
    // The total goes from 0.5 to 0.9 s here and to 1.1 s in the next call. That crosses a whole
    // second, but a write waits for a multiple of ten, as 9.95 to 10.05 does below.
    award_note_speed(0.4, top, false);
    EXPECT_FALSE(file_written()) << "no whole second crossed";
    award_note_speed(0.2, top, false);
    EXPECT_FALSE(file_written()) << "a whole second, not a tenth one";
    stat_full_t = 9.95;
    award_note_speed(0.1, top, false);
    EXPECT_TRUE(file_written()) << "ten seconds flat out reach the file";

    // Crossing 300 s wins LEAD FOOT; after that a second passes without a write.
    stat_full_t = 299.95;
    forget_file();
    award_note_speed(0.1, top, false);
    EXPECT_TRUE(award_have(2));
    EXPECT_TRUE(has_line("a2=1"));
    forget_file();
    // The total still grows once the award is won, from 300.05 to 301.05 s.
    award_note_speed(1, top, false);
    EXPECT_FALSE(file_written());
    EXPECT_NEAR(stat_full_t, 301.05, 1e-9);
}

TEST_F(AwardsTest, StagesCountPerCupAndOnlyTheFirstStartWrites) {
    forget_file();
    award_note_stage(4);
    EXPECT_TRUE(file_written());
    forget_file();
    // The stage is marked already, so starting it again changes neither the count nor the file.
    award_note_stage(4);
    EXPECT_FALSE(file_written()) << "driven before";
    EXPECT_EQ(award_stages_driven(0), 1);
    EXPECT_EQ(award_stages_driven(1), 0);
    EXPECT_EQ(award_stages_driven(9), 0);
    EXPECT_EQ(award_stages_driven(-1), 0);
}

TEST_F(AwardsTest, EggsCountOnlyInTheRaceAndOnlyOnce) {
    // The egg check goes by the current screen. Opening only leaves the screen pending, so it has
    // to be applied before an egg is noted.
    screen_open(std::make_unique<NamedScreen>("title"));
    screen_apply_pending();
    award_note_egg(3);
    EXPECT_FALSE(eggs_seen[3]) << "outside a race";

    screen_open(std::make_unique<NamedScreen>("race"));
    screen_apply_pending();
    forget_file();
    award_note_egg(3);
    EXPECT_TRUE(eggs_seen[3]);
    EXPECT_TRUE(has_line("e3=1"));
    forget_file();
    award_note_egg(3);
    // Indices 7 and -1 mark nothing and write nothing; the count at the end shows egg 3 alone.
    award_note_egg(7);
    award_note_egg(-1);
    EXPECT_FALSE(file_written());
    EXPECT_EQ(std::count(eggs_seen.begin(), eggs_seen.end(), true), 1);
}

TEST_F(AwardsTest, SeveralAtOnceLeaveTheToastOnTheLastAndWonStaysWon) {
    // Setting the values directly unlocks nothing yet. award_check then finds three goals met, and
    // the toast keeps the last of them, award 6.
    stat_crashes = 10;
    stat_full_t = 300;
    stages_driven[2].fill(true);
    award_check();
    EXPECT_TRUE(award_have(0));
    EXPECT_TRUE(award_have(2));
    EXPECT_TRUE(award_have(6));
    EXPECT_EQ(aw_toast.idx, 6);

    // Once won, an award raises nothing again.
    aw_toast = {};
    audio_stop_all();
    award_unlock(0);
    // The crash count is already past its goal, so this looks at a won award again and must stay
    // silent.
    award_note_crash();
    EXPECT_EQ(aw_toast.t, 0);
    EXPECT_FALSE(award_sounding());
    award_unlock(8);
    award_unlock(-1);
    EXPECT_EQ(award_done_count(), 3);

    // The file keeps them.
    save_load();
    // Award 6 comes back from the file, while award 4, which was not won, stays open.
    EXPECT_TRUE(award_have(6));
    EXPECT_FALSE(award_have(4));
}

TEST_F(AwardsTest, ToastCountsDownToZeroAndStops) {
    award_unlock(5);
    for (int i = 0; i < 60; ++i) award_toast_update(1.0 / 60);
    EXPECT_NEAR(aw_toast.t, award_toast_len - 1, 1e-9);
    // 400 steps are about 6.7 s, more than the toast has left. The time must stop at exactly 0 and
    // not run below it, and the index stays as it was.
    for (int i = 0; i < 400; ++i) award_toast_update(1.0 / 60);
    EXPECT_EQ(aw_toast.t, 0);
    EXPECT_EQ(aw_toast.idx, 5);
}

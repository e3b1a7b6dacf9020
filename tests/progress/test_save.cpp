// Save file: defaults, every key written and read back, the older goal keys, clamping,
// unknown keys, the developer-log line, and the high-score lists and goal marks.
#include "save_fixture.h"

#include <sys/stat.h>

#include <cstdio>

#include "audio/audio.h"
#include "core/util.h"
#include "input/input.h"
#include "net/online.h"
#include "platform/gfx.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/cheats.h"
#include "track/catalogue.h"

namespace {

// Three full entries with a different value in each field, so fields or rows swapped on the way to
// the file and back would show. The callers pass the scores in falling order, as a list keeps
// them.
ScoreList list_of(double a, double b, double c) {
    ScoreList l;
    l[0] = {"ANNA", a, "01.02.25", 4, 1};
    l[1] = {"BEN", b, "02.02.25", 3, 2};
    l[2] = {"CARLA", c, "03.02.25", 0, 5};
    return l;
}

}  // namespace

TEST_F(SaveTest, FirstStartTakesEveryDefault) {
    EXPECT_FALSE(file_exists(save_path())) << "start-up alone writes nothing";
    // Stops the test here if the size is wrong, since the loop below indexes four cups.
    ASSERT_EQ(scores.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        for (const ScoreEntry& e : score_list(c)) {
            EXPECT_EQ(e.name, "");
            EXPECT_EQ(e.score, 0);
            EXPECT_EQ(e.datum, "");
            // An empty entry has -1 for goal and car, because 0 is a real index for both.
            EXPECT_EQ(e.goal, -1);
            EXPECT_EQ(e.veh, -1);
        }
        EXPECT_EQ(count_true(goals_seen[size_t(c)]), 0);
        EXPECT_EQ(count_true(stages_driven[size_t(c)]), 0);
        EXPECT_FALSE(cup_done[size_t(c)]);
    }
    EXPECT_EQ(count_true(awards), 0);
    EXPECT_EQ(count_true(eggs_seen), 0);
    EXPECT_EQ(lang, 1) << "the system's language";
    EXPECT_EQ(run.cup, 0);
    EXPECT_TRUE(music_on);
    EXPECT_TRUE(sfx_on);
    EXPECT_EQ(vol_music, 0.8);
    EXPECT_EQ(vol_sfx, 0.9);
    EXPECT_EQ(music_choice, 0);
    EXPECT_EQ(win_scale, 3);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(filter, 0);
    EXPECT_EQ(filter_amt, 1);
    EXPECT_FALSE(dev_mode);
    EXPECT_GT(fb_url.size(), 4u) << "the social button has a default page";
    EXPECT_EQ(online_url, "");
    EXPECT_EQ(online_key, "");
    EXPECT_TRUE(save_ok());
}

// Every value away from its default survives a write and a fresh read.
TEST_F(SaveTest, EveryKeyReadsBackAsWritten) {
    // Each value differs from its default, so a key that is not written or not read comes back as
    // the default and fails below. The fractions 61.5 and 1234567.25 are exact in binary and can
    // be compared for equality.
    goals_seen[2][3] = true;
    scores[1] = list_of(900, 500, 300);
    awards[6] = true;
    eggs_seen[4] = true;
    stages_driven[3][14] = true;
    cup_done[2] = true;
    stat_crashes = 17, stat_full_t = 61.5, stat_dist = 1234567.25, stat_races = 4, stat_wins = 2,
    stat_duels = 3, stat_risky = 9;
    profile_name = "JORG";
    custom_dir = "/home/jörg/Musik";
    dev_mode = true;
    lang = 0;
    // Goes through the track code instead of setting run.cup; the cup read back below is this one.
    track_use_cup(2);
    music_on = false, music_choice = 3, vol_music = 0.3, vol_sfx = 0.7, sfx_on = false;
    win_scale = 2, fullscreen = true, filter = filter_16bit, filter_amt = 0.6;
    // Cheat 1 is found and on, cheat 3 is found but off, so the two states have to be stored apart
    // from each other.
    cheat_found[1] = true, cheat_on_flags[1] = true, cheat_found[3] = true;
    // 32772 is above 32767, so a pad code squeezed into a signed 16-bit number on the way would
    // come back wrong.
    bind_key[act_gas] = 65, bind_pad[act_horn] = 32772;
    ASSERT_TRUE(save_store());
    // save_store may leave the write still running; save_flush waits for it and gives its outcome.
    // Both must succeed before the file can be looked at.
    ASSERT_TRUE(save_flush());

    struct stat st{};
    ASSERT_EQ(stat(save_path().c_str(), &st), 0);
    // The mask leaves the permission bits alone. 0600 lets the owner read and write and gives
    // nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds the leaderboard key";
    // has_line compares whole lines without regard to their section, so the section headers are
    // looked for as lines of their own.
    for (const char* line : {"[top1]", "score0=900", "name2=CARLA", "veh2=5", "c2g3=1", "[driven3]", "s14=1",
                             "[done]", "c2=1", "fulltime=61.5", "pdkqxfped_on=0", "fendrixamblot_on=1",
                             "zoombrixel=1", "k_gas=65", "p_horn=32772", "eigener_ordner=/home/jörg/Musik"})
        EXPECT_TRUE(has_line(line)) << line;
    EXPECT_FALSE(has_line("outtatime_on=0"));

    // Memory has to lose the values set above, or a key missing from the file would pass
    // unnoticed. The music folder and the developer flag are cleared by hand, the cheats and
    // bindings through their own calls.
    save_defaults();
    cheat_init();
    input_defaults();
    custom_dir.clear();
    dev_mode = false;
    save_load();
    EXPECT_TRUE(goals_seen[2][3]);
    EXPECT_EQ(count_true(goals_seen[2]), 1);
    // Every field is compared, since matching scores alone would not show that names, dates, goals
    // and cars stayed with them.
    for (int r = 0; r < 3; ++r) {
        const ScoreEntry want = list_of(900, 500, 300)[size_t(r)];
        const ScoreEntry& e = score_list(1)[size_t(r)];
        EXPECT_EQ(e.name, want.name);
        EXPECT_EQ(e.score, want.score);
        EXPECT_EQ(e.datum, want.datum);
        EXPECT_EQ(e.goal, want.goal);
        EXPECT_EQ(e.veh, want.veh);
    }
    EXPECT_TRUE(awards[6] && eggs_seen[4] && stages_driven[3][14] && cup_done[2]);
    // Two in total: award 6 and egg 4, with no neighbour set by an index that is off by one.
    EXPECT_EQ(count_true(awards) + count_true(eggs_seen), 2);
    EXPECT_EQ(stat_crashes, 17);
    EXPECT_EQ(stat_full_t, 61.5);
    EXPECT_EQ(stat_dist, 1234567.25);
    // 4 races, 2 wins, 3 duels and 9 risky make 18.
    EXPECT_EQ(stat_races + stat_wins + stat_duels + stat_risky, 18);
    EXPECT_EQ(profile_name, "JORG");
    EXPECT_EQ(custom_dir, "/home/jörg/Musik");
    EXPECT_TRUE(dev_mode);
    EXPECT_EQ(lang, 0);
    EXPECT_EQ(run.cup, 2);
    EXPECT_FALSE(music_on);
    EXPECT_FALSE(sfx_on);
    EXPECT_EQ(music_choice, 3);
    EXPECT_EQ(vol_music, 0.3);
    EXPECT_EQ(vol_sfx, 0.7);
    EXPECT_EQ(win_scale, 2);
    EXPECT_TRUE(fullscreen);
    // The file holds the filter as a number, so 16-bit has to stay 4. Renumbering the filters
    // would change what existing save files mean.
    EXPECT_EQ(filter, 4);
    EXPECT_EQ(filter_amt, 0.6);
    EXPECT_EQ(cheat_found, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(cheat_on_flags, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(bind_key[act_gas], 65);
    EXPECT_EQ(bind_pad[act_horn], 32772);
}

// The older cup-0 goal keys are defaults only, are never written and stay as they were.
TEST_F(SaveTest, OlderGoalKeysAreDefaultsOfCupZero) {
    // A g2 line alone fills in goal 2 of cup 0, but a c0g2 line beside it wins in both directions:
    // g2=1 with c0g2=0 reads as not reached. Cup 1 takes nothing from the older key.
    struct Case { const char* goals; bool want_c0g2; bool want_c1g2; } cases[] = {
        {"g2=1\n", true, false},
        {"g2=1\nc0g2=0\n", false, false},
        {"g2=0\nc0g2=1\n", true, false},
        {"", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.goals);
        load_text(std::string("[goals]\n") + k.goals);
        EXPECT_EQ(goals_seen[0][2], k.want_c0g2);
        EXPECT_EQ(goals_seen[1][2], k.want_c1g2);
        EXPECT_EQ(count_true(goals_seen[0]), k.want_c0g2 ? 1 : 0);
        ASSERT_TRUE(save_store());
        // The newer key is written even when it is 0. Without that line, an old g2=1 left in the
        // file would bring the goal back on the next load.
        EXPECT_TRUE(has_line(std::string("c0g2=") + (k.want_c0g2 ? "1" : "0")));
        // Written keys never include the old form; one that was there stays untouched.
        const std::string before = k.goals;
        for (int g = 0; g < 5; ++g) {
            const std::string key = "g" + std::to_string(g) + "=";
            const bool had = before.find(key) != std::string::npos;
            // The newline in front ties the search to the start of a line; without it the g2=
            // inside c0g2= would count as the older key.
            EXPECT_EQ(file().find("\n" + key) != std::string::npos, had) << key;
        }
    }
}

TEST_F(SaveTest, SettingsOutOfRangeAreClampedOnLoad) {
    // The ranges are scale 1 to 5, filter 0 to 5, strength 0.1 to 1, music choice 0 to 4, cup 0 to
    // 3 and present 0 to 2. The 1e300 rows need the limit applied before the number becomes an
    // int, since C++ leaves converting a double that does not fit undefined. Fractions are cut:
    // scale 2.9 gives 2 and language 0.5 gives 0, but a flag of 0.5 is on.
    struct Case { const char* text; int scale, filter; double amt; int pick, cup, lang; double vol; bool music; int present; } cases[] = {
        {"[video]\nscale=9\nfilter=7\nfilteramt=0\npresent=7\n[options]\nmusicpick=6\ncup=9\nvolmusic=1.7\n", 5, 5, 0.1, 4, 3, 1, 1.7, true, 2},
        {"[video]\nscale=-3\nfilter=-1\nfilteramt=5\npresent=-1\n[options]\nmusicpick=-2\ncup=-4\nlang=2\nmusic=2\n", 1, 0, 1, 0, 0, 2, 0.8, true, 0},
        {"[video]\nscale=1e300\nfilter=-1e300\npresent=1e300\n[options]\ncup=1e300\nlang=1e300\nmusic=-1\n", 5, 0, 1, 0, 3, 1, 0.8, false, 2},
        {"[video]\nscale=2.9\npresent=1.5\n[options]\ncup=1.5\nlang=0.5\nmusic=0.5\n", 2, 0, 1, 0, 1, 0, 0.8, true, 1},
        {"[options]\nlang=3\nmusic=0\n", 3, 0, 1, 0, 0, 1, 0.8, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // The text replaces the whole file, and a key it leaves out goes back to its default. So
        // the last case gets scale 3 again after the 2 of the case before it.
        load_text(k.text);
        EXPECT_EQ(win_scale, k.scale);
        EXPECT_EQ(filter, k.filter);
        EXPECT_EQ(filter_amt, k.amt);
        EXPECT_EQ(music_choice, k.pick);
        EXPECT_EQ(run.cup, k.cup);
        EXPECT_EQ(lang, k.lang) << "outside 0..2 the system's language (English here)";
        EXPECT_EQ(vol_music, k.vol) << "volumes are taken as read";
        EXPECT_EQ(music_on, k.music) << "a flag is true above 0";
        EXPECT_EQ(int(video_present), k.present);
    }
}

// The window opens fullscreen when the file says so, read before anything is loaded: the
// same answer as the loader's, and no for a file that is not there.
TEST_F(SaveTest, StoredFullscreenIsReadAheadAsTheLoaderReadsIt) {
    // Spaces around the equals sign and CRLF line ends must be accepted. The key counts only
    // inside [video] and only as a whole name, so fullscreenx does not match.
    const struct { const char* text; bool want; } cases[] = {
        {"[video]\nscale=3\nfullscreen=1\n", true},
        {"[video]\r\nfullscreen = 1\r\n", true},
        {"[video]\nfullscreen=0\n", false},
        {"[video]\nfullscreen=0.5\n", true},
        {"[options]\nfullscreen=1\n[video]\nscale=2\n", false},  // another section's key
        {"[video]\nfullscreenx=1\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        load_text(c.text);
        // Both readers are held to the same answer. If they differed, the window would open in one
        // mode and the loaded setting would ask for the other.
        EXPECT_EQ(save_stored_fullscreen(), c.want);
        EXPECT_EQ(fullscreen, c.want) << "the loader reads the same";
    }
    // Without the wait, a write still on its way could put the file back after it has been
    // removed.
    save_flush();
    std::remove(save_path().c_str());
    EXPECT_FALSE(save_stored_fullscreen());
}

TEST_F(SaveTest, KeysTheGameDoesNotKnowAndTheOnlineSectionsAreKept) {
    // The text has a comment line, a section the game does not know and an unknown key inside a
    // section it does know. A store that built the file from the game's own values alone would
    // lose all three.
    load_text("; my notes\n[mods]\ncolour=teal\n[stats]\nrisky=2\nbonus=7\n"
              "[online]\nurl=https://scores.example/api\nkey=s3cr3t\n[social]\nfacebook=https://example.org/me\n");
    EXPECT_EQ(online_url, "https://scores.example/api");
    EXPECT_EQ(online_key, "s3cr3t");
    EXPECT_EQ(fb_url, "https://example.org/me");
    // The game changes its copies in memory; the file keeps what the player wrote.
    online_url = "http://elsewhere/";
    online_key.clear();
    fb_url.clear();
    // One known value changes as well: risky=5 in place of 2 proves that the file really was
    // written again and not just left alone.
    stat_risky = 5;
    ASSERT_TRUE(save_store());
    for (const char* line : {"; my notes", "colour=teal", "bonus=7", "risky=5", "url=https://scores.example/api",
                             "key=s3cr3t", "facebook=https://example.org/me"})
        EXPECT_TRUE(has_line(line)) << line;
}

// The start-up line tells whether the leaderboard is set up, never the key.
TEST_F(SaveTest, DeveloperLogSaysWhetherTheKeyIsSetNeverTheKey) {
    // The second key has six plain letters and an umlaut. That is 7 characters but 8 bytes in
    // UTF-8, so the log has to count characters.
    struct Case { const char* online; const char* want; } cases[] = {
        {"", "Spielstand geladen. online_url LEER, online_key LEER"},
        {"url=http://x/\nkey=geheim\u00e4", "Spielstand geladen. online_url gesetzt, online_key gesetzt (7 Zeichen)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.want);
        // Emptied first, so a name found after loading shows that this load started a log of its
        // own, with the two heading lines in front.
        dev_file.clear();
        load_text(std::string("[options]\ndevmode=1\n[online]\n") + k.online + "\n");
        ASSERT_TRUE(dev_mode);
        ASSERT_NE(dev_file, "");
        const std::string log = slurp(dev_file);
        std::istringstream in(log);
        std::string l[3];
        for (std::string& s : l) std::getline(in, s);
        EXPECT_EQ(l[0], "KRELLO: Dashvane Entwicklerprotokoll - ALPHA 0.2.0 BUILD 47");
        EXPECT_EQ(l[1], "Verzeichnis: " + std::filesystem::current_path().string());
        // The message starts after a prefix of 21 characters. The length is checked first because
        // substr throws when its start lies past the end of the line.
        ASSERT_GT(l[2].size(), 21u);
        EXPECT_EQ(l[2].substr(21), k.want) << "the first entry is the save-file line";
        // Searches the whole log and not just the one line, so the key may not turn up in any
        // other entry either.
        EXPECT_EQ(log.find("geheim"), std::string::npos);
        // Removed so that the next case cannot read this one's lines.
        std::filesystem::remove(dev_file);
    }
}

TEST_F(SaveTest, ScoreRankAndInsertFollowTheList) {
    // A tie ranks behind the score already there: a second 500 takes rank 2 and pushes out the
    // 300, while another 300 would come fourth and gets -1. 501 goes in above 500 and moves it
    // down. A score of 0 gets no rank.
    struct Case { double s; int rank; double after[3]; } cases[] = {
        {500, 2, {900, 500, 500}},
        {300, -1, {900, 500, 300}},
        {1000, 0, {1000, 900, 500}},
        {501, 1, {900, 501, 500}},
        {0, -1, {900, 500, 300}},
    };
    track_use_cup(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.s);
        scores[1] = list_of(900, 500, 300);
        scores[0] = {};
        // Each case starts without a file, so finding one afterwards means that this insert wrote
        // it.
        std::filesystem::remove(save_path());
        EXPECT_EQ(score_rank(k.s), k.rank);
        EXPECT_EQ(score_insert("NEW DRIVER", k.s, 2, 4), k.rank);
        for (int r = 0; r < 3; ++r) EXPECT_EQ(score_list(1)[size_t(r)].score, k.after[r]) << "rank " << r;
        // Compares addresses: the call must hand out the stored list itself, not a copy that would
        // miss later entries.
        EXPECT_EQ(&score_list(), &scores[1]) << "the current cup's live list";
        EXPECT_EQ(score_list(0)[0].score, 0) << "other cups untouched";
        save_flush();
        EXPECT_EQ(file_exists(save_path()), k.rank >= 0) << "an entry is written at once, a miss writes nothing";
        // A miss has no entry to look at, and -1 turned into an index would reach far outside the
        // list.
        if (k.rank < 0) continue;
        const ScoreEntry& e = score_list()[size_t(k.rank)];
        EXPECT_EQ(e.name, "NEW DRIVER");
        EXPECT_EQ(e.datum, fmt_date_today());
        EXPECT_EQ(e.goal, 2);
        EXPECT_EQ(e.veh, 4);
        EXPECT_TRUE(has_line("name" + std::to_string(k.rank) + "=NEW DRIVER"));
    }
    // An empty list takes any score above 0; a name is cut to the stored length.
    scores[1] = {};
    // Even 1 point beats the zeros of an empty list. The name has 26 letters, of which the first
    // 16 are kept, in capitals.
    EXPECT_EQ(score_insert("abcdefghijklmnopqrstuvwxyz", 1, -1, 0), 0);
    EXPECT_EQ(score_list()[0].name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(score_list(7)[0].score, 0) << "a cup outside the catalogue has an empty list";
}

// A run's score keeps fractions (the driving adds them); the list keeps whole points, so
// what is written reads back and ranks the same after a restart.
TEST_F(SaveTest, FractionalScoresReadBackAndRankTheSameAfterARestart) {
    track_use_cup(0);
    scores[0] = {};
    // The list keeps 5000 for 5000.7 and 4999 for 4999.2. The third score is over the highest one
    // stored and is held at 99999999.
    ASSERT_EQ(score_insert("ANN", 5000.7, 1, 0), 0);
    ASSERT_EQ(score_insert("BOB", 4999.2, 2, 1), 1);
    ASSERT_EQ(score_insert("CY", 1e9 + 0.5, 0, 2), 0);
    // These sit on and just beside the kept scores, where a lost fraction could change the rank.
    // 5001 beats the 5000 and gets rank 1, while 5000.3 only ties with it.
    const double probes[] = {5000.3, 5000, 5001, 4999.9, 4999, 0.5, 99999999.5};
    auto ranks = [&] {
        std::vector<int> out;
        for (double p : probes) out.push_back(score_rank(p));
        return out;
    };
    const std::vector<int> before = ranks();
    // A copy, taken because the restart reads the live list in again; a reference would end up
    // comparing the new list with itself.
    const ScoreList list = score_list();
    EXPECT_TRUE(has_line("score0=99999999")) << file();
    EXPECT_TRUE(has_line("score1=5000")) << file();

    // Stopping and starting the game reads the scores from the file as a real restart does. The
    // cup is then chosen again, since score_list and score_rank follow the current one.
    game_shutdown();
    ASSERT_TRUE(game_startup());
    track_use_cup(0);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(score_list()[size_t(r)].score, list[size_t(r)].score) << "rank " << r;
        EXPECT_EQ(score_list()[size_t(r)].name, list[size_t(r)].name) << "rank " << r;
    }
    EXPECT_EQ(ranks(), before);
    EXPECT_EQ(score_rank(5000.3), 2) << "5000.3 is 5000 points: it ranks after the 5000 kept";
}

TEST_F(SaveTest, GoalMarkSetsTheCurrentCupsGoalAndWrites) {
    track_use_cup(3);
    // A cup has goals 0 to 4. An index just outside or far outside must mark nothing and must not
    // cause a write.
    for (int g : {-1, 5, 99}) {
        goal_mark(g);
        EXPECT_FALSE(file_exists(save_path())) << g;
    }
    for (const auto& cup : goals_seen) EXPECT_EQ(count_true(cup), 0);
    goal_mark(4);
    EXPECT_TRUE(goals_seen[3][4]);
    // Cup 0 is counted too, so a mark that went there and not to the current cup 3 would show.
    EXPECT_EQ(count_true(goals_seen[0]) + count_true(goals_seen[3]), 1);
    EXPECT_TRUE(has_line("c3g4=1"));
}

// A save folder that cannot take the file: the game goes on, says so once, and a later
// write that works clears the state.
TEST_F(SaveTest, UnwritableFolderKeepsTheGameRunningAndShowsTheNoticeOnce) {
    {
        // The inner scope closes the file, so it exists on disk before a folder is asked for below
        // it.
        std::ofstream f(dir + "blocker");
        f << "not a folder";
    }
    const std::string good = dir;
    save_dir_override(dir + "blocker/sub/");  // below a plain file: fails even for root
    // The notice has to land in the frame, because the pixels are counted there.
    gfx_set_target(GfxTarget::frame);
    // Clears to black first, so each pixel that is not black belongs to the notice. The mask drops
    // the alpha byte, which would otherwise count a black pixel as lit.
    auto lit_pixels = [] {
        gfx_clear(0x000000);
        save_notice_draw();
        int n = 0;
        for (uint32_t p : gfx_frame().px) n += (p & 0xFFFFFF) != 0;
        return n;
    };
    EXPECT_EQ(lit_pixels(), 0) << "nothing to say before a failure";
    // The log line checked further down is only wanted with developer mode on.
    dev_mode = true;
    save_store();
    // The result is read from save_flush, since it is the one that reports how the write ended.
    EXPECT_FALSE(save_flush());
    EXPECT_FALSE(save_ok());
    EXPECT_GT(lit_pixels(), 200) << "the notice shows";
    // Moves the game's clock on instead of really waiting for the notice to run out.
    sys_clock_advance(5000);
    EXPECT_EQ(lit_pixels(), 0) << "for a few seconds";
    // A second failure in a row: the write is tried again and fails, but brings up neither the
    // notice nor another log line.
    save_store();
    EXPECT_FALSE(save_flush());
    EXPECT_EQ(lit_pixels(), 0) << "and once in the program run";
    ASSERT_NE(dev_file, "");
    const std::string log = slurp(dev_file);
    EXPECT_NE(log.find("Spielstand kann nicht gespeichert werden: " + dir + "blocker/sub/brimrun.ini"), std::string::npos) << log;
    // Looks again from one character past the first hit; finding nothing there means that the
    // message stands in the log just once.
    EXPECT_EQ(log.find("gespeichert werden", log.find("gespeichert werden") + 1), std::string::npos)
        << "one line per failing streak, not per write";

    // With the good folder back, one successful write is enough for save_ok to be true again,
    // without a restart.
    save_dir_override(good);
    EXPECT_TRUE(save_store());
    EXPECT_TRUE(save_flush());
    EXPECT_TRUE(save_ok());
    EXPECT_TRUE(file_exists(save_path()));
}

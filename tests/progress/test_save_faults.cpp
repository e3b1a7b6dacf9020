// Save file faults: files a crash, a disk or a player could leave behind, and a kill at
// any moment of a write.
#include "save_fixture.h"

#include <chrono>
#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "audio/audio.h"
#include "core/font.h"
#include "input/input.h"
#include "present/lang.h"
#include "present/video.h"
#include "track/catalogue.h"

namespace {

// Every value the screens show lies in its range and every text can be drawn.
void expect_sane() {
    auto drawable = [](const std::string& s) {
        for (size_t i = 0; i < s.size();) {
            size_t n = 1;
            while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
            if (font_map.find(s.substr(i, n)) == std::string_view::npos) return false;
            i += n;
        }
        return true;
    };
    ASSERT_EQ(scores.size(), size_t(cup_count()));
    for (int c = 0; c < cup_count(); ++c) {
        const ScoreList& l = score_list(c);
        for (int r = 0; r < 3; ++r) {
            const ScoreEntry& e = l[size_t(r)];
            SCOPED_TRACE("cup " + std::to_string(c) + " rank " + std::to_string(r));
            EXPECT_LE(px_chars(e.name), score_name_max);
            EXPECT_TRUE(drawable(e.name)) << e.name;
            EXPECT_TRUE(drawable(e.datum)) << e.datum;
            EXPECT_LE(e.datum.size(), 10u);
            EXPECT_GE(e.score, 0);
            EXPECT_LT(e.score, 1e9);
            EXPECT_EQ(e.score, std::floor(e.score));
            EXPECT_TRUE(e.goal >= -1 && e.goal <= 4) << e.goal;
            EXPECT_TRUE(e.veh >= -1 && e.veh <= 5) << e.veh;
            if (r > 0) {
                EXPECT_GE(l[size_t(r - 1)].score, e.score) << "best first";
            }
        }
    }
    EXPECT_LE(px_chars(profile_name), score_name_max);
    EXPECT_TRUE(drawable(profile_name));
    for (double s : {stat_crashes, stat_full_t, stat_dist, stat_races, stat_wins, stat_duels, stat_risky}) {
        EXPECT_GE(s, 0);
        EXPECT_LE(s, 1e12);
    }
    EXPECT_TRUE(run.cup >= 0 && run.cup < cup_count());
    EXPECT_TRUE(lang >= 0 && lang < lang_count);
    EXPECT_TRUE(win_scale >= 1 && win_scale <= 5);
    EXPECT_TRUE(filter >= 0 && filter <= 5);
    EXPECT_TRUE(filter_amt >= 0.1 && filter_amt <= 1);
    EXPECT_TRUE(music_choice >= 0 && music_choice <= 4);
}

std::string big_line(size_t n) { return std::string(n, 'X'); }

}  // namespace

TEST_F(SaveTest, BadFilesStartSaneAndTheNextWriteIsClean) {
    const std::string good = "[top]\nname0=ANNA\nscore0=900\ndate0=01.02.25\ngoal0=2\nveh0=1\n[stats]\nraces=3\n";
    std::string garbage(4096, '\0');
    std::mt19937 rng(4711);
    for (char& c : garbage) c = char(rng());
    struct Case { const char* what; std::string bytes; bool broken; double races; } cases[] = {
        {"empty", "", false, 0},
        {"truncated in a key", good.substr(0, good.size() - 5), false, 0},
        {"truncated in a section name", "[stats]\nraces=3\n[to", false, 3},
        {"binary garbage", garbage, true, 0},
        {"duplicated sections", good + "[top]\nname0=BERT\nscore0=100\n[stats]\nraces=5\n[stats]\nraces=6\n", false, 6},
        {"10 MB line in a name", "[top]\nname0=" + big_line(10u << 20) + "\nscore0=10\n[stats]\nraces=3\n", false, 3},
        {"10 MB line without a key", "[stats]\nraces=3\n" + big_line(10u << 20) + "\n", false, 3},
        {"negative and huge numbers",
         "[top]\nscore0=-50\ngoal0=-7\nveh0=1e300\nscore1=1e300\ngoal1=99\nveh1=-2\nscore2=123.75\n"
         "[stats]\nraces=-4\ncrashes=1e300\ndist=-1\n[video]\nscale=-1e300\n[keys]\nk_gas=1e300\np_gas=-1e300\n",
         false, 0},
        {"long names and characters outside the font",
         "[top]\nname0=schumacher-von-der-nordschleife\nscore0=50\nname1=\u65e5\u672c\u00e9\u00e8{}~\\|\nscore1=40\n"
         "date1=\u00e9t\u00e9 2025 ~\n[profile]\nname=j\u00f6rg the long name of a driver\n",
         false, 0},
        {"missing ranks", "[top1]\nname2=LAST\nscore2=700\nname1=MID\nscore1=800\n[top2]\nscore1=5\n", false, 0},
        {"ranks out of order", "[top3]\nscore0=10\nname0=LOW\nscore1=30\nname1=HIGH\nscore2=20\nname2=MID\n", false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove(save_path() + ".broken");
        load_text(k.bytes);
        expect_sane();
        EXPECT_EQ(std::filesystem::exists(save_path() + ".broken"), k.broken);
        EXPECT_EQ(stat_races, k.races);
        EXPECT_GT(bind_key[act_gas], 0) << "a binding no key has keeps its default";

        // The next write leaves a file that reads back to exactly the same state.
        ASSERT_TRUE(save_store());
        const ScoreList before = score_list(1);
        const std::string name = profile_name;
        const double races = stat_races;
        const std::string written = file();
        EXPECT_LT(written.size(), 64u * 1024) << "the oversized value is gone";
        save_load();
        EXPECT_FALSE(std::filesystem::exists(save_path() + ".broken") && !k.broken);
        EXPECT_EQ(profile_name, name);
        EXPECT_EQ(stat_races, races);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(score_list(1)[size_t(r)].name, before[size_t(r)].name);
            EXPECT_EQ(score_list(1)[size_t(r)].score, before[size_t(r)].score);
        }
        ASSERT_TRUE(save_store());
        EXPECT_EQ(file(), written) << "a second write changes nothing";
    }
}

// Named cases of the table above whose values are worth checking one by one.
TEST_F(SaveTest, BadValuesBecomeTheirSaneCounterparts) {
    load_text("[top]\nname0=schumacher-von-der-nordschleife\nscore0=50.9\ngoal0=7\nveh0=3\n"
              "name1=j\u00f6rg~{x}\nscore1=-5\n[top1]\nname2=LAST\nscore2=700\nname1=MID\nscore1=800\n");
    EXPECT_EQ(scores[0][0].name, "SCHUMACHER-VON-D");
    EXPECT_EQ(scores[0][0].score, 50);
    EXPECT_EQ(scores[0][0].goal, -1);
    EXPECT_EQ(scores[0][0].veh, 3);
    EXPECT_EQ(scores[0][1].name, "J\u00d6RGX");
    EXPECT_EQ(scores[0][1].score, 0);
    EXPECT_EQ(scores[1][0].name, "MID");
    EXPECT_EQ(scores[1][1].name, "LAST");
    EXPECT_EQ(scores[1][2].name, "");
    track_use_cup(1);
    EXPECT_EQ(score_rank(750), 1) << "ranks follow the repaired order";
}

// A kill at any moment of a write leaves a file that parses and holds the state of the
// write that was cut or of the one before.
TEST_F(SaveTest, KillDuringWritesNeverLeavesABrokenFile) {
    constexpr int kills = 300;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::mt19937 rng(20250314);
    int next = 1;      // the state number the next child starts with
    double prev = -1;  // what the file held before this child, -1 no file
    int done = 0;
    for (; done < kills && std::chrono::steady_clock::now() < until; ++done) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            for (int i = next;; ++i) {
                // Two places that a torn file could set apart.
                stat_races = i;
                profile_name = "N" + std::to_string(i);
                scores[2][0].score = i;
                // The state counts as written once the writer has finished it.
                if (!save_store() || !save_flush()) _exit(3);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        }
        close(fds[1]);
        usleep(useconds_t(std::uniform_int_distribution<int>(0, 3000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        int last = -1, got = 0;  // the last state the child finished writing, -1 none
        while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
        close(fds[0]);
        // The state finished last, or the one whose write the kill cut after its rename.
        const double want_a = last >= 0 ? last : prev, want_b = last >= 0 ? last + 1 : next;

        ASSERT_TRUE(ini_open(save_path())) << "kill " << done;
        const double races = ini_read_real("stats", "races", -1);
        const std::string name = ini_read_string("profile", "name", "");
        const double top = ini_read_real("top2", "score0", -1);
        ini_close();
        ASSERT_FALSE(std::filesystem::exists(save_path() + ".broken")) << "kill " << done;
        ASSERT_TRUE(races == want_a || races == want_b)
            << "kill " << done << ": file " << races << ", expected " << want_a << " or " << want_b;
        ASSERT_EQ(name, races < 0 ? "" : "N" + std::to_string(int(races))) << "kill " << done;
        ASSERT_EQ(top, races < 0 ? -1 : races) << "kill " << done;
        prev = races;
        next = (last >= 0 ? last : next) + 2;
    }
    EXPECT_GE(done, 100) << "kills made in the time allowed";
    save_load();
    // On a slow machine (a sanitizer build under load) no child may have finished a
    // single write: then there is no file and the defaults are right.
    EXPECT_EQ(profile_name, prev < 0 ? std::string() : "N" + std::to_string(int(stat_races)));
}

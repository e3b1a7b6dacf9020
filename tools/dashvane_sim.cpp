// Runs the game headless for N frames with an input script and writes chosen frames as PNG.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include "core/frame.h"
#include "core/game.h"
#include "driving/player.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless.h"
#include "platform/sprites.h"
#include "race/race.h"
#include "screens/flythrough.h"
#include "track/catalogue.h"
#include "support/autopilot.h"
#include "support/startup_report.h"

namespace {
void usage() {
    std::fprintf(stderr,
                 "usage: dashvane_sim [--frames N] [--script FILE] [--out DIR] [--every K] [--at F,F,...]\n"
                 "                    [--save-dir DIR] [--fly CUP STAGE SPEED] [--autopilot SIDE]\n"
                 "                    [--race CUP STAGE DIFFICULTY] [--startup-report]\n"
                 "  --startup-report times each start-up phase and the first frame, then races --frames\n"
                 "    frames of the first stage with the autopilot and prints the resident memory\n"
                 "  --race opens that stage's race directly (difficulty 0..2) instead of the first screen\n"
                 "  --autopilot drives whenever a race runs: SIDE -1, 0 or 1 is the fork branch it takes\n"
                 "  runs the game headless; writes frame_NNNNNN.png for every K-th frame and the listed ones\n");
}
}  // namespace

int main(int argc, char** argv) {
    long frames = 600, every = 0;
    std::string script_path, out_dir = "out/sim", save_dir_arg;
    std::set<long> at;
    bool fly = false, pilot = false, race_direct = false, startup_report = false;
    int race_cup = 0, race_stage = 0, race_diff = 1;
    int pilot_side = 0;
    int fly_cup = 0, fly_stage = 0;
    double fly_speed = 9000;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) { usage(); std::exit(2); }
            return argv[++i];
        };
        if (a == "--frames") frames = std::atol(next().c_str());
        else if (a == "--script") script_path = next();
        else if (a == "--out") out_dir = next();
        else if (a == "--every") every = std::atol(next().c_str());
        else if (a == "--save-dir") save_dir_arg = next();
        else if (a == "--startup-report") startup_report = true;
        else if (a == "--autopilot") {
            pilot = true;
            pilot_side = std::atoi(next().c_str());
        } else if (a == "--race") {
            race_direct = true;
            race_cup = std::atoi(next().c_str());
            race_stage = std::atoi(next().c_str());
            race_diff = std::atoi(next().c_str());
        } else if (a == "--fly") {
            fly = true;
            fly_cup = std::atoi(next().c_str());
            fly_stage = std::atoi(next().c_str());
            fly_speed = std::atof(next().c_str());
        }
        else if (a == "--at") {
            std::string list = next();
            size_t p = 0;
            while (p < list.size()) {
                size_t c = list.find(',', p);
                at.insert(std::atol(list.substr(p, c - p).c_str()));
                p = c == std::string::npos ? list.size() : c + 1;
            }
        } else { usage(); return 2; }
    }
    // The simulator never touches the player's own save unless told to.
    save_dir_override(save_dir_arg.empty() ? "/tmp/dashvane_sim_save/" : save_dir_arg);
    std::vector<ScriptEvent> events;
    if (!script_path.empty()) {
        std::vector<uint8_t> bytes;
        if (!file_read_all(script_path, bytes)) {
            std::fprintf(stderr, "dashvane_sim: cannot read %s\n", script_path.c_str());
            return 1;
        }
        std::string err;
        if (!headless_parse_script(std::string(bytes.begin(), bytes.end()), events, err)) {
            std::fprintf(stderr, "dashvane_sim: %s: %s\n", script_path.c_str(), err.c_str());
            return 1;
        }
    }
    if (startup_report) return startup_report_run(frames);
    if (!game_startup(Backend::headless)) return 1;
    headless_set_script(events);
    if (pilot) {
        AutopilotConfig cfg;
        cfg.fork_side = pilot_side < 0 ? -1 : (pilot_side > 0 ? 1 : 0);
        autopilot_on(cfg);
    }
    if (fly) {
        screen_open(flythrough_create(fly_cup, fly_stage, fly_speed));
        screen_apply_pending();
    }
    if (race_direct) {
        if (race_cup < 0 || race_cup >= cup_count() || race_stage < 0 || race_stage >= stage_count ||
            race_diff < 0 || race_diff > 2) {
            usage();
            return 2;
        }
        track_use_cup(race_cup);
        run.difficulty = race_diff;
        run.mode = 1;
        run.cur_stage = race_stage;
        run.path = {race_stage};
        screen_open(race_screen_create());
        screen_apply_pending();
    }
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    if (ec) {
        std::fprintf(stderr, "dashvane_sim: cannot create %s\n", out_dir.c_str());
        return 1;
    }
    std::vector<std::string> screens{screen_current_name()};
    auto t0 = std::chrono::steady_clock::now();
    long ran = 0, written = 0;
    int crashes = run.crashes;
    for (long f = 0; f < frames; ++f) {
        if (!game_run_frames(1)) break;
        ++ran;
        if (run.crashes != crashes) {
            crashes = run.crashes;
            std::printf("crash at frame %ld\n", f);
        }
        if (screens.back() != screen_current_name()) screens.push_back(screen_current_name());
        if ((every > 0 && f % every == 0) || at.count(f)) {
            char name[64];
            std::snprintf(name, sizeof name, "/frame_%06ld.png", f);
            if (image_save_png(out_dir + name, gfx_frame())) ++written;
        }
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("frames run: %ld\n", ran);
    std::printf("frames written: %ld to %s\n", written, out_dir.c_str());
    std::printf("screens visited:");
    for (const std::string& s : screens) std::printf(" %s", s.c_str());
    std::printf("\ncup %d, stages driven:", run.cup);
    for (int st : run.path) std::printf(" %d", st);
    std::printf(", crashes: %d, score: %.0f\n", run.crashes, pl.score);
    std::printf("time per frame: %.3f ms\n", ran ? ms / double(ran) : 0.0);
    game_shutdown();
    return 0;
}

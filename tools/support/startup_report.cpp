// The start-up report: phase marks timed against the moment the process started, the
// first presented frame, and VmRSS / VmHWM after a stretch of racing.
#include "support/startup_report.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/frame.h"
#include "core/game.h"
#include "core/phase.h"
#include "platform/sys.h"
#include "platform/tasks.h"
#include "race/race.h"
#include "support/autopilot.h"
#include "track/catalogue.h"

namespace {

// One mark per call of the start-up hook: g_marks gathers them while game_startup runs and
// startup_report_run prints them in that order. Only the pointer to the phase name is kept, so the
// text must live until the printing.
struct Mark {
    const char* phase;
    double at;  // boot-clock milliseconds
};
std::vector<Mark> g_marks;

void on_phase(const char* phase) { g_marks.push_back({phase, sys_process_age_ms()}); }

}  // namespace

int startup_report_run(long race_frames) {
    const double start = 0;  // the marks are ages of the process
    const double entered = sys_process_age_ms();
    if (entered < 0) {
        std::fprintf(stderr, "dashvane_sim: cannot read the process start time from /proc/self/stat\n");
        return 1;
    }
    g_marks.clear();
    startup_phase_hook = on_phase;
    const bool up = game_startup();
    // Cleared before the result is checked, so the hook is unset on the failing path too.
    startup_phase_hook = nullptr;
    if (!up) return 1;
    game_run_frames(1);
    const double first_frame = sys_process_age_ms();

    std::printf("start-up report: %d threads for the start-up jobs; ms since the process started\n", tasks_threads());
    std::printf("  %8.1f  main entered\n", entered - start);
    // Each mark is charged the time since the one before it, the first since entry: entered at 12,
    // marks at 30 and 75 print +18.0 and +45.0.
    double prev = entered;
    for (const Mark& m : g_marks) {
        std::printf("  %8.1f  %-28s (+%.1f)\n", m.at - start, m.phase, m.at - prev);
        prev = m.at;
    }
    std::printf("  %8.1f  %-28s (+%.1f)\n", first_frame - start, "first frame presented", first_frame - prev);

    track_use_cup(0);
    run.mode = RunMode::single;
    run.difficulty = 1;
    run.cur_stage = 0;
    run.path = {0};
    screen_open(race_screen_create());
    screen_apply_pending();
    autopilot_on(AutopilotConfig{});
    long ran = 0;
    while (ran < race_frames && game_run_frames(1)) ++ran;
    autopilot_off();
    // Read before game_shutdown, so the game is still up. VmHWM is the process's peak and covers
    // start-up too; ran falls short of race_frames when game_run_frames returns false.
    std::printf("memory after %ld frames of racing: VmRSS %.1f MB, VmHWM %.1f MB\n", ran, proc_status_mb("VmRSS"),
                proc_status_mb("VmHWM"));
    game_shutdown();
    return 0;
}

// The colon test keeps a longer field name from matching. stod skips the blanks and stops at the
// unit: 204800 kB gives 200.0.
double proc_status_mb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::stod(line.substr(n + 1)) / 1024.0;
    return -1;
}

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
#include "platform/tasks.h"
#include "race/race.h"
#include "support/autopilot.h"
#include "track/catalogue.h"

namespace {

double boot_ms() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// When the process started, in CLOCK_BOOTTIME milliseconds (field 22 of
// /proc/self/stat, in clock ticks: rounded down to 10 ms, so times from it are at worst
// that much too long). Negative when unreadable.
double process_start_ms() {
    std::ifstream f("/proc/self/stat");
    std::string line;
    if (!std::getline(f, line)) return -1;
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::stoull(field);
    const long tick = sysconf(_SC_CLK_TCK);
    if (start == 0 || tick <= 0) return -1;
    return double(start) * 1e3 / double(tick);
}

struct Mark {
    const char* phase;
    double at;  // boot-clock milliseconds
};
std::vector<Mark> g_marks;

void on_phase(const char* phase) { g_marks.push_back({phase, boot_ms()}); }

}  // namespace

int startup_report_run(long race_frames) {
    const double start = process_start_ms();
    const double entered = boot_ms();
    if (start < 0) {
        std::fprintf(stderr, "dashvane_sim: cannot read the process start time from /proc/self/stat\n");
        return 1;
    }
    g_marks.clear();
    startup_phase_hook = on_phase;
    const bool up = game_startup();
    startup_phase_hook = nullptr;
    if (!up) return 1;
    game_run_frames(1);
    const double first_frame = boot_ms();

    std::printf("start-up report: %d threads for the start-up jobs; ms since the process started\n", tasks_threads());
    std::printf("  %8.1f  main entered\n", entered - start);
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
    std::printf("memory after %ld frames of racing: VmRSS %.1f MB, VmHWM %.1f MB\n", ran, proc_status_mb("VmRSS"),
                proc_status_mb("VmHWM"));
    game_shutdown();
    return 0;
}

double proc_status_mb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::stod(line.substr(n + 1)) / 1024.0;
    return -1;
}

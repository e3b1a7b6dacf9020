// Runs the game headless for N frames with an input script and writes chosen frames as PNG.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "game/frame.h"
#include "game/launch.h"
#include "net/online.h"
#include "platform/http.h"
#include "core/game.h"
#include "driving/player.h"
#include "net/net.h"
#include "platform/audio_dev.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless.h"
#include "platform/sprites.h"
#include "audio/audio.h"
#include "input/input.h"
#include "platform/window.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/save.h"
#include "race/race.h"
#include "screens/screens.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "road/road.h"
#include "support/attract.h"
#include "traffic/chase.h"
#include "support/autopilot.h"
#include "support/flythrough.h"
#include "support/frame_times.h"
#include "support/gallery.h"
#include "support/replay.h"
#include "support/startup_report.h"

namespace {
// The progress the save file gave this start, per cup: its table, the goals seen and the
// stages driven, so a run can be checked from a second process.
void print_progress() {
    for (int c = 0; c < cup_count(); ++c) {
        const ScoreList& top = score_list(c);
        // Slots with an empty name are skipped but still count towards the rank, because the
        // printed place is the slot index plus one: the entry in slot 0 is "top 1", and an entry
        // in slot 3 stays "top 4" even if slot 2 is empty.
        for (size_t r = 0; r < top.size(); ++r)
            if (!top[r].name.empty())
                std::printf("cup %d top %zu: %s %.0f goal %d vehicle %d %s\n", c, r + 1, top[r].name.c_str(),
                            top[r].score, top[r].goal, top[r].veh, top[r].datum.c_str());
        std::printf("cup %d goals seen:", c);
        // Goals are printed as letters made from the index, so index 0 is A and index 4 is E; a
        // cup with goals 0 and 2 seen prints "goals seen: A C".
        for (int g = 0; g < 5; ++g)
            if (goals_seen[size_t(c)][size_t(g)]) std::printf(" %c", 'A' + g);
        std::printf("\ncup %d stages driven:", c);
        // Stages are printed by their zero-based number, 0 to 14, the same counting that
        // print_props passes to track_build.
        for (int st = 0; st < 15; ++st)
            if (stages_driven[size_t(c)][size_t(st)]) std::printf(" %d", st);
        std::printf("\n");
    }
}

// The leaderboard lists this run loaded, so a second process can be checked.
void print_online() {
    for (int c = 0; c < int(online_state.size()); ++c) {
        // A cup whose state is still OnlineState::never gets no line at all, so a missing cup in
        // the output means no list was asked for, which differs from a cup with a state line and
        // no entries.
        if (online_state[size_t(c)] == int(OnlineState::never)) continue;
        std::printf("cup %d online state %d\n", c, online_state[size_t(c)]);
        const auto& top = online_top[size_t(c)];
        for (size_t r = 0; r < top.size(); ++r)
            if (!top[r].name.empty())
                std::printf("cup %d online %zu: %s %.0f goal %d vehicle %d %s\n", c, r + 1, top[r].name.c_str(),
                            top[r].score, top[r].goal, top[r].veh, top[r].datum.c_str());
    }
}

// Leaderboard address and key from a file of two lines (the key never on the command line,
// where other users can read it).
bool read_online_file(const std::string& path, std::string& url, std::string& key) {
    std::vector<uint8_t> bytes;
    if (!file_read_all(path, bytes)) return false;
    const std::string text(bytes.begin(), bytes.end());
    // Only the first line break separates the two values: what precedes it becomes the address and
    // the whole remainder the key. A file without a line break is refused before either output is
    // touched, so the caller's strings then keep their values.
    const size_t nl = text.find('\n');
    if (nl == std::string::npos) return false;
    url = text.substr(0, nl);
    key = text.substr(nl + 1);
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    // Both halves must hold something, but they are already assigned by now; on this failure the
    // caller's strings have been overwritten, which is why main ends the run when it gets false.
    return !url.empty() && !key.empty();
}

// The settings the save file gave this start, one "name value" pair each, so that a
// change made on a settings screen can be checked from a second process.
void print_settings() {
    std::printf("setting lang %d\n", lang);
    std::printf("setting devmode %d\n", dev_mode ? 1 : 0);
    std::printf("setting name %s\n", profile_name.c_str());
    std::printf("setting scale %d\nsetting fullscreen %d\n", win_scale, fullscreen ? 1 : 0);
    std::printf("setting filter %d\nsetting filter_amt %.1f\n", int(filter), filter_amt);
    std::printf("setting music %d\nsetting music_choice %d\nsetting vol_music %.1f\n", music_on ? 1 : 0,
                music_choice, vol_music);
    std::printf("setting sfx %d\nsetting vol_sfx %.1f\n", sfx_on ? 1 : 0, vol_sfx);
    std::printf("setting music_folder %s\n", custom_dir.c_str());
    // Each action gives two lines, k_ plus its id for the keyboard binding and p_ plus its id for
    // the pad, with the same index used for the id table and both binding arrays.
    for (int i = 0; i < action_count; ++i)
        std::printf("setting k_%s %d\nsetting p_%s %d\n", action_ids()[size_t(i)].c_str(), bind_key[size_t(i)],
                    action_ids()[size_t(i)].c_str(), bind_pad[size_t(i)]);
}

// The picture as the window shows it: the logical frame enlarged by the window's whole
// factor, letterboxed, with the screen layer (the touch controls) laid over it.
Image window_picture() {
    const Image& f = gfx_frame();
    const Image& layer = gfx_screen();
    Image out;
    // The result takes the size of the screen layer, not of the logical frame, and starts as
    // opaque black, so the letterbox bars need no separate drawing.
    out.resize(layer.w, layer.h, 0xFF000000u);
    const FrameFit fit = window_fit(layer.w, layer.h);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            // Window pixels are mapped back to frame pixels by whole-number division: with fit.x
            // 40 and scale 3, the columns 46, 47 and 48 all read frame column 2. The max keeps a
            // scale of 0 from dividing by zero.
            const int fx = (x - fit.x) / std::max(1, fit.scale), fy = (y - fit.y) / std::max(1, fit.scale);
            // The tests on x and y against the fit are needed although fx and fy are checked too,
            // because integer division rounds towards zero: with fit.x 40 and scale 3, column 39
            // gives -1 / 3 = 0 and would repeat the frame's first column inside the bar.
            uint32_t c = (x >= fit.x && y >= fit.y && fx < f.w && fy < f.h) ? f.at(fx, fy) : 0xFF000000u;
            const uint32_t l = layer.at(x, y), a = l >> 24;
            // Ordinary alpha blending in whole numbers, one channel at a time. Alpha 0 leaves the
            // frame's colour as it is and 255 replaces it; with alpha 51, a layer value of 200
            // over 100 gives (200 * 51 + 100 * 204) / 255 = 120.
            auto mix = [a](uint32_t s, uint32_t d) { return (s * a + d * (255 - a)) / 255; };
            c = 0xFF000000u | mix((l >> 16) & 255, (c >> 16) & 255) << 16 | mix((l >> 8) & 255, (c >> 8) & 255) << 8 |
                mix(l & 255, c & 255);
            out.at(x, y) = c;
        }
    return out;
}

// The roadside of every stage: the distinct props (sprite and frame, hidden extras left
// out) per stage and per region, so the variety can be compared.
void print_props() {
    // The names are indexed by the integer value of roadside_region's result, so their order has
    // to follow that enumeration, and the closing loop needs one name for each of the region_count
    // entries.
    static constexpr const char* regions[] = {"america", "germany", "nordic", "alps", "europe"};
    std::array<std::set<std::pair<std::string, int>>, region_count> by_region;
    // The mode is switched to cup before the first track_build and put back at the end. The cup
    // choice is handled differently: it is left at cup 0, whatever it was before.
    const RunMode keep = run.mode;
    run.mode = RunMode::cup;
    for (int c = 0; c < cup_count(); ++c) {
        track_use_cup(c);
        for (int st_i = 0; st_i < stage_count; ++st_i) {
            const StageInfo st = track_build(st_i);
            // track_build refills the global segs, so a stage's props have to be gathered before
            // the next one is built. The set drops repeats: a sprite standing a hundred times in
            // the same frame counts once, while another frame of it counts as a second prop.
            std::set<std::pair<std::string, int>> props;
            for (const Segment& seg : segs)
                for (const RoadSprite& r : seg.sprites)
                    if (r.egg < 0) props.insert({sprite_name(r.spr), r.frm});
            const int region = int(roadside_region(st));
            // The region's set is a union over its stages, so its total is not the sum of the
            // stage counts: a stage with props a and b and another with b and c give the region 3,
            // not 4.
            by_region[size_t(region)].insert(props.begin(), props.end());
            std::printf("props %d %d %s|%s|%zu|", c, st_i, st.name.c_str(), regions[region], props.size());
            for (const auto& [name, frm] : props) std::printf(" %s:%d", name.c_str(), frm);
            std::printf("\n");
        }
    }
    for (int r = 0; r < region_count; ++r)
        std::printf("region %s %zu\n", regions[r], by_region[size_t(r)].size());
    run.mode = keep;
    track_use_cup(0);
}

// The text is kept by hand apart from the option chain in main, so an option added there needs its
// entry here as well. It goes to stderr, which leaves stdout to the results.
void usage() {
    std::fprintf(stderr,
                 "usage: dashvane_sim [--frames N] [--script FILE] [--out DIR] [--every K] [--at F,F,...]\n"
                 "                    [--save-dir DIR] [--fly CUP STAGE SPEED] [--autopilot SIDE]\n"
                 "                    [--race CUP STAGE DIFFICULTY] [--ghost FILE] [--record FILE | --replay FILE]\n"
                 "                    [--startup-report] [--progress] [--screen NAME] [--attract N]\n"
                 "                    [--lan] [--lan-port P] [--online FILE] [--realtime]\n"
                 "                    [--settings] [--window] [--lang de|en|fr] [--frame-times FILE]\n"
                 "                    [--wav FILE] [--no-sound-card]\n"
                 "                    [--gallery DIR] [--props]\n"
                 "  --props prints, for every stage of every cup, its region and how many distinct props\n"
                 "    (sprite and frame) its roadside holds, and the distinct props of each region\n"
                 "  --gallery writes every screen and the race moments worth seeing as PNGs into DIR, in\n"
                 "    each language, with a contact sheet per language; fails on text off the frame, text\n"
                 "    over text, or a HUD string under 3:1 contrast over snow, kerbs and signs\n"
                 "  --attract runs the title's road and autopilot cup runs for N frames, checks memory\n"
                 "  --screen opens that menu screen after start-up instead of the first screen: awards,\n"
                 "    cheats, options, video, audio, controls, profile or help\n"
                 "  --progress prints what the save folder held at start: tables, goals, stages driven\n"
                 "  --settings prints the settings the save folder held at start, and the bindings\n"
                 "  --lang starts in that language and keeps it in the save, as the game's option does\n"
                 "  --window writes the window's picture (scaled frame and touch controls) instead of the frame\n"
                 "  --wav writes the run's sound, as the mixer made it, to FILE (16-bit stereo WAV)\n"
                 "  --no-sound-card runs as a machine without an audio device would\n"
                 "  --online FILE reports to and lists from the leaderboard whose address (line 1) and\n"
                 "    key (line 2) FILE holds, instead of the save file's; the lists loaded are printed\n"
                 "  --realtime paces the frames at 60 per second of wall time, as two processes racing need\n"
                 "    (and answers from a server then arrive at the frame they would in the game)\n"
                 "  --startup-report times each start-up phase and the first frame, then races --frames\n"
                 "    frames of the first stage with the autopilot and prints the resident memory\n"
                 "  --race opens that stage's race directly (difficulty 0..2) instead of the first screen\n"
                 "  --ghost races it against the ghost FILE (a save folder's ghosts/*.ghost); a recording\n"
                 "    keeps a copy beside itself, FILE.rec.ghost, and its replay races the same ghost\n"
                 "  --autopilot drives whenever a race runs: SIDE -1, 0 or 1 is the fork branch it takes\n"
                 "  --lan opens the LAN screen at the start (the script then hosts or joins); the run ends\n"
                 "    with a line on the duel: state, verdict, the other driver, both race times\n"
                 "  --lan-port hosts and dials port P instead of 26550\n"
                 "  --frame-times writes each frame's own work (step and draw, ms) to FILE and prints its\n"
                 "    median, p99, p99.9, maximum and the frames over 2 ms\n"
                 "  --record writes the run's input, frame by frame, and a state digest every 60 frames to FILE\n"
                 "  --replay plays FILE's input from its start and fails at the first frame whose digest differs\n"
                 "  runs the game headless; writes frame_NNNNNN.png for every K-th frame and the listed ones\n");
}
}  // namespace

// Returns 2 when the arguments or the requested start are refused, 1 when a file, a save folder,
// the start-up or a replay check fails, and otherwise 0; the start-up report, attract and gallery
// modes pass on the result of their own run. Options are only collected first, because several of
// them have to be in place before game_startup.
int main(int argc, char** argv) {
    long frames = 600, every = 0;
    std::string script_path, out_dir = "out/sim", save_dir_arg;
    std::set<long> at;
    long attract = 0;
    bool fly = false, pilot = false, race_direct = false, startup_report = false, show_progress = false;
    bool lan = false, realtime = false;
    int lan_port = net_port;
    bool show_settings = false, window_frames = false, show_props = false;
    int race_cup = 0, race_stage = 0, race_diff = 1;
    int pilot_side = 0;
    int fly_cup = 0, fly_stage = 0;
    double fly_speed = 9000;
    std::string record_path, replay_path, open_screen, online_file, frame_times_path, gallery_dir, wav_path, ghost_file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the value after the current option and moves the loop's own index past it, so the
        // value is not read as an option afterwards. It is accepted even if it begins with a dash,
        // which "--autopilot -1" relies on. With no argument left, the program prints the usage
        // and exits with 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) { usage(); std::exit(2); }
            return argv[++i];
        };
        if (a == "--frames") frames = std::atol(next().c_str());
        else if (a == "--script") script_path = next();
        else if (a == "--out") out_dir = next();
        else if (a == "--every") every = std::atol(next().c_str());
        else if (a == "--save-dir") save_dir_arg = next();
        else if (a == "--progress") show_progress = true;
        else if (a == "--settings") show_settings = true;
        else if (a == "--window") window_frames = true;
        else if (a == "--record") record_path = next();
        else if (a == "--ghost") ghost_file = next();
        else if (a == "--replay") replay_path = next();
        else if (a == "--startup-report") startup_report = true;
        else if (a == "--attract") attract = std::atol(next().c_str());
        else if (a == "--screen") open_screen = next();
        else if (a == "--lan") lan = true;
        else if (a == "--lan-port") lan_port = std::atoi(next().c_str());
        else if (a == "--online") online_file = next();
        else if (a == "--frame-times") frame_times_path = next();
        else if (a == "--realtime") realtime = true;
        else if (a == "--lang") {
            // The game's own option, read by the game's own parser.
            LaunchOptions opt;
            std::string err;
            if (!launch_parse({a, next()}, opt, err)) {
                std::fprintf(stderr, "dashvane_sim: %s\n", err.c_str());
                return 2;
            }
            // Only the language is taken over from the parsed options. It is stored in game_launch
            // now, ahead of game_startup.
            game_launch.lang = opt.lang;
        }
        else if (a == "--gallery") gallery_dir = next();
        else if (a == "--props") show_props = true;
        else if (a == "--wav") wav_path = next();
        else if (a == "--no-sound-card") audio_dev_simulate_missing(true);
        else if (a == "--autopilot") {
            pilot = true;
            pilot_side = std::atoi(next().c_str());
        } else if (a == "--race") {
            race_direct = true;
            // The three values are read in separate statements because each call to next() moves
            // the index; as arguments of a single call their order of evaluation would not be
            // fixed, and cup, stage and difficulty could change places.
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
            // Walks the list comma by comma. For "0,60,120" p is 0, then 2, then 5; the last
            // search finds no comma, so substr runs to the end of the text and p is set to the
            // size, which ends the loop. Repeated numbers collapse in the set.
            while (p < list.size()) {
                size_t c = list.find(',', p);
                at.insert(std::atol(list.substr(p, c - p).c_str()));
                p = c == std::string::npos ? list.size() : c + 1;
            }
        } else { usage(); return 2; }
    }
    // A default RunStart stands for the plain start. If both --fly and --race are given, the later
    // assignment wins and the race is what runs.
    RunStart start;
    if (fly) start = RunStart{RunStart::Kind::fly, fly_cup, fly_stage, 1, fly_speed, ""};
    if (race_direct) start = RunStart{RunStart::Kind::stage_race, race_cup, race_stage, race_diff, 0, ""};
    if (!ghost_file.empty()) {
        std::vector<uint8_t> bytes;
        // The race check comes first, so the file is not even opened without --race. An empty file
        // is refused like an unreadable one.
        if (!race_direct || !file_read_all(ghost_file, bytes) || bytes.empty()) {
            std::fprintf(stderr, "dashvane_sim: --ghost needs --race and a readable ghost file\n");
            return 2;
        }
        // The string serves as a byte container: copying by iterators keeps zero bytes, where
        // assigning from a C string would stop at the first one.
        start.ghost.assign(bytes.begin(), bytes.end());
    }
    Recording replay;
    // Declared at the level of main, not inside the branch that fills it, so the environment lives
    // until main returns and is still there when game_shutdown runs at the end.
    std::optional<ReplayEnv> same_start;
    if (!record_path.empty() || !replay_path.empty()) {
        // The recording supplies both the start and the input, so anything that would set either
        // one is refused. This check also guarantees that recording and replaying do not happen in
        // the same run, which the choice of trace and the writing of the recording further down
        // depend on.
        if (!replay_path.empty() && (!record_path.empty() || !script_path.empty() || pilot || fly || race_direct ||
                                     !ghost_file.empty())) {
            std::fprintf(stderr, "dashvane_sim: --replay plays the recording's own start and input; "
                                 "it takes no --record, --script, --autopilot, --race, --ghost or --fly\n");
            return 2;
        }
        if (!replay_path.empty()) {
            std::string err;
            if (!recording_load(replay_path, replay, err)) {
                std::fprintf(stderr, "dashvane_sim: %s\n", err.c_str());
                return 1;
            }
            // From here the recorded start and length replace those from the command line, so
            // --frames has no effect on a replay.
            start = replay.start;
            frames = replay.frames;
        }
        // A recorded run starts from an empty save; --save-dir names an empty folder that
        // keeps what the run saved.
        if (save_dir_arg.empty()) same_start.emplace();
        else same_start.emplace(save_dir_arg);
        if (!same_start->ok()) {
            std::fprintf(stderr, "dashvane_sim: %s\n", save_dir_arg.empty()
                                     ? "cannot make a save folder for the run"
                                     : "--save-dir with a recorded run needs a missing or empty folder");
            return 1;
        }
    } else {
        // The simulator never touches the player's own save unless told to; without a
        // folder it starts from an empty save of its own, as a recorded run does.
        if (save_dir_arg.empty()) same_start.emplace();
        else save_dir_override(save_dir_arg);
    }
    // Without --replay this copy is empty. With it no script can be present, as checked above, so
    // script events and recorded events do not mix.
    std::vector<ScriptEvent> events = replay.input;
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
    // This mode and the attract mode return before the game_startup call below, so what is handled
    // after that point, such as --screen, --wav or --record, plays no part in them.
    if (startup_report) return startup_report_run(frames);
    if (attract > 0) {
        if (frame_times_path.empty()) return attract_run(attract);
        FrameTimes times;
        // The result of the run is kept while the times are printed and written, and is returned
        // unless writing them fails, which gives 1.
        const int rc = attract_run(attract, &times);
        std::printf("frame work: %s\n", frame_time_line(times.summary()).c_str());
        if (!times.write(frame_times_path)) {
            std::fprintf(stderr, "dashvane_sim: cannot write %s\n", frame_times_path.c_str());
            return 1;
        }
        return rc;
    }
    if (!game_startup()) return 1;
    // The headless device keeps the sound only when it is asked for: up to ten minutes.
    if (!wav_path.empty()) audio_dev_capture_limit(std::size_t(audio_rate) * 2 * 600);
    // From here the game is started, so the modes that end early call game_shutdown themselves.
    // print_props leaves another track built, which does not matter because no race follows.
    if (show_props) {
        print_props();
        game_shutdown();
        return 0;
    }
    if (!gallery_dir.empty()) {
        const int rc = gallery_run(gallery_dir);
        game_shutdown();
        return rc;
    }
    // Printed before the requested start is applied and before any frame runs, so the output shows
    // what the save held and not what this run adds.
    if (show_progress) print_progress();
    // Reads straight into the game's own online_url and online_key. It comes after game_startup so
    // that the values from the file replace those from the save.
    if (!online_file.empty() && !read_online_file(online_file, online_url, online_key)) {
        std::fprintf(stderr, "dashvane_sim: %s needs the leaderboard address and key on two lines\n",
                     online_file.c_str());
        return 1;
    }
    if (show_settings) print_settings();
    // Script and recorder are set before the start is applied and before the first frame, so input
    // due at frame 0 is neither missed nor left out of a recording.
    headless_set_script(events);
    headless_record(!record_path.empty());
    if (pilot) {
        AutopilotConfig cfg;
        // Any number is accepted and reduced to its sign: -5 becomes -1, 7 becomes 1 and 0 stays
        // 0.
        cfg.fork_side = pilot_side < 0 ? -1 : (pilot_side > 0 ? 1 : 0);
        autopilot_on(cfg);
    }
    if (std::string err; !run_start_apply(start, err)) {
        std::fprintf(stderr, "dashvane_sim: %s\n", err.c_str());
        return 2;
    }
    if (!open_screen.empty()) {
        // Maps each name that --screen accepts to the function that creates the screen. Only
        // pointers are stored, so no screen is built until the match is called; a name without a
        // match leaves make null and ends with the usage text.
        static const std::pair<const char*, std::unique_ptr<Screen> (*)()> menus[] = {
            {"awards", awards_screen_create},   {"cheats", cheats_screen_create}, {"options", options_screen_create},
            {"video", video_screen_create},     {"audio", audio_screen_create},   {"controls", controls_screen_create},
            {"profile", profile_screen_create}, {"help", help_screen_create}};
        std::unique_ptr<Screen> (*make)() = nullptr;
        for (const auto& [id, create] : menus)
            if (open_screen == id) make = create;
        if (!make) {
            usage();
            return 2;
        }
        screen_open(make());
        // The switch is carried out at once so that the list of visited screens, which takes the
        // current name as its entry for frame 0, begins with the menu just opened.
        screen_apply_pending();
    }
    // Set before the LAN screen is created, so the port is already in place whenever that screen
    // starts to host or dial.
    net_tcp_port = lan_port;
    if (lan) screen_open(lan_screen_create());
    std::error_code ec;
    // A folder that already exists is not an error here, and files in it stay. The error code
    // overload reports a failure through ec instead of throwing.
    std::filesystem::create_directories(out_dir, ec);
    if (ec) {
        std::fprintf(stderr, "dashvane_sim: cannot create %s\n", out_dir.c_str());
        return 1;
    }
    // Each screen visited with the frame it opened in.
    std::vector<std::pair<std::string, long>> screens{{screen_current_name(), 0}};
    auto t0 = std::chrono::steady_clock::now();
    long ran = 0, written = 0;
    // Starts from the current count, so the loop reports only changes that happen while its frames
    // run.
    int crashes = run.crashes;
    int notices = 0;  // separate showings of the cannot-save notice
    bool notice_was = false;
    long rival_frames = 0;  // frames in which the other driver was drawn
    std::optional<RunTrace> trace;
    if (!replay_path.empty()) trace.emplace(replay);
    else if (!record_path.empty()) trace.emplace();
    // The state before any frame goes in as number 0. The loop later passes ran, which is already
    // raised, so number 1 is the state after the first frame.
    if (trace) trace->after_frame(0);
    double slowest_ms = 0;
    long slowest_at = 0, over_budget = 0;
    std::optional<FrameTimes> times;
    if (!frame_times_path.empty()) times.emplace();
    for (long f = 0; f < frames; ++f) {
        // Each frame's due time is computed from the start and not from the previous frame, so
        // rounding does not add up: frame 60 is due at exactly 1000000 microseconds, while sixty
        // steps of 16666 would give 999960. A late frame is followed without a wait until the run
        // has caught up.
        if (realtime) std::this_thread::sleep_until(t0 + std::chrono::microseconds(f * 1000000 / 60));
        const auto f0 = std::chrono::steady_clock::now();
        // When the game asks to stop, the loop ends before ran is raised, so the unfinished frame
        // is not counted in the totals or in a recording.
        if (!game_run_frames(1)) break;
        const double fms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count();
        if (times) {
            const FrameWork w = game_frame_work();
            times->add(f, w.wall_ms, w.cpu_ms, w.waits);
        }
        // The strict comparison keeps the earliest frame when two took equally long. The measured
        // time covers only game_run_frames, not the wait of --realtime or the writing of pictures.
        if (fms > slowest_ms) slowest_ms = fms, slowest_at = f;
        if (fms > 1000.0 / 60) ++over_budget;
        ++ran;
        if (rival_sx >= 0) ++rival_frames;
        if (run.crashes != crashes) {
            crashes = run.crashes;
            std::printf("crash at frame %ld\n", f);
        }
        if (save_notice_showing() && !notice_was) {
            ++notices;
            std::printf("save notice shown at frame %ld\n", f);
        }
        // Remembering the last state makes the test above count showings and not frames: a notice
        // visible for 120 frames in a row adds 1 to notices.
        notice_was = save_notice_showing();
        // Only a change from the last entry is recorded, so going from one screen to a second and
        // back gives three entries, each with its own frame.
        if (screens.back().first != screen_current_name()) screens.push_back({screen_current_name(), f});
        // The test for every above 0 also protects the remainder from a division by zero. With
        // --every 60 the frames 0, 60, 120 and so on are written; a frame that --at names as well
        // is still written once.
        if ((every > 0 && f % every == 0) || at.count(f)) {
            char name[64];
            // The name begins with the slash because it is appended directly to out_dir: frame 60
            // under out/sim becomes out/sim/frame_000060.png. The zero padding makes the files
            // sort in frame order.
            std::snprintf(name, sizeof name, "/frame_%06ld.png", f);
            if (image_save_png(out_dir + name, window_frames ? window_picture() : gfx_frame())) ++written;
        }
        // Checked after the picture is saved, so the frame at which a replay departs from its
        // recording can still be written and looked at.
        if (trace && !trace->after_frame(ran)) break;
    }
    if (trace) trace->finish(ran);
    if (times) {
        std::printf("frame work: %s\n", frame_time_line(times->summary()).c_str());
        if (!times->write(frame_times_path)) {
            std::fprintf(stderr, "dashvane_sim: cannot write %s\n", frame_times_path.c_str());
            return 1;
        }
    }
    // This is the wall time since before the first frame, so the average printed from it includes
    // writing pictures and the waits of --realtime. The slowest-frame figures and --frame-times
    // leave these out.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("frames run: %ld\n", ran);
    std::printf("frames written: %ld to %s\n", written, out_dir.c_str());
    std::printf("screens visited:");
    for (const auto& [s, at_frame] : screens) std::printf(" %s@%ld", s.c_str(), at_frame);
    std::printf("\ncup %d, stages driven:", run.cup);
    for (int st : run.path) std::printf(" %d", st);
    std::printf(", crashes: %d, score: %.0f\n", run.crashes, pl.score);
    std::printf("player speed: %.0f, distance: %.0f\n", pl.speed, pl.pos);
    std::printf("time per frame: %.3f ms\n", ran ? ms / double(ran) : 0.0);
    // The flush comes before the report so that the line can state its result. A failed save is
    // only reported here and does not change the exit code.
    const bool saved = save_flush();
    std::printf("save: last write %s, cannot-save notice shown %d time%s\n", saved ? "went through" : "failed",
                notices, notices == 1 ? "" : "s");
    if (lan) {
        static const char* verdicts[] = {"undecided", "won", "lost"};
        // The verdict index is clamped to the table, so a value outside 0 to 2 prints the nearest
        // word instead of reading past the end.
        std::printf("lan: state %d, %s, %s against \"%s\", own time %lld ms, rival time %lld ms, "
                    "rival drawn in %ld frames, status \"%s\"\n",
                    int(net_state), net_host ? "host" : "guest", verdicts[std::clamp(int(net_result), 0, 2)],
                    net_name.c_str(), static_cast<long long>(net_own_ms), static_cast<long long>(rival.time_ms),
                    rival_frames, net_msg.c_str());
    }
    std::printf("slowest frame: %.3f ms at frame %ld; frames over 16.7 ms: %ld\n", slowest_ms, slowest_at,
                over_budget);
    // Reports still under way get a moment to arrive before the program ends.
    for (int i = 0; i < 2500 && http_open_count() > 0; ++i) {
        // The requests need polling to make progress. The loop allows 2500 rounds of 2 ms, at
        // least five seconds in all, and ends as soon as none is open; the lists are printed after
        // it so that late answers are included.
        online_poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (http_open_count() > 0) std::printf("online: %d requests still open at the end\n", http_open_count());
    print_online();
    // From here a failure is noted in rc instead of returning, so a sound file that cannot be
    // written does not prevent the recording or the replay verdict, and game_shutdown still runs.
    int rc = 0;
    if (!wav_path.empty()) {
        const std::vector<int16_t> sound = audio_dev_capture();
        const std::vector<uint8_t> wav = wav_encode(sound, 2, audio_rate);
        if (file_write_atomic(wav_path, std::string(wav.begin(), wav.end()))) {
            // The samples of both channels are counted together, so the length is the count
            // divided by 2 and by the rate: at a rate of 48000, 96000 samples last 1.0 s.
            std::printf("sound: %.1f s to %s\n", double(sound.size()) / 2 / audio_rate, wav_path.c_str());
        } else {
            std::fprintf(stderr, "dashvane_sim: cannot write %s\n", wav_path.c_str());
            rc = 1;
        }
    }
    if (!record_path.empty()) {
        // Stores ran and not the requested frames, so a run that ended early is replayed to the
        // length it really had. The trace exists here because a run with a record path and no
        // replay path always creates one.
        Recording rec{start, headless_recorded(), trace->digests(), ran};
        // The arguments that shape the run, so that it can be recorded again the same way.
        std::string how = "recorded by: dashvane_sim";
        // Rebuilds the command line without the five options listed, which name outputs or pick
        // pictures; the extra step of i drops their value too. "--race 0 3 1 --every 60 --record
        // a.rec" becomes "recorded by: dashvane_sim --race 0 3 1".
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--record" || a == "--out" || a == "--every" || a == "--at" || a == "--wav") ++i;
            else how += " " + a;
        }
        if (recording_save(record_path, rec, how)) {
            std::printf("recorded %ld frames, %zu input events, %zu digests to %s\n", ran, rec.input.size(),
                        rec.digests.size(), record_path.c_str());
        } else {
            std::fprintf(stderr, "dashvane_sim: cannot write %s\n", record_path.c_str());
            rc = 1;
        }
    }
    if (!replay_path.empty()) {
        // A mismatch has already ended the frame loop or was found by finish; here it turns into
        // exit code 1, so a calling script can tell a failed replay without reading the text.
        if (trace->failed()) {
            std::fprintf(stderr, "replay of %s FAILED at %s\n", replay_path.c_str(), trace->message().c_str());
            rc = 1;
        } else {
            std::printf("replay of %s matches: %ld frames, %zu digests\n", replay_path.c_str(), ran, replay.digests.size());
        }
    }
    game_shutdown();
    return rc;
}

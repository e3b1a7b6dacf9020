// Recorded runs: reading and writing recordings, the same start for every run, and the
// frame-by-frame digest check.
#include "support/replay.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include "game/frame.h"
#include "core/game.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "race/ghost.h"
#include "race/race.h"
#include "support/flythrough.h"
#include "track/catalogue.h"

namespace {
// Reads the text after "start", so "race 0 3 1 ghost" means cup 0, stage 3, difficulty 1 and a
// ghost. It checks the form alone; whether the stage or difficulty exists is left to
// run_start_apply.
bool start_parse(const std::string& text, RunStart& s) {
    std::istringstream in(text);
    std::string what;
    in >> what;
    if (what == "race") {
        s.kind = RunStart::Kind::stage_race;
        in >> s.cup >> s.stage >> s.difficulty;
        if (in.fail()) return false;
        std::string extra, rest;
        // Nothing after the three numbers is a complete start without a ghost.
        if (!(in >> extra)) return true;
        // Named here, read from beside the recording by recording_load: a text that is no
        // ghost stands in until then, and a start that kept it fails as one.
        if (extra != "ghost") return false;
        s.ghost = "ghost";
        return !(in >> rest);
    } else if (what == "fly") {
        s.kind = RunStart::Kind::fly;
        in >> s.cup >> s.stage >> s.speed;
    } else {
        return false;
    }
    std::string rest;
    // Leftover words make the line bad, so a misspelt or extra field is refused instead of
    // ignored.
    return !in.fail() && !(in >> rest);
}

// The reverse of start_parse. Any kind other than stage_race is written as a fly-through, so
// recording_text leaves out first_screen before calling this. %.17g has enough digits for the
// speed to read back as the same double.
std::string start_text(const RunStart& s) {
    char buf[96];
    if (s.kind == RunStart::Kind::stage_race)
        std::snprintf(buf, sizeof buf, "race %d %d %d%s", s.cup, s.stage, s.difficulty, s.ghost.empty() ? "" : " ghost");
    else
        std::snprintf(buf, sizeof buf, "fly %d %d %.17g", s.cup, s.stage, s.speed);
    return buf;
}

// Padded to 16 digits, so recorded and replayed values line up digit for digit in a message.
std::string hex(uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}
}  // namespace

bool recording_parse(const std::string& text, Recording& out, std::string& err) {
    std::vector<ScriptEvent> ev;
    if (!headless_parse_script(text, ev, err)) return false;
    // Cleared once the script itself reads well. If a later check fails, out holds whatever was
    // read up to there, so callers should not use it after false.
    out = Recording{};
    bool started = false, ended = false;
    // Returns false itself, so each check can set the reason and leave in one statement.
    auto bad = [&](long frame, const std::string& why) {
        err = "frame " + std::to_string(frame) + ": " + why;
        return false;
    };
    for (const ScriptEvent& e : ev) {
        switch (e.kind) {
        case ScriptEvent::start:
            // Without a start line the recording keeps the default, the first screen.
            if (started || e.frame != 0) return bad(e.frame, "one start line, at frame 0");
            if (!start_parse(e.text, out.start)) return bad(e.frame, "start race <cup> <stage> <difficulty> [ghost] or fly <cup> <stage> <speed>");
            started = true;
            break;
        case ScriptEvent::digest: {
            StateDigest d;
            if (!digest_parse(e.text, d)) return bad(e.frame, "a digest names player, race, traffic, run, progress and net once each");
            // Looks at the last digest only, which finds every duplicate as long as the events
            // come in frame order.
            if (!out.digests.empty() && out.digests.back().first == e.frame) return bad(e.frame, "two digests");
            out.digests.emplace_back(e.frame, d);
            break;
        }
        case ScriptEvent::end:
            if (ended) return bad(e.frame, "a second end");
            out.frames = e.frame;
            ended = true;
            break;
        // Whatever is not a start, digest or end line is input and is kept in its order for the
        // replay.
        default: out.input.push_back(e);
        }
    }
    // The end line is written last, so a recording that was cut short is refused here instead of
    // passing as a shorter run.
    if (!ended) {
        err = "no end line: not a recording";
        return false;
    }
    // A digest on the end frame itself is allowed: RunTrace::finish takes one there.
    if (!out.digests.empty() && out.digests.back().first > out.frames) return bad(out.digests.back().first, "digest after the end");
    // An input line at the end frame is the one that stopped the run (a quit).
    if (!out.input.empty() && out.input.back().frame > out.frames) return bad(out.input.back().frame, "input after the end");
    return true;
}

bool recording_load(const std::string& path, Recording& out, std::string& err) {
    std::vector<uint8_t> bytes;
    if (!file_read_all(path, bytes)) {
        err = "cannot read " + path;
        return false;
    }
    if (!recording_parse(std::string(bytes.begin(), bytes.end()), out, err)) {
        err = path + ": " + err;
        return false;
    }
    if (!out.start.ghost.empty()) {
        if (!file_read_all(path + ".ghost", bytes)) {
            err = path + ": the start names a ghost, and " + path + ".ghost cannot be read";
            return false;
        }
        out.start.ghost.assign(bytes.begin(), bytes.end());
    }
    return true;
}

bool recording_save(const std::string& path, const Recording& r, const std::string& note) {
    // The ghost goes first. If it cannot be written the recording is not written either, so no new
    // recording names a ghost that failed to save.
    if (!r.start.ghost.empty() && !file_write_atomic(path + ".ghost", r.start.ghost)) return false;
    return file_write_atomic(path, recording_text(r, note));
}

std::string recording_text(const Recording& r, const std::string& note) {
    std::string out;
    std::istringstream notes(note);
    for (std::string line; std::getline(notes, line);) out += "# " + line + "\n";
    // The first screen has no start line; its absence is what recording_parse reads as that start.
    if (r.start.kind != RunStart::Kind::first_screen) out += "0 start " + start_text(r.start) + "\n";
    // A frame's digest is the state before its input, so it comes first.
    size_t d = 0;
    for (const ScriptEvent& e : r.input) {
        // Merges two lists that are each in frame order. With digests at 0 and 60 and an input at
        // 60, both digests are written before the input.
        for (; d < r.digests.size() && r.digests[d].first <= e.frame; ++d)
            out += std::to_string(r.digests[d].first) + " digest " + digest_format(r.digests[d].second) + "\n";
        out += headless_format_event(e) + "\n";
    }
    // Digests later than the last input, or all of them when the run had no input.
    for (; d < r.digests.size(); ++d)
        out += std::to_string(r.digests[d].first) + " digest " + digest_format(r.digests[d].second) + "\n";
    out += std::to_string(r.frames) + " end\n";
    return out;
}

bool run_start_apply(const RunStart& s, std::string& err) {
    if (s.kind == RunStart::Kind::first_screen) return true;
    // Checked before anything is opened or changed, since these numbers come straight from the
    // recording's text.
    if (s.cup < 0 || s.cup >= cup_count() || s.stage < 0 || s.stage >= stage_count) {
        err = "no stage " + std::to_string(s.stage) + " in cup " + std::to_string(s.cup);
        return false;
    }
    if (s.kind == RunStart::Kind::fly) {
        screen_open(flythrough_create(s.cup, s.stage, s.speed));
        screen_apply_pending();
        return true;
    }
    if (s.difficulty < 0 || s.difficulty > 2) {
        err = "difficulty " + std::to_string(s.difficulty) + " is not 0, 1 or 2";
        return false;
    }
    if (!s.ghost.empty()) {
        GhostRun g;
        // Decoded before it is written, so bytes that are not a ghost do not reach the save
        // folder.
        const GhostLoad why = ghost_decode(std::vector<uint8_t>(s.ghost.begin(), s.ghost.end()), g);
        if (why != GhostLoad::ok) {
            err = std::string("the ghost is not one: ") + ghost_load_name(why);
            return false;
        }
        // The path comes from the cup, stage and vehicle inside the ghost, not from the start
        // line. A ghost already stored under that path is replaced.
        const std::string path = ghost_path(g.cup, g.stage, g.veh);
        if (!dir_make(path_dir(path)) || !file_write_atomic(path, s.ghost)) {
            err = "cannot put the ghost into the save folder";
            return false;
        }
        ghost_init();  // read the files afresh
    }
    // The cup, mode and stage are in place before the race screen is created and applied.
    track_use_cup(s.cup);
    run.difficulty = s.difficulty;
    run.mode = RunMode::single;
    run.cur_stage = s.stage;
    run.path = {s.stage};
    screen_open(race_screen_create());
    screen_apply_pending();
    return true;
}

ReplayEnv::ReplayEnv() {
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (tmp / "dv_replay_XXXXXX").string();
    // mkdtemp makes the folder and writes its name over the X's in the string, so pattern is the
    // real path afterwards. On failure dir_ stays empty, ok() says false and neither override is
    // set.
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
    save_dir_override(dir_);
    sys_language_override("en-US");
}

ReplayEnv::ReplayEnv(const std::string& keep_dir) : keep_(true) {
    std::error_code ec;
    std::filesystem::create_directories(keep_dir, ec);
    // The second look at ec catches a folder that could not be read. dir_ is set only after all
    // three tests, so a refused folder makes ok() false and its contents are left alone.
    if (ec || !std::filesystem::is_empty(keep_dir, ec) || ec) return;
    dir_ = keep_dir;
    save_dir_override(dir_);
    sys_language_override("en-US");
}

ReplayEnv::~ReplayEnv() {
    // The empty test also covers a constructor that gave up. The error_code form of remove_all
    // reports a failed removal there instead of throwing out of the destructor.
    if (dir_.empty() || keep_) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// Keeps a pointer and no copy, so the recording must outlive the trace for as long as frames are
// checked.
RunTrace::RunTrace(const Recording& expected) : expected_(&expected) {}

// A later call would replace the message. after_frame and finish return early once failed_ is set,
// which keeps the first difference as the one reported.
void RunTrace::fail(long frame, const std::string& why) {
    failed_ = true;
    failed_frame_ = frame;
    message_ = "frame " + std::to_string(frame) + ": " + why;
}

// Expects next_ to be a valid index, which after_frame tests first. next_ moves on whether or not
// the digest matches.
void RunTrace::check(long frame) {
    const StateDigest want = expected_->digests[next_].second, got = state_digest();
    ++next_;
    if (want == got) {
        last_match_ = frame;
        return;
    }
    std::vector<std::string> names;
    std::string detail;
    // Compares part by part, so the message can name what drifted and show both values.
    for (int i = 0; i < StateDigest::part_count; ++i) {
        if (want.part[size_t(i)] == got.part[size_t(i)]) continue;
        names.emplace_back(StateDigest::part_names[size_t(i)]);
        detail += (detail.empty() ? "" : "; ") + names.back() + " recorded " + hex(want.part[size_t(i)]) +
                  ", replayed " + hex(got.part[size_t(i)]);
    }
    std::string parts;
    // Joins the names as words: "player", "player and race", or "player, race and net".
    for (size_t i = 0; i < names.size(); ++i)
        parts += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    fail(frame, parts + (names.size() == 1 ? " differs" : " differ") + " (" + detail +
                    "); the state last matched at frame " + std::to_string(last_match_));
}

bool RunTrace::after_frame(long frames_run) {
    if (failed_) return false;
    if (!expected_) {
        // Frame 0 counts as a multiple too, so the first digest is the state before any input.
        if (frames_run % replay_digest_every == 0) taken_.emplace_back(frames_run, state_digest());
        return true;
    }
    while (!failed_ && next_ < expected_->digests.size() && expected_->digests[next_].first == frames_run) check(frames_run);
    return !failed_;
}

bool RunTrace::finish(long frames_run) {
    if (failed_) return false;
    if (!expected_) {
        // A run of 120 frames already has its digest from after_frame, while one of 130 still
        // needs it. Adding a second at the same frame would make a recording that recording_parse
        // refuses.
        if (taken_.empty() || taken_.back().first != frames_run) taken_.emplace_back(frames_run, state_digest());
        return true;
    }
    // The length is compared first, so a run that quit early is reported as such and not as a
    // missing digest.
    if (frames_run != expected_->frames) {
        fail(frames_run, "the run stopped here; the recording ran to frame " + std::to_string(expected_->frames));
        return false;
    }
    // Harmless when this frame was already checked, because next_ has moved past its digests.
    if (!after_frame(frames_run)) return false;
    // Digests are matched by exact frame, so one whose frame was passed over stays at next_ and is
    // caught here.
    if (next_ < expected_->digests.size()) {
        fail(frames_run, "the recording has a digest at frame " + std::to_string(expected_->digests[next_].first) + " that was never reached");
        return false;
    }
    return true;
}

RunTrace replay_run(const Recording& r, const std::function<void(long frames_run)>& on_frame) {
    RunTrace trace(r);
    std::string err;
    if (!run_start_apply(r.start, err)) {
        trace.fail(0, err);
        return trace;
    }
    headless_set_script(r.input);
    long ran = 0;
    // Checks the opened start before any input is played, so a wrong start shows up at frame 0.
    if (!trace.after_frame(0)) return trace;
    // Stops at the recorded length, or earlier when the game ends the run. The frame that ends it
    // is not counted, so ran is the number of completed frames.
    while (ran < r.frames && game_run_frames(1)) {
        ++ran;
        // Runs before the check, so a tool also gets to see the frame whose digest differs.
        if (on_frame) on_frame(ran);
        if (!trace.after_frame(ran)) return trace;
    }
    trace.finish(ran);
    return trace;
}

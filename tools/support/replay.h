// Recorded runs: the input a run was given, frame by frame, with a digest of the state every
// 60 frames, kept as a headless script (format in platform/headless.h). Replaying the input
// must give the same digests; the first frame whose digest differs names the part that drifted.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "platform/headless.h"
#include "support/digest.h"

constexpr long replay_digest_every = 60;  // frames between digests

// Where a run began: the first screen, a stage's race opened directly, or the fly-through.
struct RunStart {
    enum class Kind { first_screen, stage_race, fly } kind = Kind::first_screen;
    int cup = 0, stage = 0;
    int difficulty = 1;  // race: 0..2
    double speed = 0;    // fly: world units per second
    // race: the ghost file's bytes the race starts with, "" none. A recording keeps them
    // beside itself, in <recording>.ghost, and says so with "ghost" on its start line.
    std::string ghost;
};

struct Recording {
    RunStart start;
    std::vector<ScriptEvent> input;                      // input events only, by frame
    std::vector<std::pair<long, StateDigest>> digests;   // frame, digest at its start
    long frames = 0;                                     // frames the run lasted
};

// Reads a recording; false with the reason in err (a bad line, a missing end, digests
// out of order or beyond the end).
bool recording_parse(const std::string& text, Recording& out, std::string& err);
// Loading also reads the ghost file beside a recording whose start names one.
bool recording_load(const std::string& path, Recording& out, std::string& err);
// Writes the recording, and its ghost file beside it when the start has one.
bool recording_save(const std::string& path, const Recording& r, const std::string& note);
// The recording as script text; each line of note becomes a comment at the top.
std::string recording_text(const Recording& r, const std::string& note);

// Opens the start screen of a game that has just started up; false (err says why) when the
// cup, stage or difficulty does not exist, or the ghost given is not one. A ghost is put
// into the save folder first, where the race finds it.
bool run_start_apply(const RunStart& s, std::string& err);

// What a recorded run may depend on besides its input, made the same for every run: an
// empty save folder of its own (removed again when this goes) and English. Make one before
// game_startup.
class ReplayEnv {
public:
    ReplayEnv();
    // The same start in a folder that is kept afterwards, so another run can look at the
    // save the recorded one left; the folder must be missing or empty (else !ok()).
    explicit ReplayEnv(const std::string& keep_dir);
    ~ReplayEnv();
    ReplayEnv(const ReplayEnv&) = delete;
    ReplayEnv& operator=(const ReplayEnv&) = delete;
    bool ok() const { return !dir_.empty(); }

private:
    std::string dir_;
    bool keep_ = false;
};

// Follows a run frame by frame: the recorder takes a digest every 60 frames and at the
// end; the checker compares them with a recording's and stops at the first difference.
class RunTrace {
public:
    RunTrace() = default;                           // recorder
    explicit RunTrace(const Recording& expected);   // checker
    // Called before the first frame with 0, then after each frame with the number of
    // frames run; false once a digest differs.
    bool after_frame(long frames_run);
    // Called when the run stopped (its length ran out or the input quit); false when it
    // stopped at another frame than the recording did, or a digest differed.
    bool finish(long frames_run);
    // Marks the run failed at that frame for a reason of the caller's.
    void fail(long frame, const std::string& why);
    bool failed() const { return failed_; }
    long failed_frame() const { return failed_frame_; }
    // The failure in words: the frame, the parts that differ, the last frame that matched.
    const std::string& message() const { return message_; }
    // The recorder's digests (frame, digest).
    const std::vector<std::pair<long, StateDigest>>& digests() const { return taken_; }

private:
    void check(long frame);
    const Recording* expected_ = nullptr;
    size_t next_ = 0;  // checker: the next of expected_'s digests
    long last_match_ = 0;
    std::vector<std::pair<long, StateDigest>> taken_;
    bool failed_ = false;
    long failed_frame_ = -1;
    std::string message_;
};

// Plays a recording in a game that has just started up and checks every digest; the
// trace says how it went. on_frame (if set) runs after every frame, for tools and tests.
RunTrace replay_run(const Recording& r, const std::function<void(long frames_run)>& on_frame = {});

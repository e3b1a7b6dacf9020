// The ghost of the best single-stage run: its file format, the files per stage and
// vehicle, recording and playing it in the race, the split, and the writer thread.
#include "race/ghost.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "core/font.h"
#include "core/game.h"
#include "core/util.h"
#include "driving/player.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "race/race.h"
#include "road/render.h"
#include "traffic/chase.h"

// Keeps the fastest recorded run per cup, stage and vehicle and replays a stage's best as a
// half-opaque car. ghost_race_begin picks that run through ghost_best and the cache;
// ghost_race_step then counts steps and records one frame for each, while ghost_checkpoint and
// ghost_goal compare that step count with the stored times. A faster run replaces its cache entry
// and is encoded for the writer thread, and a later session reads the file back through
// ghost_decode. The thread writes only the writer's ok and done, so cache and ghost need no lock.
GhostRace ghost;

namespace {
constexpr char magic[4] = {'D', 'V', 'G', 'H'};
constexpr Rgb col_ahead = 0x78FF8C, col_behind = 0xFF6E5A, col_even = 0xFFFFFF;
constexpr Rgb col_panel_label = 0xB4C8E6;

// FNV-1a: the byte is XORed in before the multiplication. Swapping the two gives a different hash,
// and files already written would fail their checksum.
uint64_t fnv64(const uint8_t* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Little-endian writing and bounds-checked reading.
struct Out {
    std::string b;
    // Keeps the low byte only, so 300 would be stored as 44.
    void u8(unsigned v) { b.push_back(char(v & 0xFF)); }
    void u16(unsigned v) { u8(v), u8(v >> 8); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(v >> (8 * i));
    }
    // Stores the bit pattern, so a position comes back exactly as recorded.
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
};
struct In {
    const std::vector<uint8_t>& b;
    size_t at = 0;
    // Moves on without testing the end, so ghost_decode must compare the size with what it is
    // about to read first.
    uint32_t u8() { return b[at++]; }
    uint32_t u16() { return u8() | u8() << 8; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= u8() << (8 * i);
        return v;
    }
    float f32() { return std::bit_cast<float>(u32()); }
};

// Files read this session: the run, or none for a missing or bad file. A bad file is
// logged once, when first read.
using Key = std::tuple<int, int, int>;
std::map<Key, std::optional<GhostRun>> cache;

// The one write in flight; written results are read back on the game thread.
struct Writer {
    std::thread th;
    // Lets ghost_race_begin see that a write has finished without waiting for it.
    std::atomic<bool> done{false};
    bool ok = false;
    std::string path;
    // Destroying a std::thread that is still joinable ends the program, so a write in flight is
    // waited for at exit.
    ~Writer() {
        if (th.joinable()) th.join();
    }
};
Writer writer;

// Reads ok only after the join, when the thread can no longer change it. The joined thread is not
// joinable any more, so a failure is logged once however often this is called.
void writer_join() {
    if (!writer.th.joinable()) return;
    writer.th.join();
    if (!writer.ok) dev_log("Ghost: " + writer.path + " konnte nicht geschrieben werden");
}

void write_async(const GhostRun& g) {
    // Waits for an earlier write first: assigning to a joinable std::thread would terminate the
    // program, and both threads would share ok and done.
    writer_join();
    writer.path = ghost_path(g.cup, g.stage, g.veh);
    writer.done = false;
    writer.ok = false;
    // The run is encoded here on the game thread and the bytes move into the lambda, so later
    // changes to the run can't reach the file.
    writer.th = std::thread([path = writer.path, bytes = ghost_encode(g)] {
        writer.ok = dir_make(path_dir(path)) && file_write_atomic(path, bytes);
        writer.done = true;
    });
}

// Reads the file on the first request and remembers the result, a missing or refused file
// included. The returned reference stays valid while other entries are added, as std::map doesn't
// move its nodes, but not past the clear in ghost_init.
std::optional<GhostRun>& cached(int cup, int stage, int veh) {
    const Key k{cup, stage, veh};
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    GhostRun g;
    const std::string path = ghost_path(cup, stage, veh);
    const GhostLoad why = ghost_read(path, g);
    std::optional<GhostRun> got;
    // A file of another stage or vehicle renamed into place is as foreign as a bad one.
    if (why == GhostLoad::ok && (g.cup != cup || g.stage != stage || g.veh != veh))
        dev_log("Ghost: " + path + " gehoert zu einer anderen Strecke, ignoriert");
    else if (why == GhostLoad::ok) got = std::move(g);
    else if (why != GhostLoad::missing)
        dev_log("Ghost: " + path + " ignoriert (" + ghost_load_name(why) + ")");
    return cache.emplace(k, std::move(got)).first->second;
}

uint8_t frame_flags() {
    // The bits add up: braking during a turbo gives 1 + 2 = 3.
    return uint8_t((k_brake ? ghost_flag_brake : 0) | (pl.turbo > 0 ? ghost_flag_turbo : 0) |
                   (pl.spin > 0 ? ghost_flag_spin : 0));
}

// The frame shown now: the one recorded at the same step of its run; none once the
// ghost has crossed the goal line.
const GhostFrame* frame_now() {
    if (!ghost.shown || ghost.best.frames.empty()) return nullptr;
    // ghost_race_step raises step before it stores a frame, so the frame of step 1 has index 0.
    // Before the first step the maximum holds the ghost on frame 0.
    const size_t i = size_t(std::max(0, ghost.step - 1));
    return i < ghost.best.frames.size() ? &ghost.best.frames[i] : nullptr;
}
}  // namespace

const char* ghost_load_name(GhostLoad why) {
    switch (why) {
    case GhostLoad::ok: return "ok";
    case GhostLoad::missing: return "fehlt";
    case GhostLoad::unreadable: return "nicht lesbar";
    case GhostLoad::oversize: return "zu gross";
    case GhostLoad::truncated: return "abgeschnitten";
    case GhostLoad::foreign: return "fremdes Format oder fremde Version";
    case GhostLoad::checksum: return "Pruefsumme falsch";
    case GhostLoad::bad_data: return "Daten unstimmig";
    }
    return "?";
}

std::string ghost_encode(const GhostRun& g) {
    Out o;
    o.b.reserve(ghost_head_bytes + g.frames.size() * ghost_frame_bytes + ghost_sum_bytes);
    for (char c : magic) o.u8(uint8_t(c));
    o.u16(ghost_version);
    o.u8(uint8_t(g.cup));
    o.u8(uint8_t(g.stage));
    o.u8(uint8_t(g.veh));
    // Changing the order or width of a field here needs the same change in ghost_decode and
    // ghost_head_bytes, and a new ghost_version so older files are refused.
    o.u32(uint32_t(g.goal_step));
    for (int s : g.cp_step) o.u32(uint32_t(s));
    o.u32(uint32_t(g.frames.size()));
    for (const GhostFrame& f : g.frames) {
        o.f32(f.pos);
        o.f32(f.x);
        o.u8(f.frm);
        o.u8(f.flags);
    }
    // Hashes everything written so far, so it has to come after the last frame and before the sum
    // itself.
    const uint64_t sum = fnv64(reinterpret_cast<const uint8_t*>(o.b.data()), o.b.size());
    o.u32(uint32_t(sum));
    o.u32(uint32_t(sum >> 32));
    return o.b;
}

// Goes from cheap checks to costly ones and builds the run in a local, so out is changed only when
// the result is ok.
GhostLoad ghost_decode(const std::vector<uint8_t>& bytes, GhostRun& out) {
    if (bytes.size() > ghost_max_bytes) return GhostLoad::oversize;
    // Six bytes cover the magic and the version, which are read before the full header size is
    // tested.
    if (bytes.size() < 6) return GhostLoad::truncated;
    if (!std::equal(magic, magic + 4, bytes.begin(), [](char a, uint8_t b) { return uint8_t(a) == b; }))
        return GhostLoad::foreign;
    In in{bytes, 4};
    if (in.u16() != ghost_version) return GhostLoad::foreign;
    if (bytes.size() < ghost_head_bytes + ghost_sum_bytes) return GhostLoad::truncated;
    GhostRun g;
    g.cup = int(in.u8());
    g.stage = int(in.u8());
    g.veh = int(in.u8());
    g.goal_step = int(in.u32());
    for (int& s : g.cp_step) s = int(in.u32());
    const uint32_t n = in.u32();
    // Bounds the count before it sizes anything, so a damaged number can't ask for a huge
    // allocation.
    if (n > uint32_t(ghost_max_frames)) return GhostLoad::bad_data;
    // The size must match exactly: 100 frames need the header, 1000 frame bytes and 8 for the sum.
    // Fewer bytes count as truncated, more as bad data.
    const size_t want = ghost_head_bytes + size_t(n) * ghost_frame_bytes + ghost_sum_bytes;
    if (bytes.size() < want) return GhostLoad::truncated;
    if (bytes.size() > want) return GhostLoad::bad_data;
    In sum_at{bytes, want - ghost_sum_bytes};
    const uint64_t sum = sum_at.u32() | uint64_t(sum_at.u32()) << 32;
    if (sum != fnv64(bytes.data(), want - ghost_sum_bytes)) return GhostLoad::checksum;
    g.frames.resize(n);
    for (GhostFrame& f : g.frames) {
        f.pos = in.f32();
        f.x = in.f32();
        f.frm = uint8_t(in.u8());
        f.flags = uint8_t(in.u8());
        // NaN needs the explicit test, since it would pass the comparison with 100.
        if (!std::isfinite(f.pos) || !std::isfinite(f.x) || std::abs(f.x) > 100) return GhostLoad::bad_data;
    }
    // A run whose checkpoints are out of order or beyond its frames is not one.
    int prev = 0;
    for (int s : g.cp_step) {
        // Starting from 0, this demands strictly rising steps of at least 1. A stored value of
        // 2^31 or more turns negative as an int and fails here too.
        if (s <= prev || s > g.goal_step) return GhostLoad::bad_data;
        prev = s;
    }
    // One frame per step is the rule the playback relies on, so the goal step must equal the frame
    // count.
    if (g.stage >= stage_count || g.goal_step != int(n) || n == 0) return GhostLoad::bad_data;
    out = std::move(g);
    return GhostLoad::ok;
}

// Cup 0, stage 3, vehicle 1 gives "ghosts/c0_s03_v1.ghost" under the save folder.
std::string ghost_path(int cup, int stage, int veh) {
    char name[48];
    std::snprintf(name, sizeof name, "ghosts/c%d_s%02d_v%d.ghost", cup, stage, veh);
    return save_dir() + name;
}

GhostLoad ghost_read(const std::string& path, GhostRun& out) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    // A status error counts as missing as well, which cached doesn't log.
    if (ec || !std::filesystem::exists(st)) return GhostLoad::missing;
    if (!std::filesystem::is_regular_file(st)) return GhostLoad::unreadable;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return GhostLoad::unreadable;
    if (size > ghost_max_bytes) return GhostLoad::oversize;
    std::vector<uint8_t> bytes;
    if (!file_read_all(path, bytes)) return GhostLoad::unreadable;
    return ghost_decode(bytes, out);
}

void ghost_init() {
    // Joins before the cache is emptied, so the next read of a file sees the finished write.
    writer_join();
    ghost = GhostRace{};
    cache.clear();
}

void ghost_wait() { writer_join(); }

const GhostRun* ghost_best(int cup, int stage) {
    const GhostRun* best = nullptr;
    for (int v = 0; v < int(veh_all.size()); ++v) {
        const std::optional<GhostRun>& g = cached(cup, stage, v);
        // Strictly less, so of two equal times the vehicle with the lower index stays. The pointer
        // leads into the cache and must not outlive ghost_init.
        if (g && (!best || g->goal_step < best->goal_step)) best = &*g;
    }
    return best;
}

void ghost_race_begin() {
    // Joins only a finished write, so starting a stage doesn't wait for the disk.
    if (writer.done) writer_join();
    GhostRace g;
    const bool stage_run = run.mode == RunMode::single && !cheat_any();
    if (stage_run && ghost_race) {
        if (const GhostRun* best = ghost_best(run.cup, run.cur_stage)) {
            g.shown = true;
            // A copy, because ghost_goal may overwrite the cache entry while this ghost is still
            // driving and its time is still due in the goal panel.
            g.best = *best;
        }
    }
    g.recording = stage_run;
    g.rec.cup = run.cup;
    g.rec.stage = run.cur_stage;
    g.rec.veh = run.vehicle;
    ghost = std::move(g);
}

void ghost_race_step(bool driving) {
    // Counts on after recording has stopped, which keeps the ghost moving once the player is done.
    ghost.step += 1;
    ghost.split_t = std::max(0.0, ghost.split_t - step_dt);
    if (!ghost.recording) return;
    if (!driving) {
        ghost.recording = false;
        ghost.rec.frames.clear();
        return;
    }
    // A cheat switched on mid-run spoils the run; a run too long to keep ends the record.
    if (cheat_any() || int(ghost.rec.frames.size()) >= ghost_max_frames) {
        ghost.recording = false;
        ghost.rec.frames.clear();
        return;
    }
    const int frm = player_sprite().frm;
    // Exactly one frame per counted step, which makes the frame count equal goal_step at the line.
    ghost.rec.frames.push_back(GhostFrame{float(pl.pos), float(pl.x), uint8_t(std::clamp(frm, 0, 255)), frame_flags()});
}

void ghost_checkpoint(int index) {
    if (index < 0 || index >= checkpoint_count) return;
    // Noted even with no ghost shown, because ghost_goal needs all checkpoints to accept the run.
    ghost.rec.cp_step[size_t(index)] = ghost.step;
    if (!ghost.shown) return;
    // Step 620 against the ghost's 600 gives 20, shown as "+0.33".
    ghost.split = ghost.step - ghost.best.cp_step[size_t(index)];
    ghost.split_t = ghost_split_len;
}

void ghost_goal() {
    if (ghost.shown) {
        ghost.goal_known = true;
        ghost.goal_diff = ghost.step - ghost.best.goal_step;
    }
    if (!ghost.recording) return;
    ghost.recording = false;
    GhostRun& r = ghost.rec;
    r.goal_step = ghost.step;
    // Every checkpoint lies before the goal line; a stage that skipped one is not kept.
    int prev = 0;
    for (int s : r.cp_step) {
        // A checkpoint that was never passed still holds 0 and fails this test.
        if (s <= prev) return;
        prev = s;
    }
    std::optional<GhostRun>& kept = cached(r.cup, r.stage, r.veh);
    // An equal time keeps the older run. The comparison is with the same vehicle's best, which may
    // be slower than the ghost shown.
    if (kept && kept->goal_step <= r.goal_step) return;
    ghost.new_best = true;
    ghost.new_time = r.goal_step;
    // The cache takes the run at once, so the next race can show it while the file is still being
    // written.
    kept = r;
    write_async(r);
}

void ghost_render_car(RenderRival& rv) {
    const GhostFrame* f = frame_now();
    // Gives way when the rival's slot is already taken, since there is only one to draw with.
    if (!f || rv.active) return;
    const VehicleDef& v = vehicle_get(ghost.best.veh);
    const bool lamp = (f->flags & ghost_flag_brake) && !v.img_lamp.empty();
    rv.active = true;
    rv.pos = f->pos;
    rv.x = f->x;
    rv.spr = sprite_get(lamp ? v.img_lamp : v.img);
    // Limits the recorded frame to those the sprite has: with 9 frames, a stored 12 draws frame 8.
    rv.frm = std::clamp(int(f->frm), 0, std::max(0, sprite_frames(rv.spr) - 1));
    rv.name = L("ghost_label");
    rv.size = rival_car_size * v.size;
    rv.alpha = ghost_alpha;
}

std::string ghost_split_text(int steps) {
    // Zero is handled apart so it carries no sign. A single step is 1/60 s and prints as "+0.02",
    // so only a true tie reads 0.00.
    if (steps == 0) return "0.00";
    char buf[24];
    std::snprintf(buf, sizeof buf, "%c%.2f", steps < 0 ? '-' : '+', std::abs(steps) * step_dt);
    return buf;
}

namespace {
Rgb split_colour(int steps) { return steps < 0 ? col_ahead : steps > 0 ? col_behind : col_even; }
}  // namespace

void ghost_hud_draw() {
    if (!ghost.shown || ghost.split_t <= 0) return;
    draw_px_shadow(160, 15, ghost_split_text(ghost.split), 2, split_colour(ghost.split), TextAlign::centre);
}

void ghost_goal_panel_draw() {
    if (!ghost.goal_known) return;
    // Fades in with the panel.
    const float keep = gfx_alpha();
    // panel_t counts down from race_panel_len, so opacity is 0 at first, 0.3 after 0.1 s and full
    // after a third of a second.
    gfx_set_alpha(keep * float(std::clamp((race_panel_len - race.panel_t) * 3, 0.0, 1.0)));
    draw_px(56, 132, L("ghost_label") + " " + fmt_time_plain(ghost.best.goal_step * step_dt), 1, col_panel_label);
    draw_px(264, 128, ghost_split_text(ghost.goal_diff), 2, split_colour(ghost.goal_diff), TextAlign::right);
    gfx_set_alpha(keep);
}

std::string ghost_result_line() {
    if (!ghost.new_best) return "";
    return L("ghost_new_best") + " " + fmt_time_plain(ghost.new_time * step_dt);
}

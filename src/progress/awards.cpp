// Awards: definitions in the current language, the statistics behind them, the toast.
#include "progress/awards.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "core/font.h"
#include "core/game.h"
#include "core/util.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "present/lang.h"
#include "progress/save.h"

// Game events come in through the award_note_ functions, which update statistics kept in the save
// and then, in most cases, have award_check compare them with the goals. Whatever is due goes to
// award_unlock, the one place here that sets an award flag, starts the toast and its sound and
// writes the file. The toast is a single slot that award_toast_update counts down and
// award_toast_draw turns into a position. aw_defs supplies only the toast's name, so awards can be
// won before it is filled.
std::vector<AwardDef> aw_defs;
AwardToast aw_toast;
bool stage_clean = true;

namespace {

constexpr int stages_per_cup = 15;
constexpr double full_share = 0.985;  // of the vehicle's top speed counts as flat out
constexpr double full_save_every_s = 10;  // whole seconds flat out between two writes
constexpr double slide_len = 0.35;    // seconds the toast takes to slide in or out
constexpr int toast_w = 142, toast_h = 40, toast_top = 44;

bool index_ok(int i) { return i >= 0 && i < award_count; }

// The most goals found in any one cup.
int best_goals() {
    int best = 0;
    for (const auto& g : goals_seen) best = std::max(best, int(std::count(g.begin(), g.end(), true)));
    return best;
}

// The cup whose fifteen stages unlock award i, or -1 for the others.
int award_cup(int i) {
    // These case labels and the list of awards looped over in award_check must stay in step, since
    // a -1 from here would count as no stages driven.
    switch (i) {
    case 3: return 0;
    case 5: return 1;
    case 6: return 2;
    case 7: return 3;
    default: return -1;
    }
}

}  // namespace

void award_init() {
    aw_toast = AwardToast{0, 0};
    stage_clean = true;
}

std::vector<AwardDef> award_defs_build() {
    static constexpr const char* keys[award_count][2] = {
        {"aw_crash", "aw_crash_d"}, {"aw_roam", "aw_roam_d"},   {"aw_lead", "aw_lead_d"},
        {"aw_world", "aw_world_d"}, {"aw_safe", "aw_safe_d"},   {"aw_staff", "aw_staff_d"},
        {"aw_nordic", "aw_nordic_d"}, {"aw_grand", "aw_grand_d"},
    };
    std::vector<AwardDef> out;
    for (const auto& k : keys) out.push_back({L(k[0]), L(k[1])});
    return out;
}

const std::vector<AwardDef>& award_defs() { return aw_defs; }

bool award_have(int i) { return index_ok(i) && awards[size_t(i)]; }

int award_done_count() { return int(std::count(awards.begin(), awards.end(), true)); }

int award_stages_driven(int c) {
    if (c < 0 || size_t(c) >= stages_driven.size()) return 0;
    const auto& d = stages_driven[size_t(c)];
    return int(std::count(d.begin(), d.end(), true));
}

std::string award_progress(int i) {
    switch (i) {
    case 0: {
        // Capped before the conversion, so 37 crashes still read "10/10".
        const int n = int(std::min(stat_crashes, double(award_crash_need)));
        return std::to_string(n) + "/" + std::to_string(award_crash_need);
    }
    case 1: return std::to_string(best_goals()) + "/5";
    case 2: {
        // Whole seconds, capped at the goal: 187.6 becomes 187 and shows as "3:07/5:00".
        const int s = int(std::floor(std::clamp(stat_full_t, 0.0, award_full_need)));
        const int sec = s % 60;
        return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec) + "/5:00";
    }
    case 4: return L(award_have(4) ? "aw_done" : "aw_open");
    default:
        if (award_cup(i) >= 0) return std::to_string(award_stages_driven(award_cup(i))) + "/15";
        return "";
    }
}

void award_unlock(int i) {
    // Leaving early for an award already won lets award_check run as often as it likes without
    // repeating the toast, the sound or the write.
    if (!index_ok(i) || awards[size_t(i)]) return;
    awards[size_t(i)] = true;
    // A second award won in the same check takes over the toast; the flag of the first stays set.
    aw_toast = AwardToast{i, award_toast_len};
    sfx_play("snd_award", 9);
    save_store();
}

void award_check() {
    if (stat_crashes >= award_crash_need) award_unlock(0);
    for (const auto& g : goals_seen)
        if (std::all_of(g.begin(), g.end(), [](bool b) { return b; })) award_unlock(1);
    if (stat_full_t >= award_full_need) award_unlock(2);
    for (int i : {3, 5, 6, 7})
        if (award_stages_driven(award_cup(i)) >= stages_per_cup) award_unlock(i);
}

void award_note_crash() {
    stat_crashes += 1;
    stage_clean = false;
    award_check();
}

void award_note_speed(double dt, double speed, bool spinning) {
    if (spinning || speed < full_speed * run.veh.top * full_share) return;
    const double before = std::floor(stat_full_t);
    stat_full_t += dt;
    if (std::floor(stat_full_t) == before) return;
    award_check();
    // Until LEAD FOOT is won every tenth whole second reaches the file, so a crash costs
    // little of the count; after that the time rides along with other writes.
    if (!awards[2] && std::fmod(std::floor(stat_full_t), full_save_every_s) == 0) save_store();
}

void award_note_stage(int stage) {
    // Reset before the range checks, so even a stage outside the catalogue starts clean.
    stage_clean = true;
    if (stage < 0 || stage >= stages_per_cup) return;
    // A negative cup turns into a huge unsigned value and fails the size check below.
    const size_t c = size_t(run.cup);
    if (c >= stages_driven.size()) return;
    if (!stages_driven[c][size_t(stage)]) {
        stages_driven[c][size_t(stage)] = true;
        save_store();
    }
    // Runs for a stage driven before as well, so progress that already meets a goal still gets its
    // award.
    award_check();
}

void award_note_goal() {
    // The clean flag lasts only for the current stage, so this is decided here, at the goal line,
    // and not in award_check.
    if (stage_clean) award_unlock(4);
}

void award_note_egg(int i) {
    if (i < 0 || size_t(i) >= eggs_seen.size() || eggs_seen[size_t(i)]) return;
    if (std::string_view(screen_current_name()) != "race") return;
    eggs_seen[size_t(i)] = true;
    save_store();
    award_check();
}

void award_toast_update(double dt) {
    if (aw_toast.t > 0) aw_toast.t = std::max(0.0, aw_toast.t - dt);
}

namespace {

// Where the toast may stand, best first: wide at the top right (its usual place) or left,
// narrow in the right or left column. It takes the first that covers no text of the
// screen under it, else the usual one.
struct ToastSlot {
    float x, y, w, h;
    bool narrow;  // the trophy above three lines instead of beside them
};
constexpr int narrow_w = 104, narrow_h = 68, slot_gap = 6;
constexpr ToastSlot toast_slots[] = {
    {frame_w - slot_gap - toast_w, toast_top, toast_w, toast_h, false},
    {slot_gap, toast_top, toast_w, toast_h, false},
    {frame_w - slot_gap - narrow_w, 96, narrow_w, narrow_h, true},
    {slot_gap, 96, narrow_w, narrow_h, true},
};

bool slot_free(const ToastSlot& s) {
    for (const TextBox& b : font_frame_boxes())
        if (b.x < s.x + s.w + 2 && s.x - 2 < b.x + b.w && b.y < s.y + s.h + 2 && s.y - 2 < b.y + b.h)
            return false;
    return true;
}

const ToastSlot& toast_slot_pick() {
    for (const ToastSlot& s : toast_slots)
        if (slot_free(s)) return s;
    return toast_slots[0];
}

}  // namespace

void award_toast_draw() {
    const double t = aw_toast.t;
    if (t <= 0) return;
    const ToastSlot& slot = toast_slot_pick();
    // It slides in from the nearer side edge and out again.
    const double s = std::clamp(std::min((award_toast_len - t) / slide_len, t / slide_len), 0.0, 1.0);
    const bool from_right = slot.x + slot.w / 2 > frame_w / 2.0f;
    const float travel = float((1 - s) * (slot.w + 2 * slot_gap));
    const float x = slot.x + (from_right ? travel : -travel);
    const float y = slot.y;
    const float saved_alpha = gfx_alpha();
    gfx_set_alpha(0.82f * saved_alpha);
    gfx_rect(x, y, x + slot.w, y + slot.h, 0x121422);
    gfx_set_alpha(saved_alpha);
    gfx_rect(x, y, x + slot.w, y + slot.h, 0xFFD25A, true);
    const int i = std::clamp(aw_toast.idx, 0, award_count - 1);
    const std::string name = size_t(i) < aw_defs.size() ? aw_defs[size_t(i)].name : "";
    if (slot.narrow) {
        const float cx = x + slot.w / 2;
        gfx_sprite(sprite_get("spr_trophy"), i, cx, y + 34);
        draw_px(cx, y + 37, L("aw_unlocked"), 1, 0xAAB4C8, TextAlign::centre);
        draw_px(cx, y + 47, name, 1, 0xFFE278, TextAlign::centre);
        draw_px(cx, y + 57, award_progress(i), 1, 0x96A0B4, TextAlign::centre);
        return;
    }
    gfx_sprite(sprite_get("spr_trophy"), i, x + 20, y + 37);
    draw_px(x + 36, y + 5, L("aw_unlocked"), 1, 0xAAB4C8);
    draw_px(x + 36, y + 15, name, 1, 0xFFE278);
    draw_px(x + 36, y + 27, award_progress(i), 1, 0x96A0B4);
}

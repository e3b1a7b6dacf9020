// The race screen: builds a stage, counts down, runs the clock and the checkpoints, picks
// the fork branch at the goal, rolls out into the goal panel, or ends the run on time-up.
#include "race/race.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "audio/effects.h"
#include "audio/mixer.h"
#include "core/util.h"
#include "driving/player.h"
#include "driving/player_draw.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "net/net.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "progress/awards.h"
#include "progress/save.h"
#include "race/ghost.h"
#include "race/hud.h"
#include "race/lan_hud.h"
#include "race/pause.h"
#include "race/race_hooks.h"
#include "race/result.h"
#include "road/render.h"
#include "road/road.h"
#include "track/build.h"
#include "track/sky.h"
#include "traffic/chase.h"
#include "traffic/traffic.h"

RaceScreen race;
RaceHooks race_hooks;
bool race_test_alone = false;

namespace {
// Defined further down.
void race_advance();
void race_create();
void race_step();

constexpr Rgb col_title = 0xFFE278;
constexpr Rgb col_good = 0x78FFA0;
constexpr Rgb col_reset = 0xFF965A;
constexpr Rgb col_timeup = 0xFF645A;

struct RaceScreenCtl : Screen {
    const char* name() const override { return "race"; }
    void create() override { race_create(); }
    void step() override { race_step(); }
    void draw() override { race_draw(); }
};

void open_result() {
    screen_open(result_screen_create());
}

void open_title() {
    if (race_hooks.title_screen) screen_open(race_hooks.title_screen());
}

void stop_sound(const char* name) { audio_stop_sound(sfx_id(name)); }

// Resetting the handle matters as much as the silence: race_step adjusts pitch and gain only while
// run.eng is 0 or more.
void stop_engine() {
    stop_sound("snd_engine");
    run.eng = -1;
}

void siren_off() {
    run.siren_on = false;
    stop_sound("snd_siren");
}

// Reads next_stage and, in a chase, chase_over, so reach_goal calls it last, once both are
// settled.
void goal_message() {
    const RaceScreen& r = race;
    if (run.mode == RunMode::chase) {
        const bool won = chase_over == 1;
        show_msg(L(won ? "lan_won" : "lan_lost"), L(chase_rams >= chase_rams_to_stop ? "chase_stopped" : "chase_escaped"),
                 won ? col_good : col_timeup, 4);
    } else if (run.mode != RunMode::cup) {
        show_msg(L("res_clear"), r.st.name, col_title, 4);
    } else if (r.next_stage < 0) {
        // The letter follows from the stage's place in the last level: if that level starts at
        // stage 10, stage 12 gives index 2.
        const int g = std::clamp(r.stage - stage_level_start(level_count - 1), 0, level_count - 1);
        show_msg(L("res_goal") + goal_letters[size_t(g)], L("msg_goal"), col_title, 4);
    } else {
        show_msg(L("res_stage_clear"), L("next_up") + stage_names[size_t(r.next_stage)], col_good, 4);
    }
}

// Neither the player nor the traffic is moved here, so the field stands still until control is
// handed over.
void step_countdown(double dt) {
    RaceScreen& r = race;
    r.count_t -= dt;
    // Rounding up makes each number sound as its second begins. With last_beep at 4, the first
    // step leaves count_t just under 3, n is 3 and the first beep plays; 2 and 1 follow, and n = 0
    // gives the start signal. Down to -0.8 n stays 0, so nothing sounds twice.
    const int n = int(std::ceil(r.count_t));
    if (n < r.last_beep) {
        r.last_beep = n;
        if (n > 0)
            sfx_play("snd_beep", 5);
        else
            sfx_play("snd_go", 6);
    }
    if (r.count_t <= -race_control_after) {
        r.state = RaceState::driving;
        show_msg(r.st.name, L("hud_stage") + std::to_string(r.st.level + 1), col_title, 2.2);
    }
}

void reach_goal() {
    RaceScreen& r = race;
    r.state = RaceState::rollout;
    const int pick = race_fork_pick(pl.x);
    r.fork_side = pick >= 0 ? pick : rng_int(1);
    r.next_stage = stage_next(r.stage, r.fork_side);
    r.end_t = race_rollout_limit;
    // The clock may have run out in this very step; that never costs points.
    r.time_bonus = int(std::floor(std::max(0.0, std::floor(r.time_left)) * 300 * stage_score_mult()));
    pl.score += r.time_bonus;
    r.stage_avg = speed_kmh(pl.pos / std::max(0.1, run.run_time - r.run_t0));
    run.run_dist += pl.pos;
    stop_sound("snd_skid");
    sfx_play("snd_checkpoint", 7);
    // The bot's step decides a runner's goal; a patrol car gets here undecided when it
    // passed the runner, who was not stopped.
    if (run.mode == RunMode::chase) chase_goal_reached();
    if (!race_test_alone) award_note_goal();
    goal_message();
}

// May follow reach_goal within one step. It then overwrites the roll-out state, end_t and the goal
// message, so the run ends as a time-up.
void time_up(bool goal_this_step) {
    RaceScreen& r = race;
    r.time_left = 0;
    r.state = RaceState::time_up;
    // A goal in the same step already counted the stage's distance.
    if (!goal_this_step) run.run_dist += pl.pos;
    r.end_t = race_timeup_len;
    stop_sound("snd_skid");
    if (run.music_snd >= 0) audio_stop_sound(run.music_snd);
    siren_off();
    sfx_play("snd_timeup", 8);
    show_msg(L("msg_timeup"), "", col_timeup, 4);
}

void step_driving(double dt) {
    RaceScreen& r = race;
    r.reset_cd = std::max(0.0, r.reset_cd - dt);
    if (k_reset_pressed && r.reset_cd <= 0) {
        r.reset_cd = race_reset_wait;
        r.time_left = std::max(0.0, r.time_left - race_reset_cost);
        player_recover();
        sfx_play("snd_reset", 8);
        show_msg(L("msg_reset"), "-10" + L("msg_cp_bonus"), col_reset, 1.8);
    }

    player_update(dt, true);
    if (!race_test_alone) {
        traffic_update(dt, true);
        if (run.mode == RunMode::chase) chase_bot_update(dt);
        award_note_speed(dt, pl.speed, pl.spin > 0);
    }

    r.time_left -= dt;
    run.run_time += dt;
    ghost_race_step(true);
    // A chase decided in this step leaves for its result: no goal or time-up follows.
    if (run.mode == RunMode::chase && chase_over != 0) return;

    if (r.cp_next < checkpoint_count && pl.pos >= cp_segs[size_t(r.cp_next)] * road_seg_len) {
        r.cp_next += 1;
        ghost_checkpoint(r.cp_next - 1);
        const int slice = stage_time_slice();
        r.time_left += slice;
        pl.score += std::round(5000 * stage_score_mult());
        if (pl.turbo <= 0) pl.turbo_chg = std::min(1.0, pl.turbo_chg + 0.1);
        sfx_play("snd_checkpoint", 7);
        show_msg(L("msg_checkpoint"), "+" + std::to_string(slice) + L("msg_cp_bonus"), col_good, 1.6);
    }

    const bool goal = pl.pos >= goal_seg * road_seg_len;
    // A goal in the step the clock ran out is no run to keep or compare.
    if (goal && r.time_left > 0) ghost_goal();
    if (goal) reach_goal();
    if (r.time_left <= 0) time_up(goal);
}

void step_rollout(double dt) {
    RaceScreen& r = race;
    player_outro(dt);
    ghost_race_step(false);
    if (!race_test_alone) traffic_update(dt, true);
    if (!r.stopped) {
        r.end_t -= dt;
        if (pl.speed <= 0 || r.end_t <= 0) {
            r.stopped = true;
            r.panel_t = race_panel_len;
            r.msg_t = 0;
            sfx_play("snd_checkpoint", 7);
        }
    } else {
        r.panel_t -= dt;
        if (r.panel_t <= 0 || (r.panel_t < race_panel_skip && k_start_pressed)) race_advance();
    }
}

void step_time_up(double dt) {
    RaceScreen& r = race;
    player_update(dt, false);
    player_brake(race_timeup_brake, dt);
    ghost_race_step(false);
    r.end_t -= dt;
    if (r.end_t <= 0) {
        run.run_score = pl.score;
        run.ending = -1;
        run.result_ok = false;
        stop_engine();
        open_result();
    }
}

}  // namespace

// The hooks belong to the top layer that installed them and stay; the test seam is cleared.
void race_init() {
    race = RaceScreen{};
    ghost_init();
    race_test_alone = false;
}

std::unique_ptr<Screen> race_screen_create() { return std::make_unique<RaceScreenCtl>(); }

// There is one message slot: a new message replaces the old one at once, even if that still had
// time to show.
void show_msg(const std::string& text, const std::string& sub, Rgb colour, double seconds) {
    race.msg = text;
    race.msg_sub = sub;
    race.msg_col = colour;
    race.msg_t = seconds;
}

// Both limits belong to the middle: x = -0.5 gives 0, x = 0.5 gives 1, and x = 0.2 or exactly one
// third gives -1.
int race_fork_pick(double x) {
    if (x < -race_fork_third) return 0;
    if (x > race_fork_third) return 1;
    return -1;
}

// In a cup run the answer means something only after reach_goal; until then next_stage holds its
// default -1 and this returns true.
bool race_run_ends_here() { return run.mode != RunMode::cup || race.next_stage < 0; }

namespace {
void race_create() {
    RaceScreen r;
    r.stage = run.cur_stage;
    r.st = track_build(r.stage);
    r.th = theme_set(r.st.theme, r.st.water, r.st.feature);

    const double kept_score = run.run_score;
    player_reset();
    pl.score = kept_score;

    if (!race_test_alone) {
        traffic_init(r.st.traffic);
        award_note_stage(r.stage);
    }
    // Only a chase or a duel has another driver: a chase given up from the pause leaves
    // its patrol car behind otherwise, standing at the next race's start.
    if (run.mode != RunMode::chase && run.mode != RunMode::lan) rival.active = false;

    r.time_left = run.run_time_left;
    r.run_t0 = run.run_time;
    race = std::move(r);
    ghost_race_begin();

    run.paused = false;
    pause_sel = 0;
    sky_event_reset();
    run.bg_far_off = 0;
    run.bg_near_off = 0;

    run.music_snd = music_for_stage(race.stage);
    if (run.music_snd >= 0 && !audio_sound_playing(run.music_snd)) music_switch(run.music_snd);
    // An own file not ready yet: the race starts silent and music_custom_tick starts it.
    else if (run.music_snd < 0) music_switch(-1);

    // An engine still running from the previous stage simply continues.
    const int engine = sfx_id("snd_engine");
    if (sfx_on && !audio_sound_playing(engine)) {
        run.eng = sfx_play(engine, 2, true);
        audio_set_gain(run.eng, 0.3 * sfx_gain());
    }
    run.popups.clear();
}

void race_step() {
    const double dt = race_dt;
    RaceScreen& r = race;
    if (run.paused) {
        race_pause_step();
        return;
    }
    hud_popups_update(dt);
    music_custom_tick();

    const bool may_pause = (r.state == RaceState::countdown || r.state == RaceState::driving) &&
                           run.mode != RunMode::lan;
    const bool clicked = may_pause && race_pause_button_clicked();
    if (may_pause && (k_back_pressed || clicked || race_pause_auto_due())) {
        race_pause_begin();
        return;
    }

    r.msg_t = std::max(0.0, r.msg_t - dt);
    switch (r.state) {
    case RaceState::countdown: step_countdown(dt); break;
    case RaceState::driving: step_driving(dt); break;
    case RaceState::rollout: step_rollout(dt); break;
    case RaceState::time_up: step_time_up(dt); break;
    }

    sky_event_update(dt, r.st);
    if (!race_test_alone) award_toast_update(dt);

    const Segment& seg = road_find_segment(pl.pos);
    const double v = pl.speed / full_speed;
    road_backdrop_scroll(seg.curve, v);

    if (run.eng >= 0 && audio_inst_playing(run.eng)) {
        const SfxPlay e = sfx_engine_curve(v, pl.gear);
        audio_set_pitch(run.eng, e.pitch);
        audio_set_gain(run.eng, e.gain * sfx_gain());
    }

    // Only the roll-out, the time-up phase or a LAN duel get here with the back button.
    if (k_back_pressed) {
        // A duel given up tells the other machine at once, rather than by its silence.
        if (run.mode == RunMode::lan) net_close();
        audio_stop_all();
        run.eng = -1;
        open_title();
    }
}

// Ends the stage after the goal panel: the next stage of a cup run, or the result.
void race_advance() {
    RaceScreen& r = race;
    run.run_score = pl.score;
    siren_off();

    if (run.mode == RunMode::lan) {
        run.ending = -1;
        run.result_ok = true;
        stat_duels += 1;
        net_finish(run.run_time * 1000, pl.score);
        if (net_result == NetResult::won) stat_wins += 1;
        save_store();
        stop_engine();
        open_result();
        return;
    }

    // A chase gets here only when the patrol car crossed the goal line first; the chase
    // was decided there, and the pyramid's next stage has no chase set up.
    if (run.mode == RunMode::chase) {
        run.ending = -1;
        run.result_ok = chase_over == 1;
        stop_engine();
        open_result();
        return;
    }

    if (race_run_ends_here()) {
        run.ending = run.mode == RunMode::cup ? r.stage - stage_level_start(level_count - 1) : -1;
        run.result_ok = true;
        if (run.mode == RunMode::cup) {
            stat_races += 1;
            save_store();
            const size_t c = size_t(std::max(0, run.cup));
            if (c < cup_done.size() && !cup_done[c]) {
                cup_done[c] = true;
                run.new_veh = vehicle_unlocked_by(run.cup);
                save_store();
            }
        }
        stop_engine();
        open_result();
        return;
    }

    run.cur_stage = r.next_stage;
    run.run_time_left = r.time_left + stage_time_start();
    run.path.push_back(r.next_stage);
    screen_open(race_screen_create());
}
}  // namespace

void race_draw() {
    const std::span<RenderCar> drawn = race_test_alone ? std::span<RenderCar>{} : traffic_render_cars();
    RenderRival rv{rival.active, rival.pos, rival.x, rival.spr, rival.frm, rival.name,
                   rival_car_size * vehicle_get(rival.veh).size};
    // A ghost rides only where no rival does: single stages.
    ghost_render_car(rv);
    road_render(race.th, pl.pos, pl.x, drawn, &rv);
    // Where the rival stands on screen; a ghost drawn in its place is none.
    rival_sx = rival.active ? rv.sx : -1;
    rival_sy = rv.sy;
    rival_scale = rv.scale;
    player_draw();
    chase_heli_draw(rv.sx, rv.sy, rv.scale);
    // Under the pause only the frozen road shows: its own clock replaces the HUD.
    if (!run.paused) {
        hud_popups_draw();
        hud_draw();
        ghost_hud_draw();
        hud_lan();
        if (!race_test_alone) award_toast_draw();
        if (race.stopped) {
            hud_goal_panel();
            ghost_goal_panel_draw();
        }
    }
    if (const double flash = player_turbo_flash(); flash > 0) {
        gfx_set_alpha(float(flash));
        gfx_rect(0, 0, frame_w - 1, frame_h - 1, 0xFFFFFF);
        gfx_set_alpha(1);
    }
    if (!run.paused) race_pause_button_draw();
    if (run.paused) race_pause_draw();
}

void race_run_begin(RunMode mode, int stage) { stage_run_begin(mode, stage); }

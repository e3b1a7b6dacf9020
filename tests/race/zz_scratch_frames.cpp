// scratch: writes race frames for review (deleted after use)
#include <cstdio>
#include "platform/sprites.h"
#include "platform/sys.h"
#include "race_fixture.h"
#include "support/autopilot.h"
#include "traffic/chase.h"

// Renders the current state and saves the frame without running a step, so fields assigned just
// before a call are drawn exactly as set.
static void shot(const char* name) {
    race_draw();
    image_save_png(std::string("/tmp/race_frames/") + name + ".png", gfx_frame());
}

TEST_F(RaceTest, ZZScratchFrames) {
    track_use_cup(0);
    open_race(0, 0, 1);
    AutopilotConfig cfg; cfg.fork_side = -1;
    autopilot_on(cfg);
    bool fork_shot = false, mid_shot = false, panel_shot = false, prompt_shot = false;
    for (int f = 0; f < 9000; ++f) {
        game_step();
        // The countdown hands over at step 228, so 30 and 190 fall inside it (190 is ten steps
        // after the go sound) and 240 is twelve steps into driving.
        if (f == 30) shot("a_countdown");
        if (f == 190) shot("b_go");
        if (f == 240) shot("c_start_msg");
        if (!mid_shot && race.state == RaceState::driving && f > 1500 && std::fabs(road_find_segment(pl.pos).curve) > 2) { shot("d_bend"); mid_shot = true; std::printf("bend at %d turbo %.2f\n", f, pl.turbo);}
        // Segments are 200 units long, so this fires once, within 150 segments of the goal.
        if (!fork_shot && pl.pos / 200 > goal_seg - 150) { shot("e_fork"); fork_shot = true; }
        // panel_t counts down from 5, so 4.6 is 0.4 s in, while start is still ignored; 4.0 below
        // is past that 0.6 s wait.
        if (!panel_shot && race.stopped && race.panel_t < 4.6) { shot("f_panel"); panel_shot = true; }
        if (!prompt_shot && race.stopped && race.panel_t < 4.0) { shot("g_panel_prompt"); prompt_shot = true; }
        if (race.stage != 0) break;
    }
    autopilot_off();
    // The tunnel stage and special effects.
    for (int st = 0; st < 15; ++st) if (stage_features[st] == "oeresund") std::printf("oeresund stage %d cup %d\n", st, run.cup);
    track_use_cup(3);
    int tun = -1;
    // Without a break the last match wins; -1 means none, and the tunnel shots are skipped.
    for (int st = 0; st < 15; ++st) if (stage_features[st] == "oeresund") tun = st;
    std::printf("tunnel stage %d\n", tun);
    if (tun >= 0) {
        open_race(0, tun, 1);
        skip_countdown();
        pl.pos = track_tunnel_start(goal_seg) * 200.0 + 3000; pl.speed = 9000; pl.gear = 1;
        k_brake = false;
        step({.gas = true});
        shot("h_tunnel");
        step({.brake = true});
        // The lamps follow k_brake at draw time, so it is held just for this shot.
        k_brake = true; shot("i_tunnel_brake"); k_brake = false;
    }
    open_race(0, 0, 1);
    skip_countdown();
    pl.pos = 20000; pl.speed = 9000; pl.gear = 1; pl.turbo = 10; pl.steer = 0.9;
    shot("j_turbo_fire");
    pl.turbo = 9.5; shot("k_turbo");
    // 0.4 s into a 1.9 s spin of three turns: about 0.63 of a turn, so the car is mirrored.
    pl.turbo = 0; pl.spin = 1.5; pl.spin_len = 1.9; shot("l_spin");
    pl.spin = 0; pl.offroad = true; pl.x = 1.4; shot("m_offroad");
    pl.offroad = false; pl.x = 0;
    vehicle_set(3); pl.gest = 1.0; shot("n_gesture");
    vehicle_set(2); run.siren_on = true; shot("o_siren");
    vehicle_set(4); run.siren_on = false; pl.gest = 0; pl.warp = 1.0; shot("p_warp");
    vehicle_set(0); pl.warp = 0;
    race.time_left = 4.2; shot("q_low_clock");
    // last level goal panel
    open_race(0, 12, 1); skip_countdown(); near_goal(20, 1000); step(); while (!race.stopped) step();
    for (int i = 0; i < 60; ++i) step();
    shot("r_goal_c_panel");
    // Saved directly, because shot() would draw the race over the map.
    route_map_draw(160, 100, std::vector<int>{0, 2, 5, 8, 12}, 12);
    image_save_png("/tmp/race_frames/s_routemap.png", gfx_frame());
    run.mode = 3; chase_rams = 1; rival.active = true; rival.pos = pl.pos + 3000; chase_bump = 1; open_race(3, 0, 1);
    for (int i = 0; i < 250; ++i) step();
    // 250 steps outlast the 228-step countdown; the rival is placed again relative to where the
    // car is now.
    chase_bump = 1; rival.active = true; rival.pos = pl.pos + 3000;
    shot("t_chase");
}

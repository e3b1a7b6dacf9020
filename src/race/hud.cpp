// The race HUD: the fixed read-outs, centre message, popups, starting lights, fork signs,
// chase panel and the stage summary panel.
#include "race/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/font.h"
#include "core/game.h"
#include "core/util.h"
#include "driving/player.h"
#include "driving/player_draw.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "race/race.h"
#include "road/road.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "traffic/chase.h"

namespace {

// Draws the race read-outs on a 320-pixel-wide layout from the shared race, run, pl and chase
// state. hud_draw is the per-frame entry and calls the small draw functions in turn, while popups
// and the goal panel are drawn by calls of their own. Choices such as colours, gauge fill, blink
// phase and fork signs come from separate functions that return values and draw nothing, so they
// can be tested alone. Drawing leaves the game state as it was, except that hud_chase runs down
// the ram message's timer.
constexpr Rgb col_label = 0x78DCFF;
constexpr Rgb col_gold = 0xFFE278;
constexpr Rgb col_white = 0xFFFFFF;
constexpr Rgb col_black = 0x000000;

// Blends each colour channel by itself, with k held to 0..1. Halfway from 0x5A78AA to 0xFFDC5A,
// red goes 90 to 255 and rounds to 173, green becomes 170 and blue 130: 0xADAA82.
Rgb mix(Rgb a, Rgb b, double k) {
    k = std::clamp(k, 0.0, 1.0);
    auto ch = [&](int sh) {
        const double ca = double((a >> sh) & 0xFF), cb = double((b >> sh) & 0xFF);
        return Rgb(std::lround(ca + (cb - ca) * k)) << sh;
    };
    return ch(16) | ch(8) | ch(0);
}

// Text at a given opacity, restoring the global alpha afterwards.
void text_alpha(float x, float y, std::string_view s, float scale, Rgb c, TextAlign align, float a) {
    // Multiplies into the current alpha instead of replacing it, so text inside a fading panel
    // fades along with it.
    const float keep = gfx_alpha();
    gfx_set_alpha(keep * a);
    draw_px(x, y, s, scale, c, align);
    gfx_set_alpha(keep);
}

void shadow_alpha(float x, float y, std::string_view s, float scale, Rgb c, TextAlign align, float a) {
    const float keep = gfx_alpha();
    gfx_set_alpha(keep * a);
    draw_px_shadow(x, y, s, scale, c, align);
    gfx_set_alpha(keep);
}

std::string mult_text(double m) {
    char buf[16];
    // %g drops trailing zeros: 1.2 prints "X1.2" and 2 prints "X2".
    std::snprintf(buf, sizeof buf, "X%g", m);
    return buf;
}

void draw_clock() {
    const double t = std::max(0.0, race.time_left);
    const std::string label = L("hud_time") + ": ";
    // Rounds up, so the clock reads 1 until the last fraction of a second is gone and 0 only when
    // time is up.
    const std::string value = num_pad(std::ceil(t), 2);
    // Label and value differ in colour and are drawn separately, so their joint width is halved to
    // centre the pair on 160.
    const float x0 = 160 - (px_width(label, 1) + px_width(value, 1)) / 2;
    draw_px(x0, 4, label, 1, col_gold);
    draw_px(x0 + px_width(label, 1), 4, value, 1, hud_clock_colour(t));
}

void draw_stage() {
    std::string label;
    if (run.mode == RunMode::single)
        label = L("section");
    else
        label = L("hud_stage") + std::to_string(race.st.level + 1) + "/" + std::to_string(level_count);
    draw_px(312, 6, label, 1, col_label, TextAlign::right);
    draw_px(312, 16, race.st.name, 1, col_white, TextAlign::right);
}

void draw_progress() {
    gfx_rect(232, 27, 312, 30, col_black, true);
    // The bar has 79 pixels to fill: half way gives 271.5, and the end gives 311, just inside the
    // frame's edge at 312.
    const double x2 = 232 + 79 * hud_progress();
    // Below one pixel of progress the right edge would lie left of the bar's start, so nothing is
    // drawn.
    if (x2 >= 233) gfx_rect(233, 28, float(x2), 29, col_white);
}

void draw_turbo(double ms) {
    draw_px(10, 192, L("hud_turbo"), 1, 0xFFBE5A);
    gfx_rect(10, 202, 92, 209, col_black, true);
    const HudTurbo g = hud_turbo_gauge(ms);
    // The inside is 80 pixels wide: a fill of 0.5 ends at 51, a full one at 91.
    if (g.fill > 0) gfx_rect(11, 203, float(11 + 80 * g.fill), 208, g.colour);
    if (!g.tag.empty()) draw_px(98, 200, L(g.tag), 1, g.colour);
}

void draw_message() {
    const RaceScreen& r = race;
    if (r.msg.empty() || r.msg_t <= 0) return;
    // Full strength until the last half second, then a fade: with 0.25 s left the text is at 0.5
    // and its shadow at 0.3.
    const float a = float(std::min(1.0, r.msg_t * 2));
    text_alpha(162, 80, r.msg, 3, col_black, TextAlign::centre, 0.6f * a);
    text_alpha(160, 78, r.msg, 3, r.msg_col, TextAlign::centre, a);
    if (!r.msg_sub.empty()) draw_px_shadow(160, 110, r.msg_sub, 1, col_white, TextAlign::centre);
}

// First member of a pair that alternates every period_ms; ms is the millisecond clock.
bool hud_blink_first(double ms, double period_ms) {
    // Whole periods are counted and even ones belong to the first member. With a period of 220,
    // 300 ms is in period 1 and gives false, 500 ms is in period 2 and gives true.
    return std::fmod(std::floor(ms / period_ms), 2.0) == 0;
}

// Defined further down.
void starter_draw(double count);
void hud_chase();
void hud_fork_signs();
}  // namespace

Rgb hud_clock_colour(double time_left) {
    if (time_left > 5) return col_gold;
    // Takes its phase from the race clock, not from sys_ms, so the blinking stands still whenever
    // the clock does. At 5 s the phase is 30, even and red; at 4.9 s it is 29, odd and white.
    const double phase = std::floor(std::max(0.0, time_left) * 6);
    return std::fmod(phase, 2.0) == 0 ? 0xFF5050 : col_white;
}

double hud_progress() {
    // Without a road the length would be 0 and the division below meaningless.
    if (segs.empty()) return 0;
    return std::clamp(pl.pos / (double(segs.size()) * road_seg_len), 0.0, 1.0);
}

bool hud_multiplier_shown() { return stage_score_mult() > 1; }

HudTurbo hud_turbo_gauge(double ms) {
    HudTurbo g;
    // A running turbo comes before the charge, so the gauge shows what is left of it even if the
    // charge is full. A remaining 4 fills 0.4, and anything above 10 is capped.
    if (pl.turbo > 0) {
        g.fill = std::min(1.0, pl.turbo / 10);
        g.colour = 0xFF783C;
        g.tag = "msg_turbo";
    } else if (pl.turbo_chg >= 1) {
        g.fill = 1;
        g.colour = hud_blink_first(ms, 220) ? 0xFFE878 : 0xFFA83C;
        g.tag = "msg_ready";
    } else {
        g.fill = std::max(0.0, pl.turbo_chg);
        g.colour = mix(0x5A78AA, 0xFFDC5A, pl.turbo_chg);
    }
    return g;
}

int starter_frame(double count, double ms) {
    // Each phase has its own pair of frames and blinks faster than the one before: 460 ms, then
    // 200 in the last second, then 130 from 0 on.
    if (count > 1) return hud_blink_first(ms, 460) ? 0 : 1;
    if (count > 0) return hud_blink_first(ms, 200) ? 2 : 3;
    return hud_blink_first(ms, 130) ? 4 : 5;
}

// Each early return leaves shown false and the stages at -1, so a caller must test shown before
// using them as an index.
HudForkSigns hud_fork_state() {
    HudForkSigns f;
    if (run.mode != RunMode::cup) return f;
    const int left = stage_next(race.stage, 0), right = stage_next(race.stage, 1);
    if (left < 0 || right < 0) return f;
    const double seg = pl.pos / road_seg_len;
    // Only the last 280 segments up to the goal count, and the signs go once the line is passed.
    if (seg < goal_seg - 280 || seg > goal_seg) return f;
    f.shown = true;
    f.left = left;
    f.right = right;
    // A sign lights up when the car is past the third on its side; in the middle both stay grey.
    f.left_col = pl.x < -race_fork_third ? 0xFFF0A0 : 0x96A5C3;
    f.right_col = pl.x > race_fork_third ? 0xFFF0A0 : 0x96A5C3;
    return f;
}

bool hud_prompt_visible(double panel_t) {
    // A one-second cycle with the prompt on for 0.6 s of it, starting once panel_t has dropped
    // below 4.2. At 3.5 the remainder is 1.0 and it shows; at 3.7 it is 1.4 and it doesn't.
    return panel_t < 4.2 && std::fmod(panel_t * 2, 2.0) < 1.2;
}

void hud_popup(double x, double y, std::string txt) {
    if (x < -500) return;
    Popup p;
    p.text = std::move(txt);
    p.x = float(x);
    p.y = float(y);
    p.t = popup_life;
    p.colour = col_gold;
    run.popups.push_back(std::move(p));
}

void hud_popups_update(double dt) {
    for (Popup& p : run.popups) p.t -= dt;
    // Removes spent popups right after ageing them, so what remains has time left.
    std::erase_if(run.popups, [](const Popup& p) { return p.t <= 0; });
}

void hud_popups_draw() {
    for (const Popup& p : run.popups) {
        // k runs from 0 to 1 over the popup's life and lifts the text by 12 pixels, starting 4
        // above y. Half way it stands 10 above.
        const double k = 1 - p.t / popup_life;
        // Fades only in the last quarter second: 0.1 s left gives 0.4.
        const float a = float(std::min(1.0, p.t * 4.0));
        const float y = float(p.y - 4 - 12 * k);
        text_alpha(p.x + 1, y + 1, p.text, 1, col_black, TextAlign::centre, 0.75f * a);
        text_alpha(p.x, y, p.text, 1, col_gold, TextAlign::centre, a);
    }
}

void hud_draw() {
    // Read once and passed on, so the turbo gauge and the siren label blink by the same instant.
    const double ms = sys_ms();
    const std::string& score_label = L("hud_score");
    draw_px(8, 6, score_label, 1, col_label);
    if (hud_multiplier_shown())
        draw_px(8 + px_width(score_label, 1) + 4, 6, mult_text(stage_score_mult()), 1, 0xFFC85A);
    draw_px(8, 15, num_pad(pl.score, 7), 2, col_white);
    draw_clock();
    draw_stage();
    draw_progress();
    draw_px(312, 190, num_pad(speed_kmh(pl.speed), 3), 3, col_white, TextAlign::right);
    draw_turbo(ms);
    if (run.veh.siren && run.siren_on)
        draw_px(10, 180, L("msg_siren"), 1, hud_blink_first(ms, 150) ? 0x5A96FF : 0xFF5042);
    draw_message();
    if (race.state == RaceState::countdown) starter_draw(race.count_t);
    hud_fork_signs();
    hud_chase();
}

namespace {
// Starting lights and "GO!" for the countdown value count (3 down to -0.8).
void starter_draw(double count) {
    const PlayerAnchor an = player_anchor();
    const int spr = sprite_get("spr_starter");
    // The offset of 74 grows with the player's scale, which keeps the lights in the same place
    // relative to the car.
    gfx_sprite(spr, starter_frame(count, sys_ms()), float(160 - 74 * an.scale), float(an.y + 2),
               float(an.scale), float(an.scale));
    // "GO!" appears when the count reaches 0 and leaves at -0.55, before the countdown ends at
    // -0.8.
    if (count > -0.55 && count <= 0) draw_px_shadow(160, 96, L("msg_go"), 3, 0x78FF8C, TextAlign::centre);
}

// The two stage names ahead of a fork, each on its side of the road.
void hud_fork_signs() {
    const HudForkSigns f = hud_fork_state();
    if (!f.shown) return;
    draw_px_shadow(150, 58, "< " + stage_names[size_t(f.left)], 1, f.left_col, TextAlign::right);
    draw_px_shadow(170, 58, stage_names[size_t(f.right)] + " >", 1, f.right_col, TextAlign::left);
}

// A chase's task line, the rams left, the distance to the rival and the ram message.
void hud_chase() {
    if (run.mode != RunMode::chase) return;
    draw_px(160, 44, L(chase_side == 0 ? "chase_task_run" : "chase_task_cop"), 1, 0x96A5C3, TextAlign::centre);
    for (int i = 0; i < 3; ++i) {
        const float x = float(138 + i * 16);
        // Boxes fill from the left: with two rams left, two are red and the third is dark. The
        // frame comes second so the fill doesn't cover it.
        gfx_rect(x, 55, x + 11, 62, i < chase_rams ? 0xE6463C : 0x282E46);
        gfx_rect(x, 55, x + 11, 62, 0xC8D2E6, true);
    }
    if (rival.active) {
        // Counts a segment as two metres: a rival 30 segments ahead reads "60 M >", one as far
        // behind "60 M <".
        const double d = (rival.pos - pl.pos) / road_seg_len * 2;
        const std::string txt =
            std::to_string(std::lround(std::fabs(d))) + " M " + (d >= 0 ? ">" : "<");
        draw_px(160, 67, txt, 1, col_gold, TextAlign::centre);
    }
    if (chase_bump > 0) {
        // The ram message counts down with the frames drawn.
        chase_bump = std::max(0.0, chase_bump - race_dt);
        shadow_alpha(160, 96, L("chase_ram"), 3, 0xFF5A50, TextAlign::centre, float(std::min(1.0, chase_bump)));
    }
}
}  // namespace

std::string hud_goal_title() {
    const RaceScreen& r = race;
    if (run.mode == RunMode::chase) return L("chase_title");
    if (run.mode != RunMode::cup) return L("res_clear");
    if (r.st.level == level_count - 1) {
        // The stage's place within the last level picks the letter, so its third stage gets
        // goal_letters[2]. The clamp keeps the index inside the level.
        const int g = std::clamp(r.stage - stage_level_start(level_count - 1), 0, level_count - 1);
        return L("res_goal") + goal_letters[size_t(g)];
    }
    return L("res_stage_clear");
}

void hud_goal_panel() {
    const RaceScreen& r = race;
    const float a = float(std::clamp((race_panel_len - r.panel_t) * 3, 0.0, 1.0));
    const float keep = gfx_alpha();
    // The background stays slightly see-through at 0.82 even when the fade is complete, while
    // frame and text reach full opacity.
    gfx_set_alpha(keep * 0.82f * a);
    gfx_rect(44, 40, 44 + 231, 40 + 103, 0x10142C, 0x10142C, 0x1C1230, 0x1C1230, false);
    gfx_set_alpha(keep * a);
    gfx_rect(44, 40, 44 + 231, 40 + 103, col_gold, true);

    draw_px(160, 48, hud_goal_title(), 2, col_gold, TextAlign::centre);

    struct Row { const char* key; std::string value; };
    const Row rows[4] = {{"res_bonus", num_pad(r.time_bonus, 6)},
                         {"stat_avg", num_pad(r.stage_avg, 3)},
                         {"res_crashes", num_pad(run.crashes, 2)},
                         {"hud_score", num_pad(pl.score, 7)}};
    for (int i = 0; i < 4; ++i) {
        // Rows stand at 70, 84, 98 and 112, which leaves the space from 128 down to the panel's
        // edge at 143 for ghost_goal_panel_draw.
        const float y = float(70 + 14 * i);
        // The last row is the total score, set apart by a white label and a value at double size.
        if (i < 3) {
            draw_px(56, y + 2, L(rows[i].key), 1, 0xB4C8E6);
            draw_px(264, y, rows[i].value, 1, col_white, TextAlign::right);
        } else {
            draw_px(56, y, L(rows[i].key), 1, col_white);
            draw_px(264, y, rows[i].value, 2, col_white, TextAlign::right);
        }
    }
    if (hud_prompt_visible(r.panel_t))
        draw_px(160, 152, L(race_run_ends_here() ? "enter_result" : "enter_next"), 1, col_gold, TextAlign::centre);
    // Restores the caller's alpha; without it, whatever is drawn next would take on the panel's
    // fade.
    gfx_set_alpha(keep);
}

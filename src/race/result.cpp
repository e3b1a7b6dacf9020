// The result screen: records the goal, ranks the score and shows how the run went.
#include "race/result.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "core/font.h"
#include "core/util.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "net/net.h"
#include "net/online.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/names.h"
#include "progress/save.h"
#include "race/ghost.h"
#include "race/hud.h"
#include "race/race_hooks.h"
#include "track/catalogue.h"
#include "traffic/chase.h"

// Turns the outcome left in run into records, a ranking and one still page. On opening, create
// marks the goal, works out the rank, reports an unranked cup finish online and picks the music;
// step then waits out a short delay and takes a press as the signal to leave. The rank decides the
// way out: a ranked run goes on to the name entry, the others to the title screen. draw reads
// result and run afresh each frame, so run has to stay as the race left it while the page shows.
ResultScreen result;

namespace {

constexpr double dt = step_dt;
constexpr int goal_stage_first = 10;  // the five goal stages are 10..14
// Rows of the lower half, laid out for the longest case (a goal with an unlocked vehicle, a
// rank and its prompt; a single stage's closing note): the map's letters end at 159, the
// unlock line, the score, the time line, the prompt and the note follow with a gap each,
// the note ending inside the frame.
constexpr int map_top = 100, map_dy = 11;
constexpr int unlock_y = 162, score_y = 173, time_y = 192, prompt_y = 203, note_y = 213;
// A duel's rows: its map 7 apart ends with its letters at 141, the verdict (scale 2) and
// its line follow, clear of the score.
constexpr int duel_map_dy = 7, duel_verdict_y = 144, duel_line_y = 162;
// With an award toast over the screen the map stands further left, leaving the right
// column to the toast.
constexpr int map_cx = 160, map_cx_toast = 120;

// Paints eight stripes from c1 at the top to c2 at the bottom. Dividing by 7 rather than 8 makes
// the last stripe exactly c2, and the extra pixel in height lets neighbours overlap without a gap.
void band_bg(Rgb c1, Rgb c2) {
    for (int i = 0; i < 8; ++i) {
        const double t = i / 7.0;
        // Mixes the colour channel at bit s and shifts it back into place. From red 38 to 196,
        // stripe 1 gets 38 + 158 / 7, rounded to 61.
        auto ch = [&](int s) {
            const double a = double((c1 >> s) & 0xFF), b = double((c2 >> s) & 0xFF);
            return Rgb(std::lround(a + (b - a) * t)) << s;
        };
        gfx_rect(0, float(i * 28), frame_w - 1, float((i + 1) * 28 + 1), ch(16) | ch(8) | ch(0));
    }
}

// The arrow cursor is restored even when no factory is set and this screen stays.
void open(std::unique_ptr<Screen> (*factory)()) {
    cursor_set(Cursor::arrow);
    if (factory) screen_open(factory());
}

struct ResultCtl : Screen {
    const char* name() const override { return "result"; }

    void create() override {
        ResultScreen r;
        // Held in the record because step sets run.mode back to cup when a duel is left; the
        // page's layout follows this copy.
        r.race_mode = run.mode == RunMode::cup;
        if (run.result_ok && r.race_mode) goal_mark(run.ending);
        // Here -1 stands for no place: a lost run, a mode other than cup, or cheats in use never
        // ask for a rank.
        r.rank = run.result_ok && r.race_mode && !cheat_any() ? score_rank(run.run_score) : -1;
        result = r;
        // A finished cup run without a local place still counts online.
        if (run.result_ok && r.race_mode && r.rank < 0) {
            const std::string who = profile_name.empty() ? L("noname_entry") : profile_name;
            dev_log("result: Lauf ohne lokalen Platz, melde als " + who);
            online_submit(run.cup, who, run.run_score, run.ending, run.vehicle);
        }
        if (run.result_ok)
            music_switch(sfx_id("mus_goal"), false);
        else
            music_switch(sfx_id("mus_title"), true);
    }

    void step() override {
        result.blink += dt;
        if (result.blink <= result_input_delay) return;
        const bool click = ptr_get(0).pressed;
        if (!(k_start_pressed || k_back_pressed || click)) return;
        run.new_veh = -1;
        if (run.mode == RunMode::chase || run.mode == RunMode::lan) {
            if (run.mode == RunMode::lan) net_close();
            run.mode = RunMode::cup;
            audio_stop_all();
            open(race_hooks.title_screen);
        } else if (result.rank >= 0) {
            name_mode = 0;
            open(race_hooks.name_entry_screen);
        } else {
            audio_stop_all();
            open(race_hooks.title_screen);
        }
    }

    void draw() override {
        const ResultScreen& r = result;
        const bool ok = run.result_ok;
        if (ok) band_bg(0x26184E, 0xC45478);
        else band_bg(0x30141C, 0x120E18);
        const int st = std::clamp(run.cur_stage, 0, stage_count - 1);
        const std::string level = std::to_string(stage_level_of(st) + 1);
        const ResultHeadline head = result_headline();
        if (ok && !r.race_mode) {
            draw_px_shadow(160, 10, head.title, 4, 0xFFE278, TextAlign::centre);
            draw_px_shadow(160, 46, stage_names[size_t(st)], 2, 0xFFFFFF, TextAlign::centre);
            draw_px_shadow(160, 68, L("level_word") + level + " - " + theme_label(stage_themes[size_t(st)]), 1,
                           0xC8D6F0, TextAlign::centre);
        } else if (ok) {
            const int g = std::clamp(run.ending, 0, level_count - 1);
            draw_px_shadow(160, 8, head.title, 4, 0xFFE278, TextAlign::centre);
            draw_px_shadow(160, 44, stage_names[size_t(goal_stage_first + g)], 2, 0xFFFFFF, TextAlign::centre);
            const auto [a, b] = result_split_ending(L(result_ending_key(g)));
            draw_px_shadow(160, 64, a, 1, 0xDCE6FF, TextAlign::centre);
            draw_px_shadow(160, 74, b, 1, 0xDCE6FF, TextAlign::centre);
        } else {
            draw_px_shadow(160, 12, head.title, 4, 0xFF6E64, TextAlign::centre);
            if (!head.reason.empty()) draw_px_shadow(160, 50, head.reason, 1, 0xDCC8D2, TextAlign::centre);
            draw_px_shadow(160, 64, L("stage_word") + level + " - " + stage_names[size_t(st)], 1, 0xFFFFFF, TextAlign::centre);
        }

        if (aw_toast.t > 0) result.toast_room = true;
        const float cx = float(r.toast_room ? map_cx_toast : map_cx);
        draw_px_shadow(cx, 88, L(r.race_mode ? "your_route" : "section"), 1, 0x8CDCFF, TextAlign::centre);
        // Rows 11 apart rather than 15, so the goal letters end above the unlock line; a
        // duel's one stage needs less, and its verdict goes under the map.
        const bool duel = run.mode == RunMode::chase || run.mode == RunMode::lan;
        route_map_draw(cx, map_top, run.path, st, 36, duel ? duel_map_dy : map_dy);

        // A single stage unlocks nothing; its line tells of a new best time instead.
        if (const std::string best = ghost_result_line(); !best.empty() && run.mode == RunMode::single)
            draw_px_shadow(160, 164, best, 1, 0x78FF96, TextAlign::centre);
        if (run.new_veh >= 0)
            draw_px_shadow(160, unlock_y, L("veh_unlocked") + ": " + vehicle_get(run.new_veh).name, 1, 0x78FF96, TextAlign::centre);
        if (!head.verdict.empty()) {
            draw_px_shadow(160, duel_verdict_y, head.verdict, 2, head.won ? 0x78FF96 : 0xFF8C78,
                           TextAlign::centre);
            if (run.mode == RunMode::chase)
                draw_px_shadow(160, duel_line_y, result_chase_line(), 1, 0xB4C3DC, TextAlign::centre);
            else if (!net_name.empty())
                draw_px_shadow(160, duel_line_y, L("lan_versus") + " " + net_name, 1, 0xB4C3DC, TextAlign::centre);
        }

        draw_px_shadow(160, score_y, L("hud_score") + "  " + num_pad(run.run_score, 7), 2, 0xFFFFFF, TextAlign::centre);
        const int avg = speed_kmh(run.run_dist / std::max(0.1, run.run_time));
        draw_px_shadow(160, time_y,
                       L("hud_time") + " " + fmt_time(run.run_time) + "   " + L("hud_avg") + std::to_string(avg) +
                           "   " + L("res_crashes") + " " + std::to_string(run.crashes),
                       1, 0xC8D6F0, TextAlign::centre);
        if (r.rank >= 0 && std::fmod(r.blink * 3, 2.0) < 1.2)
            draw_px_shadow(160, prompt_y, L("res_score_rank") + std::to_string(r.rank + 1) + "!", 1, 0xFFE278, TextAlign::centre);
        else if (r.blink > result_input_delay && std::fmod(r.blink * 2, 2.0) < 1.2)
            draw_px_shadow(160, prompt_y, L(r.rank >= 0 ? "enter_name" : "enter_title"), 1, 0xB4C8E6, TextAlign::centre);
        if (!r.race_mode) draw_px_shadow(160, note_y, L("res_not_ranked"), 1, 0xBEA08C, TextAlign::centre);
    }
};

}  // namespace

std::unique_ptr<Screen> result_screen_create() { return std::make_unique<ResultCtl>(); }

ResultHeadline result_headline() {
    ResultHeadline h;
    if (run.result_ok && !result.race_mode) h.title = L("res_clear");
    else if (run.result_ok) h.title = L("res_goal") + goal_letters[size_t(std::clamp(run.ending, 0, level_count - 1))];
    else h.title = L("res_gameover");
    // A chase lost to the patrol car or to the runner's escape did not run out of time.
    if (!run.result_ok && result_clock_ran_out()) h.reason = L("res_timeout");
    if (run.mode == RunMode::chase || run.mode == RunMode::lan) {
        h.won = run.mode == RunMode::chase ? chase_over == 1 : net_result == NetResult::won;
        h.verdict = L(h.won ? "lan_won" : "lan_lost");
    }
    return h;
}

// A lost run counts as out of time unless it was a chase that had been decided; chase_over still
// at 0 means the clock ended that one too.
bool result_clock_ran_out() { return !run.result_ok && !(run.mode == RunMode::chase && chase_over != 0); }

// Says what became of the runner, not who won: reaching the needed number of hits reads as
// stopped, fewer as escaped.
std::string result_chase_line() {
    const std::string hits = L("chase_hits") + std::to_string(chase_rams) + "/" + std::to_string(chase_rams_to_stop);
    // After a time-up nobody was stopped and nobody escaped: the hits alone.
    if (chase_over == 0) return hits;
    return L(chase_rams >= chase_rams_to_stop ? "chase_stopped" : "chase_escaped") + "   " + hits;
}

const char* result_ending_key(int g) {
    // The sentences are not in letter order: goal A shows goal_d, B goal_e, and so on.
    static constexpr std::array<const char*, 5> keys = {"goal_d", "goal_e", "goal_c", "goal_b", "goal_a"};
    // An ending of -1, used when there is no goal, is clamped to the first key instead of reading
    // outside the table.
    return keys[size_t(std::clamp(g, 0, 4))];
}

// Breaks a sentence into two lines at the first blank from position 29 on, searching 20
// characters. Text of 29 characters or fewer stays whole with an empty second line.
std::pair<std::string, std::string> result_split_ending(const std::string& text) {
    constexpr size_t head = 29, span = 20;
    if (text.size() <= head) return {text, ""};
    const size_t blank = text.substr(head, span).find(' ');
    // The blank stays at the end of the first line: found at position 35, find gives 6, cut is 7,
    // and the second line starts at 36. With no blank in range the text is cut at 29, even inside
    // a word.
    const size_t cut = blank == std::string::npos ? 0 : blank + 1;
    return {text.substr(0, head + cut), text.substr(head + cut)};
}

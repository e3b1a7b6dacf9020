// The gallery walk, its layout and contrast checks, and the contact sheet.
#include "support/gallery.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/game.h"
#include "driving/player.h"
#include "game/frame.h"
#include "game/shot.h"
#include "net/online.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/sprites.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/names.h"
#include "progress/save.h"
#include "race/pause.h"
#include "race/race.h"
#include "race/result.h"
#include "road/road.h"
#include "screens/screens.h"
#include "support/autopilot.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "traffic/chase.h"

namespace {

// Indexed by the same number that lang_apply is given, so 0 is de, 1 en and 2 fr. The order has to
// stay in step with the language numbers, because shot and contact sheet names are built from it.
constexpr const char* lang_codes[] = {"de", "en", "fr"};

// The walk's means of moving the game on.
struct Walk {
    int lang = 1;
    // Borrowed from the caller of gallery_walk and not owned. shot() calls through it unchecked,
    // so it must be set before the first shot.
    const std::function<void(GalleryShot&)>* take = nullptr;

    // Script lines counted from the next frame, then n frames run.
    void play(const std::string& lines, long n) {
        std::vector<ScriptEvent> ev;
        std::string err;
        if (!lines.empty() && headless_parse_script(lines, ev, err)) {
            // Script frames are absolute while the walk writes them relative to now. At frame 500
            // the line "2 tap DOWN" becomes frame 502.
            const long now = platform_frame_index();
            for (ScriptEvent& e : ev) e.frame += now;
        }
        // The script is handed over even when it is empty, which is how frames() runs without
        // input lines of its own.
        headless_set_script(ev);
        if (n > 0) game_run_frames(n);
    }
    void frames(long n) { play("", n); }
    // Applying at once puts the new screen in place before the next frame runs, so callers can go
    // straight on to frames() or shot().
    void open(std::unique_ptr<Screen> s) {
        screen_open(std::move(s));
        screen_apply_pending();
    }
    // One more frame, with its text recorded, handed on as the shot `what`.
    void shot(const std::string& what, bool measure = false) {
        GalleryShot s;
        s.name = std::string(lang_codes[lang]) + "_" + what;
        s.measure = measure;
        // The picture is of this extra frame: after open() and frames(20) it shows the screen's
        // 21st frame. Boxes and pixels are both read after it, so they describe the same frame.
        frames(1);
        const auto boxes = font_frame_boxes();
        s.texts.assign(boxes.begin(), boxes.end());
        // A copy, since later frames are drawn into the same buffer. The shot is a local, so the
        // receiver may move its contents away.
        s.frame = gfx_frame();
        (*take)(s);
    }

    // A stage's race opened directly, as dashvane_sim --race does.
    void race_at(RunMode mode, int cup, int stage) {
        // A race opened after driven frames must not inherit the autopilot. The cup and the run
        // fields are set before race_run_begin and the race screen, and the path holds just this
        // one stage.
        autopilot_off();
        track_use_cup(cup);
        run.difficulty = 1;
        run.mode = mode;
        run.cur_stage = stage;
        run.path = {stage};
        race_run_begin(mode, stage);
        open(race_screen_create());
    }
    // The race driven by the autopilot for n frames.
    void drive(long n, int side = 0) {
        // The autopilot is on for exactly these n frames. The frame that a following shot() adds
        // runs without it.
        AutopilotConfig cfg;
        cfg.fork_side = side;
        autopilot_on(cfg);
        frames(n);
        autopilot_off();
    }
    // The car moved on to segment seg at cruising speed, for the moments far into a stage.
    void jump_to(double seg) {
        // Just position, speed and gear change. The race clock and everything else in the race
        // carry on from where they were.
        pl.pos = seg * road_seg_len;
        pl.speed = 11000;
        pl.gear = 1;
    }
    // Fills in the run as if it had just ended and takes the result screen after 60 frames. The
    // path, the stage and the chase counters are not set here, so the caller must set them first.
    void result(RunMode mode, bool ok, int ending, int new_veh, const std::string& what) {
        run.mode = mode;
        run.result_ok = ok;
        run.ending = ending;
        run.new_veh = new_veh;
        run.run_score = 1234567;
        run.run_time = 3723.4;
        run.crashes = 12;
        open(result_screen_create());
        frames(60);
        shot(what);
    }
};

// Each block sets the globals its screen shows before creating that screen, so these assignments
// can't be moved below the open() that follows them.
void walk_menus(Walk& w) {
    w.open(title_screen_create());
    w.shot("title_first");
    w.frames(90);
    w.shot("title");
    // Two taps two frames apart, so they arrive as separate key presses and move the cursor from
    // the first row to the third. Six frames leave some over for the screen to settle.
    w.play("0 tap DOWN\n2 tap DOWN\n", 6);
    w.shot("title_row3");

    run.mode = RunMode::cup;
    w.open(setup_screen_create());
    w.frames(20);
    w.shot("setup_cup");
    run.mode = RunMode::single;
    w.open(setup_screen_create());
    w.frames(20);
    w.shot("setup_single");
    run.mode = RunMode::cup;

    w.open(garage_screen_create());
    w.frames(20);
    w.shot("garage");
    w.play("0 tap RIGHT\n2 tap RIGHT\n", 6);
    w.shot("garage_third");
    w.open(chase_setup_screen_create());
    w.frames(20);
    w.shot("chase_setup");
    w.play("0 tap RIGHT\n", 6);
    w.shot("chase_setup_cop");
    w.play("0 tap RIGHT\n", 4);

    // A reference into the live list, so these rows replace what was there. The second name has
    // exactly 16 characters, which gives the layout check a long row to judge.
    ScoreList& top = score_list(0);
    top[0] = {"KRELLO", 2468100, "05.01.27", 4, 2};
    top[1] = {"SIXTEEN LETTERS!", 1357900, "15.06.26", 0, 0};
    top[2] = {"ZED", 98700, "01.02.26", -1, 1};
    w.open(scores_screen_create());
    w.frames(20);
    w.shot("scores");
    // The state and the rows are filled in by hand, so the online list has known content without
    // the walk asking a server for it. The tap below then moves from the local list to this one.
    online_state[0] = int(OnlineState::loaded);
    online_top[0] = {{"ONLINE ACE", 3456700, "03.01.27", 2, 3}, {"SECOND", 2345600, "28.12.26", 1, 0}};
    w.play("0 tap DOWN\n", 10);
    w.shot("scores_online");

    name_mode = 0;
    w.open(name_entry_create());
    w.frames(20);
    w.shot("name_entry_record");
    name_mode = 1;
    w.open(name_entry_create());
    w.frames(20);
    w.shot("name_entry_driver");

    // Screens that need a single shot and no preparation. Each row pairs the shot's name with the
    // function that creates the screen, so another plain screen takes one more row here.
    struct Menu { const char* what; std::unique_ptr<Screen> (*make)(); };
    static const Menu menus[] = {
        {"options", options_screen_create}, {"video", video_screen_create}, {"audio", audio_screen_create},
        {"controls", controls_screen_create}, {"profile", profile_screen_create}, {"awards", awards_screen_create},
        {"lan", lan_screen_create}};
    for (const Menu& m : menus) {
        w.open(m.make());
        w.frames(20);
        w.shot(m.what);
    }

    w.open(help_screen_create());
    w.frames(10);
    w.shot("help_1");
    w.play("0 tap RIGHT\n", 6);
    w.shot("help_2");
    w.play("0 tap RIGHT\n", 6);
    w.shot("help_3");

    w.open(credits_screen_create());
    w.frames(2);
    w.shot("credits_open");
    w.frames(900);
    w.shot("credits_rolling");

    // Clears the found cheats first, so the "none" shot does not depend on what an earlier walk or
    // race left behind.
    cheat_init();
    w.open(cheats_screen_create());
    w.frames(10);
    w.shot("cheats_none");
    // Bounded by cheat_count() as well, in case there are fewer than five cheats. The marks stay
    // set after this function; walk_race clears them with cheat_init.
    for (int i = 0; i < 5 && i < cheat_count(); ++i) cheat_found[size_t(i)] = true;
    w.open(cheats_screen_create());
    w.play("0 type WRONGCODE\n2 tap ENTER\n", 10);
    w.shot("cheats_five");
}

void walk_results(Walk& w) {
    // The five stages of a finished cup run. The last entry is the same stage as cur_stage, and
    // the single-stage results below keep to that too.
    run.path = {0, 1, 3, 6, 12};
    run.cur_stage = 12;
    // The ending and the new vehicle are passed as -1 where the shot has none: of these results
    // only the unlock one has a vehicle, and only goals reached in cup mode have an ending.
    w.result(RunMode::cup, true, 2, -1, "result_goal");
    w.result(RunMode::cup, true, 4, 5, "result_goal_unlock");
    w.result(RunMode::cup, false, -1, -1, "result_timeup");
    run.path = {7};
    run.cur_stage = 7;
    w.result(RunMode::single, true, -1, -1, "result_single");
    w.result(RunMode::single, false, -1, -1, "result_single_timeup");
    // The chase results depend on these two globals, which result() leaves alone, so they are set
    // before each of its chase calls.
    chase_over = 1;
    chase_rams = 3;
    w.result(RunMode::chase, true, -1, -1, "result_chase_won");
    chase_over = 0;
    chase_rams = 1;
    w.result(RunMode::chase, false, -1, -1, "result_chase_timeup");
    // An award won at the goal shows its toast over the result.
    run.path = {0, 1, 3, 6, 12};
    run.cur_stage = 12;
    aw_toast = AwardToast{4, award_toast_len};
    w.result(RunMode::cup, true, 2, -1, "result_award");
    // Emptied again so that the toast does not carry over into the race shots that follow.
    aw_toast = AwardToast{};
    run.mode = RunMode::cup;
}

void walk_race(Walk& w) {
    w.race_at(RunMode::cup, 0, 0);
    w.frames(30);
    w.shot("race_countdown");
    w.frames(160);
    w.shot("race_go");
    w.drive(40);
    w.shot("race_driving");
    // The green four-shade filter: the HUD must not turn green on green.
    const VideoFilter keep_filter = filter;
    // The filter is a global setting, so it is swapped for this one shot and put back straight
    // after. Otherwise the remaining race shots would be taken through it.
    filter = filter_dotmatrix;
    w.shot("race_filter_gb", true);
    filter = keep_filter;
    w.drive(1);
    // A charge is given by hand, so the key press on the next line has a turbo to fire however the
    // drive went.
    pl.turbo_chg = 1;
    w.play("0 press SPACE\n2 release SPACE\n", 2);
    w.shot("race_turbo");
    shot_request();
    w.frames(5);
    w.shot("race_f12_note");
    w.frames(150);
    // Set down 20 segments short of the first checkpoint, so the car crosses it under way and the
    // race code itself reacts to the crossing.
    w.jump_to(cp_segs[0] - 20);
    w.drive(40);
    w.shot("race_checkpoint");
    // Far enough before the goal for the boards to come up first. Side -1 is passed to every drive
    // from here to the goal panel, so the autopilot holds to one branch of the fork.
    w.jump_to(goal_seg - 300);
    w.drive(100, -1);
    w.shot("race_fork_boards");
    w.drive(40, -1);
    w.shot("race_fork");
    w.jump_to(goal_seg - 40);
    w.drive(420, -1);
    w.shot("race_goal_panel");

    w.race_at(RunMode::cup, 0, 0);
    w.drive(400);
    // Nearly no time is left, so the clock runs out during the 40 driven frames and the race
    // reaches its time-up state by its own rules.
    race.time_left = 0.3;
    w.drive(40);
    w.shot("race_timeup");

    w.race_at(RunMode::cup, 0, 0);
    w.drive(300);
    race_pause_begin();
    w.frames(5);
    w.shot("pause");
    // The pause menu's cheat entry is opened by setting its state directly, with no key presses to
    // get there.
    pause_cheats = true;
    pause_csel = 0;
    for (int i = 0; i < 5 && i < cheat_count(); ++i) cheat_found[size_t(i)] = true;
    w.play("0 type WRONGCODE\n2 tap ENTER\n", 10);
    w.shot("pause_cheats");
    // Puts the pause menu and the cheats back to their starting state, so the marks set above
    // don't reach the races below.
    pause_init();
    cheat_init();

    // The strings that vanished over signs, kerbs and the pale snow sky.
    w.race_at(RunMode::single, 3, 4);
    w.drive(1000);
    w.shot("race_signs", true);
    w.race_at(RunMode::single, 0, 10);
    // Plain frames with no autopilot, unlike the signs shot above: the race runs on without
    // driving input before the picture is taken.
    w.frames(1300);
    w.shot("race_kerb", true);
    w.race_at(RunMode::single, 0, 13);
    w.frames(1300);
    w.shot("race_snow", true);

    // chase_begin takes the place of race_run_begin here, so race_at is not used. The side, the
    // stage and the cup are chosen before it is called.
    chase_side = 0;
    chase_stage = 0;
    track_use_cup(0);
    chase_begin();
    w.open(race_screen_create());
    w.frames(240);
    w.shot("chase");
    w.drive(300);
    // Set just before the shot, so the hit is shown without having to steer the two cars into each
    // other.
    chase_bump = 1;
    w.shot("chase_hit");
    autopilot_off();
    // Takes the rival out before the walk goes on to the title screen and, in gallery_run, to the
    // next language in the same process.
    rival.active = false;
}

// Relative luminance of an sRGB pixel, from 0 for black to 1 for white. Each channel is made
// linear before weighting; mid grey 0x808080 gives about 0.216, not 0.5. The mask in lin drops the
// higher bits, so the alpha byte has no effect.
double luminance(uint32_t px) {
    auto lin = [](uint32_t c) {
        const double v = double(c & 0xFF) / 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(px >> 16) + 0.7152 * lin(px >> 8) + 0.0722 * lin(px);
}

// The comparisons are strict, so boxes that merely touch do not overlap: one at x 0 with width 10
// and one at x 10 are clear of each other.
bool boxes_overlap(const TextBox& a, const TextBox& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string box_text(const TextBox& b) {
    char at[64];
    // Only the numbers go through the fixed buffer. The text is joined on as a string, so a long
    // line is not cut in the report.
    std::snprintf(at, sizeof at, " at %.0f,%.0f %.0fx%.0f", b.x, b.y, b.w, b.h);
    return "\"" + b.text + "\"" + at;
}

}  // namespace

void gallery_walk(int lang_index, const std::function<void(GalleryShot&)>& take) {
    Walk w;
    // Keeps the index inside lang_codes, which shot() reads without a check.
    w.lang = std::clamp(lang_index, 0, 2);
    w.take = &take;
    // Applied before the first screen is created, so no shot is made from text in the previous
    // language.
    lang_apply(w.lang);
    walk_menus(w);
    walk_results(w);
    walk_race(w);
    // Leaves the game on the title screen instead of in the chase, ready for another walk. The
    // score and online lists keep the rows the walk put in them.
    w.open(title_screen_create());
    w.frames(1);
}

std::vector<std::string> gallery_layout_faults(const GalleryShot& s) {
    std::vector<std::string> out;
    const auto& t = s.texts;
    for (size_t i = 0; i < t.size(); ++i) {
        const TextBox& a = t[i];
        // A box may end exactly on the right or bottom edge; only going past it counts.
        if (a.x < 0 || a.y < 0 || a.x + a.w > frame_w || a.y + a.h > frame_h)
            out.push_back(s.name + ": " + box_text(a) + " leaves the frame");
        // Starting at i + 1 compares each pair once, so three lines give three comparisons and an
        // overlap is reported a single time.
        for (size_t j = i + 1; j < t.size(); ++j) {
            const TextBox& b = t[j];
            // The same line drawn again in place is one line (a glow, a highlight).
            if (a.text == b.text && a.x == b.x && a.y == b.y) continue;
            if (boxes_overlap(a, b)) out.push_back(s.name + ": " + box_text(a) + " overlaps " + box_text(b));
        }
    }
    return out;
}

double gallery_text_contrast(const Image& frame, const TextBox& b) {
    // The glyphs alone, drawn white on black into the frame and read back.
    Image keep = gfx_frame();
    // Alpha and blend mode are drawing state shared with the game. They are saved with the frame
    // and all three are put back below, so measuring does not disturb the run.
    const float alpha = gfx_alpha();
    const GfxBlend blend = gfx_blend();
    gfx_set_alpha(1);
    gfx_set_blend(GfxBlend::normal);
    gfx_clear(0x000000);
    // Uses the position, scale and alignment recorded with the box, so the white pixels fall where
    // the glyphs were in the shot.
    gfx_text(b.draw_x, b.draw_y, b.text, b.scale, b.scale, 0xFFFFFF, 1, b.align);
    const Image mask = gfx_frame();
    gfx_frame() = std::move(keep);
    gfx_set_alpha(alpha);
    gfx_set_blend(blend);

    // Only pure white counts as glyph; a partly covered pixel does not. The range test comes first
    // because the neighbour search below asks for positions one pixel outside the frame.
    auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < mask.w && y < mask.h && (mask.at(x, y) & 0xFFFFFF) == 0xFFFFFF;
    };
    double fg = 0, bg = 0;
    int nf = 0, nb = 0;
    for (int y = 0; y < frame.h; ++y)
        for (int x = 0; x < frame.w; ++x) {
            if (ink(x, y)) {
                fg += luminance(frame.at(x, y));
                ++nf;
                continue;
            }
            bool edge = false;
            // Looks at the 3x3 block around the pixel, diagonals included, and stops at the first
            // glyph pixel. The background is therefore a rim one pixel wide around the letters,
            // not the whole box.
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) edge = ink(x + dx, y + dy);
            if (edge) {
                bg += luminance(frame.at(x, y));
                ++nb;
            }
        }
    // With no glyph pixels or no rim there is nothing to divide by. The 0 lies below
    // gallery_min_contrast, so gallery_contrast_faults reports such a line.
    if (nf == 0 || nb == 0) return 0;
    const double l1 = fg / nf, l2 = bg / nb;
    // The lighter mean goes on top, so light on dark and dark on light score alike. Means of 0.8
    // and 0.2 give 0.85 / 0.25 = 3.4, which passes the limit of 3.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

std::vector<std::string> gallery_contrast_faults(const GalleryShot& s) {
    std::vector<std::string> out;
    if (!s.measure) return out;
    for (const TextBox& b : s.texts) {
        if (b.alpha < 0.9f) continue;  // a line fading in or out
        const double c = gallery_text_contrast(s.frame, b);
        if (c < gallery_min_contrast) {
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, " contrast %.2f:1", c);
            out.push_back(s.name + ": " + box_text(b) + ratio);
        }
    }
    return out;
}

Image gallery_contact_sheet(const std::vector<GalleryShot>& shots) {
    constexpr int cols = 6, cw = frame_w / 2, ch = frame_h / 2, label_h = 11, gap = 4;
    // Rounded up, so a part-filled last row still gets its space: 40 shots make (40 + 5) / 6 = 7
    // rows. No shots make 0 rows and a sheet that is just the gap.
    const int rows = (int(shots.size()) + cols - 1) / cols;
    Image sheet;
    sheet.resize(cols * (cw + gap) + gap, rows * (ch + label_h + gap) + gap, 0xFF202028u);
    // The names are drawn with the game's own font into the frame, then copied across.
    Image keep = gfx_frame();
    for (size_t k = 0; k < shots.size(); ++k) {
        // Cells fill from left to right, then down: shot 7 lands in column 1 of row 1, counting
        // from 0.
        const int cx = gap + int(k % cols) * (cw + gap), cy = gap + int(k / cols) * (ch + label_h + gap);
        const Image& f = shots[k].frame;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                uint32_t r = 0, g = 0, b = 0;
                // Averages a 2x2 block, with d % 2 as the x step and d / 2 as the y step. The min
                // keeps the reads inside a frame that is smaller than the sheet expects.
                for (int d = 0; d < 4; ++d) {
                    const uint32_t p = f.at(std::min(f.w - 1, x * 2 + d % 2), std::min(f.h - 1, y * 2 + d / 2));
                    r += (p >> 16) & 255, g += (p >> 8) & 255, b += p & 255;
                }
                sheet.at(cx + x, cy + y) = 0xFF000000u | (r / 4) << 16 | (g / 4) << 8 | (b / 4);
            }
        gfx_set_alpha(1);
        // The same colour as the sheet's background, so the copied label strip shows no edge.
        gfx_clear(0x202028);
        std::string label = shots[k].name;
        // Room is counted at six pixels a character, and a longer name is cut so that it stays
        // within its own cell.
        if (int(label.size()) > cw / 6) label.resize(size_t(cw / 6));
        for (char& c : label) c = char(std::toupper(static_cast<unsigned char>(c)));
        std::replace(label.begin(), label.end(), '_', ' ');
        gfx_text(0, 1, label, 1, 1, 0xC8D2E6);
        for (int y = 0; y < label_h - 1; ++y)
            for (int x = 0; x < cw; ++x) sheet.at(cx + x, cy + ch + 1 + y) = gfx_frame().at(x, y);
    }
    // The labels were drawn over the game's frame, so the saved picture goes back.
    gfx_frame() = std::move(keep);
    return sheet;
}

int gallery_run(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists is no error; files of the same name in it are written over.
    if (ec) {
        std::fprintf(stderr, "dashvane_sim: cannot create %s\n", dir.c_str());
        return 1;
    }
    int rc = 0, written = 0, faults = 0;
    for (int lang_i : {1, 0, 2}) {
        // Holds one language's frames at a time and is freed before the next walk starts.
        std::vector<GalleryShot> shots;
        gallery_walk(lang_i, [&](GalleryShot& s) {
            for (const auto& list : {gallery_layout_faults(s), gallery_contrast_faults(s)})
                for (const std::string& f : list) {
                    std::printf("fault: %s\n", f.c_str());
                    ++faults;
                }
            // A failed write is remembered in rc, but the walk goes on so that the other pictures
            // and checks still come out.
            if (image_save_png(dir + "/" + s.name + ".png", s.frame)) ++written;
            else rc = 1;
            // Moved last, because the checks and the PNG above still need the name and the frame.
            shots.push_back(std::move(s));
        });
        const std::string sheet = dir + "/contact_" + lang_codes[lang_i] + ".png";
        if (image_save_png(sheet, gallery_contact_sheet(shots))) ++written;
        else rc = 1;
    }
    std::printf("gallery: %d files written to %s, %d faults\n", written, dir.c_str(), faults);
    return faults > 0 ? 1 : rc;
}

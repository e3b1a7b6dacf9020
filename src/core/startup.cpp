// Start-up: every subsystem initialised in a fixed order, then the first screen opens.
#include "art/art.h"
#include "audio/audio.h"
#include "core/font.h"
#include "core/frame.h"
#include "core/game.h"
#include "core/phase.h"
#include "driving/player.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "input/touch.h"
#include "net/net.h"
#include "net/online.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/names.h"
#include "progress/profile.h"
#include "progress/save.h"
#include "race/pause.h"
#include "race/race.h"
#include "road/render.h"
#include "road/road.h"
#include "screens/start_screen.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "track/sky.h"
#include "track/theme.h"
#include "traffic/chase.h"
#include "traffic/traffic.h"

// Takes the program from nothing to its first open screen, and down again. game_startup resets the
// shared globals and runs the subsystems' init calls in one fixed sequence, because later steps
// use what earlier ones made: the window comes before the drawing state, the art before the font,
// the loaded save before the video settings. It returns false when the platform or the window
// cannot be opened, and no later step runs then. Between groups of steps, startup_phase reports
// progress to an optional timing hook.
bool game_startup(Backend b) {
    if (!platform_init(b)) return false;
    startup_phase("platform up");
    // The screens and the run state are globals, so a second start-up in one process must drop
    // what the first left behind.
    screen_reset();
    run = RunState{};

    // 1. Logical screen and drawing state. The window opens at the default scale and
    // takes its stored size in step 25.
    if (!window_open("", frame_w * 3, frame_h * 3)) return false;
    gfx_init();
    gfx_set_circle_segments(24);
    startup_phase("window and drawing state");
    // Has to come before font_init, which looks up spr_font by name.
    art_paint_all();
    sprite_load_overrides(save_dir() + "assets/");
    startup_phase("art painted");
    // 2.
    input_lock = false;
    pad_ok = false;
    music_on = true;
    input_init();
    // 3.
    input_defaults();
    // 4.
    font_init();
    // 5. - 6.
    lang_init();
    lang_defs_rebuild();
    // 7.
    fog_init();
    road_render_init();
    startup_phase("input, font, texts, fog");
    // 8.
    track_init();
    // 9.
    aw_toast = AwardToast{0, 0};
    name_mode = 0;
    // 10. - 15.
    profile_init();
    net_init();
    chase_init();
    startup_phase("tracks, profile, net");
    audio_init();
    startup_phase("sounds made, device open");
    video_init();
    touch_init();
    // 16. - 17.
    run.paused = false;
    pause_init();
    race_init();
    traffic_install_hooks();
    run.popups.clear();
    // 18. The player's own music folder starts empty.
    custom_dir.clear();
    custom_files.clear();
    custom_idx = -1;
    custom_snd = -1;
    custom_buf = -1;
    custom_is_stream = true;
    // 19. - 20.
    dev_mode = false;
    dev_file.clear();
    online_init(cup_count());
    // 21. - 22.
    cheat_init();
    stage_clean = true;
    // 23. - 24. Load the save, then make its language current without writing.
    save_load();
    // Loading the save can change the language chosen at lang_init, so the catalogues that hold
    // its texts are built a second time.
    lang_cache();
    lang_defs_rebuild();
    startup_phase("save loaded");
    // 25.
    video_apply();
    // 26. Run defaults.
    run.mode = 0;
    run.stage_pick = 0;
    run.select_row = 0;
    run.cur_stage = 0;
    run.path = {0};
    run.new_veh = -1;
    run.run_score = 0;
    run.run_time = 0;
    run.crashes = 0;
    run.run_dist = 0;
    run.difficulty = 1;
    run.run_time_left = stage_time_start();
    // 27. - 28.
    vehicle_set(0);
    vehicle_guard();
    run.siren_on = false;
    // 29. - 31.
    sky_event_reset();
    theme = theme_set("coast", 0);
    // Looked up by name, so it relies on the sounds made in audio_init.
    run.music_snd = sfx_id("mus_coral");
    // 32.
    run.ending = -1;
    run.result_ok = false;
    run.bg_far_off = 0;
    run.bg_near_off = 0;
    run.eng = -1;
    road_reset();
    track_build_reset();
    build_water = 0;
    build_goal = 0;
    run.blink_on = true;
    // 33. - 35.
    window_set_caption("KRELLO: Dashvane");
    player_reset();
    screen_open(start_screen_create());
    // screen_open only stores the screen as pending. Applying it here runs its create() at once,
    // so the first frame has a current screen, and whatever create() reads must be set above.
    screen_apply_pending();
    startup_phase("first screen open");
    return true;
}

void game_shutdown() {
    // Screens are destroyed first, while the platform their destructors might use is still up.
    screen_reset();
    platform_shutdown();
}

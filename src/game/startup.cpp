// Start-up: every subsystem initialised in a fixed order, then the first screen opens.
#include "game/frame.h"

#include "art/art.h"
#include "audio/audio.h"
#include "core/font.h"
#include "core/game.h"
#include "core/phase.h"
#include "core/util.h"
#include "driving/player.h"
#include "driving/player_draw.h"
#include "driving/vehicle.h"
#include "game/hooks.h"
#include "game/launch.h"
#include "game/shot.h"
#include "input/input.h"
#include "input/touch.h"
#include "net/net.h"
#include "net/online.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "platform/tasks.h"
#include "platform/window.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/names.h"
#include "progress/profile.h"
#include "progress/save.h"
#include "race/ghost.h"
#include "race/pause.h"
#include "race/race.h"
#include "road/render.h"
#include "road/road.h"
#include "screens/screens.h"
#include "theme/theme.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "track/sky.h"
#include "traffic/chase.h"
#include "traffic/traffic.h"

bool game_startup() {
    if (!platform_init()) return false;
    // The sound effects are made beside the window, the art and the rest, not after them.
    audio_prepare();
    startup_phase("platform up");
    screen_reset();
    // Awards and cheats opened from anywhere but the options go back to the title.
    options_return_screen = title_screen_create;
    shot_reset();
    run = RunState{};
    game_install_hooks();

    // The logical screen, drawing state and art. The window opens at the default scale
    // and takes its stored size once the save file is read.
    // A fullscreen start opens its window fullscreen: going there later waits for the
    // desktop once more (0.1 s where no window manager answers), after the rest of the
    // start-up instead of beside the sound effects being made. A page asks the browser
    // itself, and only when the player acts.
    if (!im_browser())
        window_set_fullscreen(game_launch.fullscreen >= 0 ? game_launch.fullscreen == 1 : save_stored_fullscreen());
    // The art is painted beside the window's opening, which can wait a tenth of a second
    // for the desktop; the painters touch nothing but the sprite store.
    TaskAside painting([] { art_paint_all(); });
    if (!window_open("", frame_w * 3, frame_h * 3)) return false;
    gfx_init();
    gfx_set_circle_segments(24);
    startup_phase("window and drawing state");
    painting.wait();
    sprite_load_overrides(save_dir() + "assets/");
    startup_phase("art painted");
    // Input unlocked and no pad seen yet; the raw input flags clear, then the default
    // key and pad bindings.
    input_lock = false;
    pad_ok = false;
    input_init();
    input_defaults();
    font_init();
    // The text tables (German current) and the catalogues made from their texts.
    lang_init();
    lang_defs_rebuild();
    // The fog table and an empty road.
    road_init();
    road_render_init();
    startup_phase("input, font, texts, fog");
    // The cup catalogue; cup 0 current.
    track_init();
    // Every subsystem's start-up state, in an order each may rely on.
    award_init();
    name_init();
    profile_init();
    net_init();
    chase_init();
    startup_phase("tracks, profile, net");
    audio_init();
    startup_phase("sounds made, device open");
    video_init();
    touch_init();
    pause_init();
    race_init();
    run.popups.clear();
    music_custom_init();
    dev_init();
    online_init(cup_count());
    cheat_init();
    // The save file, then its language (else the system's) made current without writing.
    save_load();
    launch_apply_settings();
    lang_cache();
    lang_defs_rebuild();
    startup_phase("save loaded");
    video_apply();
    // The run defaults, then the clock they give: 16 s for a cup run at difficulty 1.
    run_defaults();
    run.run_time_left = stage_time_start();
    // Vehicle 0 whatever was driven last time.
    vehicle_set(0);
    vehicle_guard();
    run.siren_on = false;
    // No sky event, the coast theme and its music.
    sky_event_reset();
    theme_init();
    run.music_snd = sfx_id("mus_coral");
    // No run under way: no ending, no scroll, no engine, no road, no cars.
    run.ending = -1;
    run.result_ok = false;
    run.bg_far_off = 0;
    run.bg_near_off = 0;
    run.eng = -1;
    road_reset();
    track_build_reset();
    traffic_reset();
    run.blink_on = true;
    // The window's name, a fresh player whose smoke and sparks scatter as in any earlier
    // game of this process, and the first screen.
    window_set_caption("KRELLO: Dashvane");
    player_reset();
    player_draw_reset();
    screen_open(title_screen_create());
    screen_apply_pending();
    startup_phase("first screen open");
    return true;
}

void game_shutdown() {
    net_close();
    save_flush();
    // A best run still being written reaches its file before the game ends.
    ghost_wait();
    screen_reset();
    platform_shutdown();
}

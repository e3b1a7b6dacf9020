// The calls that go up the stack, connected to the subsystems that answer them.
#include "game/hooks.h"

#include "core/game.h"
#include "core/hooks.h"
#include "driving/player.h"
#include "driving/vehicle.h"
#include "net/net.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "race/hud.h"
#include "race/pause.h"
#include "race/race.h"
#include "race/race_hooks.h"
#include "race/result.h"
#include "road/render_hooks.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "track/sky.h"
#include "traffic/chase.h"
#include "traffic/traffic.h"

namespace {
// A new language: every catalogue with texts, then the current vehicle's record, which
// holds texts too, taken again from the rebuilt catalogue.
void language_changed() {
    lang_defs_rebuild();
    vehicle_set(run.vehicle);
}
}  // namespace

void lang_defs_rebuild() {
    vehicle_build();
    aw_defs = award_defs_build();
    cheat_all = cheat_defs_build();
    cheat_msg_relang();
}

void game_install_hooks() {
    core_hooks.popup = hud_popup;
    core_hooks.settings_changed = [] { save_store(); };
    core_hooks.language_changed = language_changed;

    player_hooks.traffic_horn_dodge = traffic_horn_dodge;
    player_hooks.traffic_clear_around = traffic_clear_around;

    pause_kit = PauseKit{menu_title, menu_row_at, menu_hint, menu_navigate, menu_cursor};

    road_hooks.sky_draw = sky_event_draw;
    // The sky keeps the eggs seen; a first sighting is saved and may win an award.
    road_hooks.note_egg = sky_event_note_egg;
    sky_hooks.holidays = [] { return cheat_on("merryfundox"); };
    sky_hooks.egg_seen = [](int) {
        save_store();
        award_check();
    };
    chase_hooks.result_screen = result_screen_create;
    race_hooks.title_screen = title_screen_create;
    race_hooks.name_entry_screen = name_entry_create;
    net_hooks.race_screen = race_screen_create;
}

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
#include "race/race.h"
#include "race/race_hooks.h"
#include "race/result.h"
#include "screens/screens.h"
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
}

void game_install_hooks() {
    core_hooks.popup = hud_popup;
    core_hooks.settings_changed = [] { save_store(); };
    core_hooks.language_changed = language_changed;

    player_hooks.traffic_horn_dodge = traffic_horn_dodge;
    player_hooks.traffic_clear_around = traffic_clear_around;

    race_hooks.traffic_init = traffic_init;
    race_hooks.traffic_update = traffic_update;
    race_hooks.traffic_cars = traffic_render_cars;
    race_hooks.award_note_stage = award_note_stage;
    race_hooks.result_screen = result_screen_create;
    race_hooks.title_screen = title_screen_create;
    race_hooks.name_entry_screen = name_entry_create;
    race_hooks.net_finish = net_finish;
    race_hooks.net_close = net_close;
    net_hooks.race_screen = race_screen_create;
}

// The renderer's hand-over points to the sky events and the hidden extras' sightings.
#include "road/render_hooks.h"

RoadHooks road_hooks;

void road_hook_sky_draw() {
    if (road_hooks.sky_draw) road_hooks.sky_draw();
}

void road_hook_note_egg(int egg) {
    if (road_hooks.note_egg) road_hooks.note_egg(egg);
}

// The renderer's hand-over points to the sky events and the awards.
#include "road/render_hooks.h"

void road_hook_sky_draw() {}

void road_hook_note_egg(int egg) { (void)egg; }

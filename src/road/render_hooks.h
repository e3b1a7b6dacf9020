// Where the road renderer hands over to subsystems that draw into its frame or count what
// it showed. Each hook is called at a fixed point of road_render; the top layer connects
// them at start-up (road_hooks), and one left null does nothing.
#pragma once

struct RoadHooks {
    // The sky events (Christmas sleigh, New Year fireworks), right after the sky and the
    // backdrops, before the road.
    void (*sky_draw)() = nullptr;
    // A hidden extra (egg 0..6) stood on screen at least road_egg_min_px wide this frame.
    void (*note_egg)(int egg) = nullptr;
};
extern RoadHooks road_hooks;

void road_hook_sky_draw();
void road_hook_note_egg(int egg);

// Where the road renderer hands over to subsystems that draw into its frame or count what
// it showed. Each hook is called at a fixed point of road_render.
#pragma once

// The sky events (Christmas sleigh, New Year fireworks): called right after the sky and
// the backdrops, before the road, whenever the road is drawn. Draws the event the sky
// record holds; today no event content exists, so it draws nothing.
void road_hook_sky_draw();

// A hidden extra (egg 0..6) stood on screen at least road_egg_min_px wide this frame.
// Counts toward its award; today the awards do not track sightings, so it only returns.
void road_hook_note_egg(int egg);

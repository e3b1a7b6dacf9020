// The sprite families of the built-in art, each painted by its own file, and the helpers
// they share to hand finished frames to the sprite store.
#pragma once
#include <string_view>
#include <vector>

#include "art/kit.h"

namespace art {

// Registers frames under name with the origin at (ox, oy) from the top-left.
void add(std::string_view name, std::vector<Image> frames, int ox, int oy);
// Origin at the bottom centre (road sprites, vehicles, gates, trophies).
void add_bottom(std::string_view name, std::vector<Image> frames);
// Origin at the centre (effects, sky things).
void add_centre(std::string_view name, std::vector<Image> frames);
// Pads every frame to the largest width and height, bottom-centred, so a family whose
// frames were painted at different sizes becomes one sprite.
std::vector<Image> pad_bottom(std::vector<Image> frames);

// The largest families paint in parts (part 0 .. parts - 1, each registering its own
// sprites in order) so that their parts can go to different threads.
extern const int vehicle_parts;
void paint_vehicles(int part);   // vehicles.cpp: the six player vehicles and their brake lamps
void paint_traffic();    // traffic.cpp: traffic cars and trucks
void paint_markers();    // markers.cpp: gates, checkpoint banner, marker, lamp, starter
void paint_effects();    // effects.cpp: smoke, flame, spark, streak, blinker, plasma, fist, heli ...
void paint_backdrops();  // backdrops.cpp: far and near strips of the nine themes
void paint_plants();     // plants.cpp: trees, palms, cacti, bushes, rocks, cliffs
extern const int building_parts;
void paint_buildings(int part);  // buildings.cpp: houses, high-rises, cabins, diner, petrol station ...
void paint_signs();      // signs.cpp: road signs, billboards, neon, moose sign, snow pole
void paint_extras();     // sky_art.cpp: the hidden extras, the sleigh and the fireworks
void paint_ui();         // ui.cpp: logo, trophies, filters, map dot, like button
extern const int landmark_parts;
void paint_landmarks(int part);  // landmarks.cpp: the city landmarks (towers, halls, churches, castles)
void paint_skylines();   // skylines.cpp: the far strips of the cities, spr_sky_<feature>

}  // namespace art

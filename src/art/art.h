// The game's built-in art: paints every sprite into the sprite store at start-up.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/sprites.h"

// One painted sprite, ready for the store.
struct ArtSprite {
    std::string name;
    SpriteArtPtr art;            // null when the painter's frames were refused
    const char* why = nullptr;   // the reason then
    int ox = 0, oy = 0;
};

// Paints every built-in sprite but the font, the families side by side on up to
// `threads` threads, without touching the store. The list is in registration order and
// the same, pixel for pixel, whatever the thread count.
std::vector<ArtSprite> art_paint(int threads);
// Puts the font, then every other sprite (vehicles, traffic, markers, effects, backdrops,
// scenery, landmarks, skylines, extras, interface) into the store. The art is painted by
// the first call of the process; later calls (a restart, the next test) put the same art
// back, over any override, without painting it again.
void art_paint_all();
// A large direction board for the last stretch before a fork: a stage's name over a broad
// arrow toward its branch (left or right), on posts. The track builder paints one for each
// branch of the stage it builds; its origin is the foot of the posts.
inline constexpr int fork_board_w = 200, fork_board_h = 150;
Image art_fork_board(std::string_view name, bool left);

// Tests of rules: with on, art_paint_all hands the work to the store instead
// (sprite_paint_when_needed), so the art is put in only once something asks for it.
void art_paint_on_demand(bool on);

// Sprite store: named sprites with frames, size and origin, painted at start-up by src/art.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "platform/gfx.h"

// Ids are stable for the program run: sprite_get hands out an id for a name before its
// art exists, and painting the art later fills the same id.
int sprite_get(std::string_view name);        // id for name, registering an empty sprite if new
int sprite_find(std::string_view name);       // id or -1 when never registered
// Stores the frames (all of one size) under name with its origin in pixels from the
// top-left; replaces earlier art of that name. Returns the id.
int sprite_add(std::string_view name, std::vector<Image> frames, int ox, int oy);
bool sprite_has_art(int id);

// Frames checked and indexed for drawing, held read-only: the store and whoever made
// them may share one (the built-in art keeps its own to put back over an override).
struct SpriteArt;
using SpriteArtPtr = std::shared_ptr<const SpriteArt>;
// Checks and indexes frames (all of one size) without touching the store, so painters
// may call it on any thread. Null, with the reason in why, when they cannot be stored.
SpriteArtPtr sprite_art_make(std::vector<Image> frames, const char** why = nullptr);
const std::vector<Image>& sprite_art_frames(const SpriteArt& art);
// Stores made art under name like sprite_add (null art is refused the same way).
int sprite_add_art(std::string_view name, SpriteArtPtr art, int ox, int oy);

int sprite_width(int id);                     // 0 for a sprite without art
int sprite_height(int id);
int sprite_frames(int id);
int sprite_origin_x(int id);
int sprite_origin_y(int id);
const std::string& sprite_name(int id);
const Image* sprite_frame(int id, int frame); // frame taken modulo the count; null without art
int sprite_count();                           // ids run 0 .. sprite_count() - 1
void sprite_reset();                          // forgets every sprite and any pending painter (tests)
// Defers painting: the store runs paint once, just before the first call that needs art
// (anything but sprite_get, sprite_count, sprite_name), so a run that never draws never
// pays for it. Ids handed out before then keep their names. nullptr: none pending.
using SpritePainter = void (*)();
void sprite_paint_when_needed(SpritePainter paint);

// Replaces built-in art by <dir>/<name>.png where such a file exists: a horizontal strip
// of frames of equal width (the built-in frame count when the width divides by it, else
// square frames of the PNG's height). Returns how many sprites were replaced.
int sprite_load_overrides(const std::string& dir);

bool image_load_png(const std::string& path, Image& out);
bool image_save_png(const std::string& path, const Image& img);
// Like image_save_png, but false without touching anything when path exists already.
bool image_save_png_new(const std::string& path, const Image& img);

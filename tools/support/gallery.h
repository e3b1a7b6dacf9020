// The gallery: every screen in each of its states and the race moments worth looking at,
// walked in-process, written as PNGs with a contact sheet, and checked for text that
// leaves the frame, text over text, and HUD strings that do not stand out.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/font.h"
#include "platform/gfx.h"

// One picture of the walk: the finished frame and every line of text drawn into it.
struct GalleryShot {
    std::string name;            // "en_title", "de_race_snow" ...
    Image frame;
    std::vector<TextBox> texts;
    bool measure = false;        // a race frame over snow, kerbs or signs: HUD contrast counts
};

// Runs a started game through the whole walk in language lang_index (0..2, switched the way the
// options screen does), handing each shot to take as it is made.
void gallery_walk(int lang_index, const std::function<void(GalleryShot&)>& take);

// Text boxes that leave the frame or overlap another text box, one line each.
std::vector<std::string> gallery_layout_faults(const GalleryShot& s);
// Contrast of a text box against the pixels just around its glyphs: (L1 + 0.05) / (L2 + 0.05)
// of their mean relative luminances, the glyphs redrawn alone to find which pixels they are.
double gallery_text_contrast(const Image& frame, const TextBox& b);
constexpr double gallery_min_contrast = 3.0;
// The HUD strings of a measured shot whose contrast falls under gallery_min_contrast.
std::vector<std::string> gallery_contrast_faults(const GalleryShot& s);

// The shots at half size in a grid, each with its name under it.
Image gallery_contact_sheet(const std::vector<GalleryShot>& shots);

// dashvane_sim --gallery DIR: the walk in every language into DIR, a contact sheet per
// language, the faults printed; 1 when a check found one or a file could not be written.
int gallery_run(const std::string& dir);

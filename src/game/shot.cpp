/*
 * Saves the finished frame as an enlarged PNG and shows a short note about the outcome. A request
 * only sets a flag in the step; the next draw takes the picture, records the result and the time,
 * and the note is drawn from those two until it expires. The frame loop must take the shot before
 * drawing the note.
 */
#include "game/shot.h"

#include <algorithm>
#include <cstdio>

#include "core/font.h"
#include "platform/files.h"
#include "platform/sprites.h"
#include "platform/window.h"
#include "present/devlog.h"
#include "present/lang.h"

namespace {

constexpr double note_ms = 2000;
constexpr float note_top = 36;  // logical pixels
bool g_requested = false;
// Start time of the note in sys_ms terms; negative means there is none.
double g_note_from = -1;
bool g_note_ok = false;

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The whole factor the window shows the frame at (the fullscreen letterbox included).
int window_factor() {
    int w = 0, h = 0;
    window_drawable_size(w, h);
    // A 1920x1080 drawable and a 320x224 frame give min(6, 4) = 4. A size of zero still gives 1.
    return std::clamp(std::min(w / frame_w, h / frame_h), 1, 8);
}

}  // namespace

std::string shot_save(const Image& frame, int scale, const std::string& dir, const LocalTime& t) {
    scale = std::clamp(scale, 1, 8);
    if (frame.w <= 0 || frame.h <= 0 || !dir_make(dir)) return "";
    Image big;
    big.resize(frame.w * scale, frame.h * scale);
    // Integer division repeats each source pixel: at scale 3, columns 0 to 2 all read column 0.
    // The OR fills the pixel's top byte.
    for (int y = 0; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x) big.at(x, y) = frame.at(x / scale, y / scale) | 0xFF000000u;
    const std::string stem = path_join(dir, "dashvane_" + std::to_string(t.year) + two(t.month) + two(t.day) + "-" +
                                                two(t.hour) + two(t.minute) + two(t.second));
    // Tries the plain name, then -2 up to -999. A name taken between the check and the write moves
    // on to the next number.
    for (int n = 1; n < 1000; ++n) {
        const std::string path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        if (file_exists(path)) continue;
        if (image_save_png_new(path, big)) return path;
        if (!file_exists(path)) return "";  // not a lost race for the name: the write failed
    }
    return "";
}

void shot_request() { g_requested = true; }

void shot_take_if_requested() {
    if (!g_requested) return;
    // Cleared before the save, so a failed shot is not retried on each frame.
    g_requested = false;
    const std::string path = shot_save(gfx_frame(), window_factor(), save_dir() + "screenshots", sys_local_time());
    g_note_ok = !path.empty();
    g_note_from = sys_ms();
    dev_log(g_note_ok ? "Bildschirmfoto: " + path : "Bildschirmfoto konnte nicht geschrieben werden");
    if (!g_note_ok) std::fprintf(stderr, "dashvane: the screenshot could not be written\n");
}

void shot_note_draw() {
    if (g_note_from < 0) return;
    const double age = sys_ms() - g_note_from;
    if (age < 0 || age >= note_ms) return;
    const std::string& text = L(g_note_ok ? "shot_saved" : "shot_failed");
    // The conditional yields a temporary string, which this reference keeps alive until the
    // function ends.
    const std::string& where = g_note_ok ? L("shot_where") : std::string();
    const float w = std::max(px_width(text, 1), px_width(where, 1)) + 12;
    const float h = where.empty() ? 14 : 24;
    // Under the race's top row of read-outs, so the clock stays in sight.
    const float x = (frame_w - w) / 2, y = note_top;
    gfx_rect(x, y, x + w, y + h, g_note_ok ? 0x183C20 : 0x7A1010);
    gfx_rect(x, y, x + w, y + h, 0xFFFFFF, true);
    draw_px(frame_w / 2.0f, y + 4, text, 1, 0xFFFFFF, TextAlign::centre);
    if (!where.empty()) draw_px(frame_w / 2.0f, y + 14, where, 1, 0xB4E6BE, TextAlign::centre);
}

void shot_reset() {
    g_requested = false;
    g_note_from = -1;
}

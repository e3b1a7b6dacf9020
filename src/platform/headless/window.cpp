// The headless window: a virtual drawable of the asked size that shows nothing; the
// screen layer follows its size as a real window's does.
#include <string>
#include "platform/gfx.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace {
int virt_w = 960, virt_h = 672;
int usable_w = 3840, usable_h = 2160;  // room enough for every window scale
bool fullscreen = false;
bool visible = true, focused = true;  // moved by the script's window lines
std::string caption_text;
PresentPath present_setting = PresentPath::measure;

void sync_layer_size() {
    int w = 0, h = 0;
    gfx_screen_size(w, h);
    if (virt_w != w || virt_h != h) gfx_screen_resize(virt_w, virt_h);
}
}  // namespace

bool window_open(std::string_view caption, int w, int h) {
    caption_text = std::string(caption);
    virt_w = w;
    virt_h = h;
    sync_layer_size();
    return true;
}

void window_close() {}
void window_set_caption(std::string_view caption) { caption_text = std::string(caption); }
const std::string& window_caption() { return caption_text; }

void window_set_size(int w, int h) {
    virt_w = w;
    virt_h = h;
    sync_layer_size();
}

void window_center() {}
void window_set_fullscreen(bool on) { fullscreen = on; }
bool window_fullscreen() { return fullscreen; }

void window_drawable_size(int& w, int& h) {
    w = virt_w;
    h = virt_h;
}

float window_point_scale() { return 1; }
bool window_visible() { return visible; }
bool window_focused() { return focused; }

void headless_window_event(HeadlessWindow e) {
    switch (e) {
    case HeadlessWindow::blur: focused = false; break;
    case HeadlessWindow::focus: focused = true; break;
    case HeadlessWindow::minimise: visible = false; break;
    case HeadlessWindow::restore: visible = true; break;
    }
}

void headless_window_reset() {
    visible = true;
    focused = true;
    headless_usable_size(0, 0);
}

void window_usable_size(int& w, int& h) {
    w = usable_w;
    h = usable_h;
}

void headless_usable_size(int w, int h) {
    usable_w = w > 0 ? w : 3840;
    usable_h = h > 0 ? h : 2160;
}

void window_use_screen_layer(bool) {}
void window_screen_layer_changed() {}
void window_present() {}

// Nothing is presented, so nothing is measured: a forced path is reported as in use.
void window_set_present_path(PresentPath p) { present_setting = p; }
PresentReport window_present_report() {
    PresentReport r;
    r.in_use = present_setting == PresentPath::surface ? PresentPath::surface : PresentPath::renderer;
    return r;
}

// The canvas as the game window: the frame enlarged by a whole factor and letterboxed in
// the page, the screen layer above it; fullscreen, focus and visibility from the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/web/parts.h"
#include "platform/window.h"

namespace {
bool opened = false;
bool fullscreen = false;
bool visible = true;
bool focused = true;
// A hidden tab gets no animation frames, so no step would see it away: a spell away is
// kept until the next step's pump and reported to that step (away_shown), which lets a
// race pause itself even when the page is back before any step ran.
bool away_unseen = false;
bool away_shown = false;
bool layer_used = false;
bool layer_dirty = true;
int canvas_w = 0, canvas_h = 0;
std::string caption_text;
PresentReport report;
std::vector<uint8_t> frame_rgba;  // the frame in the canvas's byte order
std::vector<uint8_t> layer_rgba;

// The game's pixels are 0xAARRGGBB words; the canvas takes R, G, B, A bytes.
void to_rgba(const Image& img, std::vector<uint8_t>& out, bool opaque) {
    out.resize(size_t(img.w) * size_t(img.h) * 4);
    uint8_t* o = out.data();
    for (uint32_t c : img.px) {
        o[0] = uint8_t(c >> 16);
        o[1] = uint8_t(c >> 8);
        o[2] = uint8_t(c);
        o[3] = opaque ? 255 : uint8_t(c >> 24);
        o += 4;
    }
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    visible = !e->hidden;
    if (!visible) away_unseen = true;
    return EM_FALSE;
}

EM_BOOL on_focus(int type, const EmscriptenFocusEvent*, void*) {
    focused = type == EMSCRIPTEN_EVENT_FOCUS;
    if (!focused) away_unseen = true;
    return EM_FALSE;
}

EM_BOOL on_fullscreen(int, const EmscriptenFullscreenChangeEvent* e, void*) {
    fullscreen = e->isFullscreen;
    return EM_FALSE;
}
}  // namespace

// The canvas's backing store follows its size on the page in device pixels, so the
// enlargement is exact on a high-density display too.
EM_JS(void, web_canvas_fit, (int* w, int* h), {
    var c = Module.canvas;
    var dpr = window.devicePixelRatio || 1;
    var cw = Math.max(1, Math.round(c.clientWidth * dpr)), ch = Math.max(1, Math.round(c.clientHeight * dpr));
    if (c.width != cw || c.height != ch) { c.width = cw; c.height = ch; }
    HEAP32[w >> 2] = cw;
    HEAP32[h >> 2] = ch;
});

EM_JS(void, web_canvas_show, (const uint8_t* frame, int fw, int fh, int x, int y, int w, int h,
                              const uint8_t* layer, int lw, int lh, int layer_new), {
    var c = Module.canvas;
    var s = Module.webShow;
    if (!s) {
        s = Module.webShow = {};
        s.ctx = c.getContext("2d", { alpha: false });
        s.frame = document.createElement("canvas");
        s.layer = document.createElement("canvas");
    }
    if (s.frame.width != fw || s.frame.height != fh) {
        s.frame.width = fw;
        s.frame.height = fh;
        s.frameCtx = s.frame.getContext("2d");
        s.frameImg = s.frameCtx.createImageData(fw, fh);
    }
    s.frameImg.data.set(HEAPU8.subarray(frame, frame + fw * fh * 4));
    s.frameCtx.putImageData(s.frameImg, 0, 0);
    var ctx = s.ctx;
    ctx.imageSmoothingEnabled = false;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, c.width, c.height);
    ctx.drawImage(s.frame, x, y, w, h);
    if (layer) {
        if (s.layer.width != lw || s.layer.height != lh) {
            s.layer.width = lw;
            s.layer.height = lh;
            s.layerCtx = s.layer.getContext("2d");
            layer_new = 1;
        }
        if (layer_new) {
            var img = s.layerCtx.createImageData(lw, lh);
            img.data.set(HEAPU8.subarray(layer, layer + lw * lh * 4));
            s.layerCtx.putImageData(img, 0, 0);
        }
        ctx.drawImage(s.layer, 0, 0);
    }
    if (Module.onFrameShown) Module.onFrameShown();
});

EM_JS(void, web_title_set, (const char* text), { document.title = UTF8ToString(text); });

EM_JS(void, web_cursor_js, (int hand), { Module.canvas.style.cursor = hand ? "pointer" : "default"; });

void web_cursor_show(bool hand) { web_cursor_js(hand ? 1 : 0); }

// The screen's room less the system's bars, in device pixels.
EM_JS(void, web_usable_size, (int* w, int* h), {
    HEAP32[w >> 2] = Math.round((screen.availWidth || screen.width) * (window.devicePixelRatio || 1));
    HEAP32[h >> 2] = Math.round((screen.availHeight || screen.height) * (window.devicePixelRatio || 1));
});

float web_css_to_pixels() { return float(emscripten_get_device_pixel_ratio()); }

void web_window_handlers_install() {
    emscripten_set_visibilitychange_callback(nullptr, true, on_visibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, on_focus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, on_focus);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, on_fullscreen);
}

bool window_open(std::string_view caption, int, int) {
    caption_text = std::string(caption);
    opened = true;
    report = PresentReport{};
    web_canvas_fit(&canvas_w, &canvas_h);
    gfx_screen_resize(canvas_w, canvas_h);
    return true;
}

void window_close() { opened = false; }

void window_set_caption(std::string_view caption) {
    caption_text = std::string(caption);
    web_title_set(caption_text.c_str());
}
const std::string& window_caption() { return caption_text; }

// The page decides the canvas's size; a window size of the settings has nothing to change.
void window_set_size(int, int) {}
void window_center() {}

// Browsers let a page go fullscreen only while it handles a key or a click: asked for
// from a game step (the video menu), the request waits for the next one (the release of
// the key that chose it). F4 asks from its own key handler.
void window_set_fullscreen(bool on) {
    if (on == fullscreen) return;
    if (on) {
        EmscriptenFullscreenStrategy s{};
        s.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_DEFAULT;
        s.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
        s.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_NEAREST;
        emscripten_request_fullscreen_strategy("#stage", true, &s);
    } else {
        emscripten_exit_fullscreen();
    }
}

bool window_fullscreen() { return fullscreen; }

void window_drawable_size(int& w, int& h) {
    w = canvas_w > 0 ? canvas_w : frame_w * 3;
    h = canvas_h > 0 ? canvas_h : frame_h * 3;
}

float window_point_scale() { return web_css_to_pixels(); }
bool window_visible() { return visible && !away_shown; }
bool window_focused() { return focused && !away_shown; }

void web_window_pump() {
    away_shown = away_unseen;
    away_unseen = false;
}
void window_usable_size(int& w, int& h) { web_usable_size(&w, &h); }
void window_use_screen_layer(bool on) { layer_used = on; }
void window_screen_layer_changed() { layer_dirty = true; }

// One way to the screen here: the canvas's own drawing of the frame.
void window_set_present_path(PresentPath) {}
PresentReport window_present_report() { return report; }

void window_present() {
    if (!opened || !visible) return;
    web_canvas_fit(&canvas_w, &canvas_h);
    int lw = 0, lh = 0;
    gfx_screen_size(lw, lh);
    if (lw != canvas_w || lh != canvas_h) {
        gfx_screen_resize(canvas_w, canvas_h);
        gfx_screen_size(lw, lh);
        layer_dirty = true;
    }
    const FrameFit fit = window_fit(canvas_w, canvas_h);
    const Image& f = gfx_frame();
    to_rgba(f, frame_rgba, true);
    const uint8_t* layer = nullptr;
    const bool fresh = layer_dirty;
    if (layer_used) {
        if (layer_dirty) to_rgba(gfx_screen(), layer_rgba, false);
        layer_dirty = false;
        layer = layer_rgba.data();
    }
    web_canvas_show(frame_rgba.data(), f.w, f.h, fit.x, fit.y, fit.w, fit.h, layer, lw, lh, fresh ? 1 : 0);
    // A page's age counts from its navigation, which is what a player waits through.
    if (report.first_picture_ms < 0) report.first_picture_ms = emscripten_get_now();
}

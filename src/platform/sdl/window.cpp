// The SDL window: frame scaled by a whole factor and letterboxed, screen layer on top.
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <ctime>
#include <unistd.h>
#include "platform/gfx.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "platform/sdl/sdl_internal.h"

namespace {
SDL_Window* win = nullptr;
SDL_Renderer* ren = nullptr;
SDL_Texture* frame_tex = nullptr;
SDL_Texture* layer_tex = nullptr;
int layer_w = 0, layer_h = 0;
Uint32 tex_format = SDL_PIXELFORMAT_ARGB8888;
bool fullscreen = false;
bool visible = true;
bool focused = true;
bool layer_used = false;
bool layer_dirty = true;  // the layer's pixels changed since they were last uploaded
int want_w = 960, want_h = 672;  // the size asked for before the window exists
std::string caption_text;

// Choosing the presentation path. Rounds of measuring wait until the drawable size has
// held for a while, so a fullscreen switch or a drag of the window edge is measured once,
// at the size it ends at.
constexpr int size_settle_frames = 30;
PresentPath path_setting = PresentPath::measure;
PresentProbe probe;
int measured_w = 0, measured_h = 0;  // the size the last round ran at, 0 before any
int seen_w = 0, seen_h = 0, seen_frames = 0;
PresentReport report;
int rounds_total = 0;  // across windows of this process, so a reader can tell a new round

// Every thread's CPU time: a software OpenGL rasterises on worker threads of its own, and
// what they spend in a present is what the renderer path costs.
double cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}



// Frame pixels are 0xAARRGGBB; the texture may be in another 32-bit order.
void upload_frame(void* pixels, int pitch) {
    const Image& f = gfx_frame();
    if (tex_format == SDL_PIXELFORMAT_ARGB8888 || tex_format == SDL_PIXELFORMAT_RGB888) {
        for (int y = 0; y < f.h; ++y)
            std::memcpy(static_cast<char*>(pixels) + y * pitch, &f.px[size_t(y) * f.w], size_t(f.w) * 4);
        return;
    }
    SDL_ConvertPixels(f.w, f.h, SDL_PIXELFORMAT_ARGB8888, f.px.data(), f.w * 4, tex_format, pixels, pitch);
}

// Whether the machine has a graphics device an OpenGL driver could use. Without one the
// only OpenGL is a software rasteriser: loading it costs tens of megabytes (LLVM) and it
// presents no faster than our own copy, so the renderer path is then SDL's software one.
bool gpu_present() {
    static const bool has = [] {
        if (const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE"); sw && *sw && std::strcmp(sw, "0") != 0)
            return false;
        for (int i = 128; i < 136; ++i)
            if (access(("/dev/dri/renderD" + std::to_string(i)).c_str(), R_OK | W_OK) == 0) return true;
        return access("/dev/nvidia0", R_OK | W_OK) == 0;
    }();
    return has;
}

// An accelerated renderer whose OpenGL turns out to be a software rasteriser (a virtual
// X server on a machine with a GPU) is given up for SDL's software renderer.
bool gl_is_software = false;

bool renderer_is_software_gl(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const std::string n(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

// SDL's renderer with the streaming texture of the frame; false where it cannot be had.
bool renderer_up() {
    if (ren) return true;
    // Presenting is paced by our own timer, so vsync stays off: on a 120 or 144 Hz
    // monitor it would not change the game speed, but it could add a frame of waiting.
    const bool accelerated = gpu_present() && !gl_is_software;
    ren = SDL_CreateRenderer(win, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (ren && accelerated && renderer_is_software_gl(ren)) {
        SDL_DestroyRenderer(ren);
        gl_is_software = true;
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!ren) return false;
    Uint32 wf = SDL_GetWindowPixelFormat(win);
    // Stream in the window's own 32-bit format so presenting needs no conversion.
    tex_format = SDL_BYTESPERPIXEL(wf) == 4 ? wf : Uint32(SDL_PIXELFORMAT_ARGB8888);
    frame_tex = SDL_CreateTexture(ren, tex_format, SDL_TEXTUREACCESS_STREAMING, frame_w, frame_h);
    if (!frame_tex) {
        tex_format = SDL_PIXELFORMAT_ARGB8888;
        frame_tex = SDL_CreateTexture(ren, tex_format, SDL_TEXTUREACCESS_STREAMING, frame_w, frame_h);
    }
    if (!frame_tex) {
        SDL_DestroyRenderer(ren);
        ren = nullptr;
        return false;
    }
    return true;
}

void renderer_down() {
    if (layer_tex) SDL_DestroyTexture(layer_tex);
    if (frame_tex) SDL_DestroyTexture(frame_tex);
    if (ren) SDL_DestroyRenderer(ren);
    layer_tex = frame_tex = nullptr;
    layer_w = layer_h = 0;
    ren = nullptr;
}

// Puts presenting on p; false when p cannot be had (the renderer could not be made).
bool use_path(PresentPath p) {
    if (p == PresentPath::surface) {
        renderer_down();
        report.in_use = PresentPath::surface;
        return true;
    }
    bool ok = renderer_up();
    report.in_use = ok ? PresentPath::renderer : PresentPath::surface;
    return ok;
}

// Moves the window onto the path the running round asks for; a path that cannot be had
// counts as failed, which hands the turn to the other.
void follow_probe() {
    for (int guard = 0; guard < 3 && probe.running(); ++guard) {
        if (use_path(probe.path())) return;
        probe.sample(-1);
    }
    if (!probe.running()) use_path(probe.chosen());
}

// What the window surface already holds, so a frame redraws only what changes: the
// black borders are painted when the surface or the picture's place in it changes.
SDL_Surface* cleared_for = nullptr;
Image shown;              // the frame the window surface holds
bool shown_valid = false;
int cleared_w = 0, cleared_h = 0;
FrameFit cleared_fit{};

// The rows of the screen layer that have pixels, each with the columns it spans, found
// again only when the layer changes (the touch controls are redrawn rarely).
struct LayerSpan {
    int y, x0, x1;
};
std::vector<LayerSpan> layer_spans;
bool spans_stale = true;

void find_layer_spans() {
    const Image& l = gfx_screen();
    layer_spans.clear();
    for (int y = 0; y < l.h; ++y) {
        const uint32_t* row = &l.px[size_t(y) * size_t(l.w)];
        int x0 = 0, x1 = l.w;
        while (x0 < l.w && (row[x0] >> 24) == 0) ++x0;
        if (x0 == l.w) continue;
        while ((row[x1 - 1] >> 24) == 0) --x1;
        layer_spans.push_back({y, x0, x1});
    }
    spans_stale = false;
}

void sync_layer_size() {
    int w = 0, h = 0;
    window_drawable_size(w, h);
    int lw = 0, lh = 0;
    gfx_screen_size(lw, lh);
    if (w == lw && h == lh) return;
    gfx_screen_resize(w, h);
    spans_stale = true;
    cleared_for = nullptr;
}

bool same_fit(const FrameFit& a, const FrameFit& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.scale == b.scale;
}

// Our own whole-factor enlargement into the window surface: one source row is expanded
// once and copied to the further rows of its block.
bool blit_scaled(SDL_Surface* s, const FrameFit& fit) {
    const Image& f = gfx_frame();
    if (s->format->BytesPerPixel != 4) return false;
    const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
    if (s != cleared_for || s->w != cleared_w || s->h != cleared_h || !same_fit(fit, cleared_fit)) {
        shown_valid = false;
        SDL_FillRect(s, nullptr, black);
        cleared_for = s;
        cleared_w = s->w;
        cleared_h = s->h;
        cleared_fit = fit;
    }
    const bool same = s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888;
    SDL_LockSurface(s);
    auto surface_row = [s](int y) { return reinterpret_cast<uint32_t*>(static_cast<char*>(s->pixels) + y * s->pitch); };
    const int k = fit.scale;
    if (same) {
        // Rows the window already shows stay: in a menu nearly all, in a race the still
        // parts. Not under the screen layer, which is blended into the window's rows.
        const bool keep = shown_valid && !layer_used;
        if (!window_copy_frame(surface_row(0), s->w, s->h, s->pitch / 4, f, fit, keep ? &shown : nullptr)) {
            SDL_UnlockSurface(s);
            shown_valid = false;
            return false;
        }
        shown_valid = !layer_used;
        if (shown_valid) shown = f;
    } else {
        for (int y = 0; y < f.h; ++y) {
            const int dy = fit.y + y * k;
            if (dy < 0 || dy + k > s->h) continue;
            uint32_t* row = surface_row(dy) + fit.x;
            const uint32_t* src = &f.px[size_t(y) * size_t(f.w)];
            for (int x = 0; x < f.w; ++x) {
                const uint32_t c = SDL_MapRGB(s->format, Uint8(src[x] >> 16), Uint8(src[x] >> 8), Uint8(src[x]));
                for (int i = 0; i < k; ++i) row[x * k + i] = c;
            }
            for (int i = 1; i < k; ++i) std::memcpy(surface_row(dy + i) + fit.x, row, size_t(f.w) * size_t(k) * 4);
        }
    }
    if (layer_used) {
        // The screen layer composited over the scaled frame with its alpha, only where it
        // has pixels. Over the borders, which are not redrawn each frame, the black goes
        // back first so the blend does not pile up.
        if (spans_stale) find_layer_spans();
        const Image& l = gfx_screen();
        const int fx0 = fit.x, fx1 = fit.x + f.w * k, fy0 = fit.y, fy1 = fit.y + f.h * k;
        for (const LayerSpan& sp : layer_spans) {
            if (sp.y >= s->h) break;
            uint32_t* row = surface_row(sp.y);
            const int x1 = std::min(sp.x1, s->w);
            if (sp.y < fy0 || sp.y >= fy1) {
                std::fill(row + sp.x0, row + std::max(sp.x0, x1), black);
            } else {
                if (sp.x0 < fx0) std::fill(row + sp.x0, row + std::min(fx0, x1), black);
                if (x1 > fx1) std::fill(row + std::max(fx1, sp.x0), row + x1, black);
            }
            const uint32_t* lrow = &l.px[size_t(sp.y) * size_t(l.w)];
            for (int x = sp.x0; x < x1; ++x) {
                const uint32_t c = lrow[x];
                const uint32_t a = c >> 24;
                if (!a) continue;
                const uint32_t d = row[x];
                auto mix = [a](uint32_t sc, uint32_t dc) { return (sc * a + dc * (255 - a)) / 255; };
                row[x] = mix((c >> 16) & 255, (d >> 16) & 255) << 16 | mix((c >> 8) & 255, (d >> 8) & 255) << 8 |
                         mix(c & 255, d & 255);
            }
        }
    }
    SDL_UnlockSurface(s);
    return true;
}
}  // namespace

bool window_open(std::string_view caption, int w, int h) {
    caption_text = std::string(caption);
    // Without this the window surface would itself be backed by an OpenGL texture where
    // SDL finds one, and the surface path would cost what the renderer does.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // With a GPU the window is made for OpenGL from the start: an OpenGL renderer made
    // later for a plain window would have SDL destroy and create the window again.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (gpu_present() && path_setting != PresentPath::surface) flags |= SDL_WINDOW_OPENGL;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;  // asked for before the window opened
    win = SDL_CreateWindow(caption_text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) {
        std::fprintf(stderr, "dashvane: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    // Never smaller than one whole frame: below it only a crop of the picture would show.
    SDL_SetWindowMinimumSize(win, frame_w, frame_h);
    probe = PresentProbe{};
    measured_w = measured_h = seen_w = seen_h = seen_frames = 0;
    report = PresentReport{};
    // The first pictures go through our own copy, the cheapest to start; the renderer is
    // made when a round measures it or the setting asks for it.
    if (path_setting == PresentPath::renderer) renderer_up();
    report.in_use = ren ? PresentPath::renderer : PresentPath::surface;
    sync_layer_size();
    return true;
}

void window_close() {
    renderer_down();
    if (win) SDL_DestroyWindow(win);
    win = nullptr;
}

void window_set_caption(std::string_view caption) {
    caption_text = std::string(caption);
    if (win) SDL_SetWindowTitle(win, caption_text.c_str());
}
const std::string& window_caption() { return caption_text; }

void window_set_size(int w, int h) {
    if (!win) { want_w = w; want_h = h; sync_layer_size(); return; }
    if (fullscreen) window_set_fullscreen(false);
    SDL_SetWindowSize(win, w, h);
    window_center();
    sync_layer_size();
}

void window_center() {
    if (win) SDL_SetWindowPosition(win, SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(win)),
                                   SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(win)));
}

void window_set_fullscreen(bool on) {
    fullscreen = on;
    if (win) SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sync_layer_size();
}

bool window_fullscreen() { return fullscreen; }

void window_drawable_size(int& w, int& h) {
    if (!win) { w = want_w; h = want_h; return; }
    if (ren) SDL_GetRendererOutputSize(ren, &w, &h);
    else SDL_GetWindowSizeInPixels(win, &w, &h);
}

float window_point_scale() {
    if (!win) return 1;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    window_drawable_size(pw, ph);
    SDL_GetWindowSize(win, &ww, &wh);
    return ww > 0 ? float(pw) / float(ww) : 1.0f;
}

bool window_visible() { return visible; }
bool window_focused() { return focused; }

void window_usable_size(int& w, int& h) {
    const int display = win ? std::max(0, SDL_GetWindowDisplayIndex(win)) : 0;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) {
        w = 1920;
        h = 1080;
        return;
    }
    // The frame around a window: what the window manager says, or a usual title bar.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!win || fullscreen || SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right) != 0 || top == 0) {
        top = 32;
        left = right = bottom = 0;
    }
    w = r.w - left - right;
    h = r.h - top - bottom;
}

void window_use_screen_layer(bool on) {
    if (on != layer_used) cleared_for = nullptr;
    layer_used = on;
}
void window_screen_layer_changed() {
    layer_dirty = true;
    spans_stale = true;
    cleared_for = nullptr;  // what the old layer left on the borders goes
}

void window_sdl_event(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED: case SDL_WINDOWEVENT_HIDDEN: visible = false; break;
    case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_EXPOSED: visible = true; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: case SDL_WINDOWEVENT_RESIZED: sync_layer_size(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
    default: break;
    }
}

namespace {

bool present_renderer(const FrameFit& fit) {
    // The window surface, should it be used again, holds nothing we can count on.
    cleared_for = nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_tex, nullptr, &pixels, &pitch) != 0) return false;
    upload_frame(pixels, pitch);
    SDL_UnlockTexture(frame_tex);
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
    SDL_RenderCopy(ren, frame_tex, nullptr, &dst);
    if (layer_used) {
        const Image& l = gfx_screen();
        if (!layer_tex || layer_w != l.w || layer_h != l.h) {
            if (layer_tex) SDL_DestroyTexture(layer_tex);
            layer_tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, l.w, l.h);
            if (layer_tex) SDL_SetTextureBlendMode(layer_tex, SDL_BLENDMODE_BLEND);
            layer_w = l.w;
            layer_h = l.h;
            layer_dirty = true;
        }
        if (layer_tex) {
            if (layer_dirty) SDL_UpdateTexture(layer_tex, nullptr, l.px.data(), l.w * 4);
            layer_dirty = false;
            SDL_RenderCopy(ren, layer_tex, nullptr, nullptr);
        }
    }
    SDL_RenderPresent(ren);
    return true;
}

bool present_surface(const FrameFit& fit) {
    SDL_Surface* s = SDL_GetWindowSurface(win);
    if (!s || !blit_scaled(s, fit)) return false;
    return SDL_UpdateWindowSurface(win) == 0;
}

// Starts a round of measuring once the drawable size has settled at one not measured yet,
// and drops a round whose size changed under it.
void schedule_rounds(int dw, int dh) {
    if (path_setting != PresentPath::measure) return;
    if (dw != seen_w || dh != seen_h) {
        seen_w = dw;
        seen_h = dh;
        seen_frames = 0;
        if (probe.running()) {
            probe.cancel();
            measured_w = measured_h = 0;
        }
        return;
    }
    if (++seen_frames < size_settle_frames || probe.running()) return;
    if (dw == measured_w && dh == measured_h) return;
    measured_w = dw;
    measured_h = dh;
    probe.start(ren ? PresentPath::renderer : PresentPath::surface);
    follow_probe();
}

}  // namespace

void window_set_present_path(PresentPath p) {
    if (p == path_setting) return;
    path_setting = p;
    if (p == PresentPath::measure) {
        measured_w = measured_h = 0;  // measure again at the size the window has
        seen_frames = 0;
        return;
    }
    probe.cancel();
    if (win && !use_path(p)) use_path(PresentPath::surface);
}

PresentReport window_present_report() {
    PresentReport r = report;
    r.rounds = rounds_total;
    return r;
}

void window_present() {
    if (!win || !visible) return;
    sync_layer_size();
    int dw = 0, dh = 0;
    window_drawable_size(dw, dh);
    schedule_rounds(dw, dh);
    const FrameFit fit = window_fit(dw, dh);
    // The CPU clock is a system call: read only while a round needs it.
    const bool timed = probe.running();
    const double t0 = timed ? cpu_us() : 0;
    const bool ok = ren ? present_renderer(fit) : present_surface(fit);
    const double spent = timed ? cpu_us() - t0 : 0;
    if (ok && report.first_picture_ms < 0) report.first_picture_ms = sys_process_age_ms();
    if (!ok && !probe.running() && !ren && path_setting != PresentPath::surface) {
        // No surface to draw into: the renderer is the only way left to show anything.
        use_path(PresentPath::renderer);
        return;
    }
    if (!probe.running()) return;
    const PresentPath was = probe.path();
    probe.sample(ok ? spent : -1);
    if (!probe.running()) {
        ++rounds_total;
        report.renderer_us = probe.cost_us(PresentPath::renderer);
        report.surface_us = probe.cost_us(PresentPath::surface);
        report.w = dw;
        report.h = dh;
        use_path(probe.chosen());
    } else if (probe.path() != was) {
        follow_probe();
    }
}

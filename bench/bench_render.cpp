// Road renderer speed: frames along the busiest stages of the catalogue (the most scenery
// and landmarks, 34 cars) drawn by road_render and, in the same run, the same frames' draw
// calls replayed through SDL2's software renderer, each call by SDL's fastest means.
// `bench_render --png=DIR` also writes a set of frames (themes, water sides, the tunnel, a
// crest, the goal apron) as PNG for looking at.
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "art/art.h"
#include "core/font.h"
#include "core/game.h"
#include "net/net.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "platform/sprites.h"
#include "present/video.h"
#include "road/render.h"
#include "road/road.h"
#include "theme/theme.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "traffic/chase.h"

// ---- allocation counter: the renderer must allocate nothing per frame -----------------

namespace {
bool g_count_allocs = false;
long g_allocs = 0;
}  // namespace

// Not inlined, so the compiler does not pair malloc and free across the call sites.
[[gnu::noinline]] void* operator new(std::size_t n) {
    if (g_count_allocs) ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// ---- the frames ------------------------------------------------------------------------

struct Stage {
    std::string name;
    std::vector<Segment> segs;
    Theme theme;
    int goal = 0;
};
struct View {
    int stage = 0;
    double pos = 0;  // camera distance, world units
    double x = 0;    // camera lateral position, half-widths
};

// Frames as the game draws them: at spots spread along each of the busiest stages, short
// runs of consecutive frames with the camera moving 200 units (one segment) per frame, flat
// out. DV_BENCH_JUMPS=1 makes every frame a jump to a new spot instead (nothing in the
// caches from the frame before), the worst case after a stage start.
constexpr int spots_per_stage = 24, frames_per_spot = 4;
constexpr int busiest_stages = 4;  // of the 60, by the number of sprites placed
constexpr int bench_cars = 34;     // the fullest traffic pool of any stage
constexpr double car_spacing = 1300;  // world units between cars: all 34 within the draw distance

std::vector<Stage> g_stages;
std::vector<View> g_views;
int g_loaded = -1;  // stage whose segments are in `segs`
std::vector<RenderCar> g_cars(bench_cars);
std::vector<int> g_car_segs;  // where the cars were put, to take them off again

void load_stage(int i) {
    if (g_loaded == i) return;
    if (g_loaded >= 0) std::swap(segs, g_stages[size_t(g_loaded)].segs);
    std::swap(segs, g_stages[size_t(i)].segs);
    g_loaded = i;
}

RenderRival g_rival;

// The cars spread over the lanes ahead, and the rival beside the player's car.
void place_traffic(const View& v) {
    for (int s : g_car_segs)
        if (s < int(segs.size())) segs[size_t(s)].cars.clear();
    g_car_segs.clear();
    const int car = sprite_get("spr_traffic_car"), truck = sprite_get("spr_traffic_truck");
    for (int i = 0; i < bench_cars; ++i) {
        RenderCar& c = g_cars[size_t(i)];
        c.active = true;
        c.z = v.pos + 2600 + i * car_spacing;
        c.off = (i % 3 - 1) * 2.0 / 3;
        c.spr = i % 4 == 3 ? truck : car;
        c.frm = 3;
        c.fade = 1;
        c.blink_dir = i % 5 == 1 ? 1 : 0;
        const int s = road_find_segment(c.z).index;
        segs[size_t(s)].cars.push_back(i);
        g_car_segs.push_back(s);
    }
    g_rival.active = true;
    g_rival.pos = v.pos;
    g_rival.x = 0.55;
    g_rival.spr = sprite_get("spr_car2");
    g_rival.frm = 3;
    g_rival.name = "RIVAL";
}

void setup_view(const View& v) {
    load_stage(v.stage);
    place_traffic(v);
    run.bg_far_off = v.pos * 0.01;
    run.bg_near_off = v.pos * 0.02;
}

void render_view(const View& v) {
    road_render(g_stages[size_t(v.stage)].theme, v.pos, v.x, g_cars, &g_rival);
}

bool g_world_ready = false;
std::vector<int> g_busiest;          // stages the views run along, busiest first
std::vector<long> g_sprites_placed;  // sprites each of them carries

void setup_world() {
    if (g_world_ready) return;
    g_world_ready = true;
    platform_init();
    run = RunState{};
    gfx_init();
    art_paint_all();
    font_init();
    road_init();
    road_render_init();
    track_init();
    net_init();
    std::vector<std::pair<long, int>> busy;  // (sprites placed, stage)
    for (int c = 0; c < cup_count(); ++c) {
        track_use_cup(c);
        for (int s = 0; s < stage_count; ++s) {
            StageInfo st = track_build(s);
            Stage stage;
            stage.name = cup_name(c) + " " + st.name;
            stage.theme = theme_set(st.theme, st.water, st.feature);
            stage.goal = goal_seg;
            long sprites = 0;
            for (const Segment& seg : segs) sprites += long(seg.sprites.size());
            stage.segs = std::move(segs);
            segs.clear();
            busy.push_back({sprites, int(g_stages.size())});
            g_stages.push_back(std::move(stage));
        }
    }
    std::sort(busy.rbegin(), busy.rend());
    const bool jumps = std::getenv("DV_BENCH_JUMPS") != nullptr;
    for (int b = 0; b < busiest_stages && b < int(busy.size()); ++b) {
        const int i = busy[size_t(b)].second;
        g_busiest.push_back(i);
        g_sprites_placed.push_back(busy[size_t(b)].first);
        const double end = (g_stages[size_t(i)].goal + 40) * road_seg_len;
        const int spots = jumps ? spots_per_stage * frames_per_spot : spots_per_stage;
        const int run_len = jumps ? 1 : frames_per_spot;
        for (int k = 0; k < spots; ++k)
            for (int f = 0; f < run_len; ++f)
                g_views.push_back({i, end * (k + 0.5) / spots + f * road_seg_len, std::sin(k * 1.7) * 0.6});
    }
}

// ---- recording the renderer's calls ------------------------------------------------------

enum class CallKind { quad, wall, band, rect, circle, scaled, sprite, text, rows };
struct Call {
    CallKind kind;
    Rgb c = 0;
    int spr = -1, frm = 0;
    double v[12] = {};
    char text[24] = {};
    bool shadow = false;
};
std::vector<Call> g_calls;

Call& rec(CallKind k, Rgb c = 0) {
    g_calls.push_back(Call{k, c});
    return g_calls.back();
}
void rec_quad(Rgb c, double x1, double y1, double w1, double x2, double y2, double w2) {
    Call& r = rec(CallKind::quad, c);
    double v[] = {x1 - w1, y1, x1 + w1, y1, x2 - w2, y2, x2 + w2, y2};
    std::copy(std::begin(v), std::end(v), r.v);
}
void rec_wall(Rgb c, double x1, double y1a, double y1b, double x2, double y2a, double y2b) {
    Call& r = rec(CallKind::wall, c);
    double v[] = {x1, y1a, x1, y1b, x2, y2a, x2, y2b};
    std::copy(std::begin(v), std::end(v), r.v);
}
void rec_band(Rgb c, double y1, double xa1, double xb1, double y2, double xa2, double xb2) {
    Call& r = rec(CallKind::band, c);
    double v[] = {xa1, y1, xb1, y1, xa2, y2, xb2, y2};
    std::copy(std::begin(v), std::end(v), r.v);
}
void rec_rect(Rgb c, double x1, double y1, double x2, double y2) {
    Call& r = rec(CallKind::rect, c);
    r.v[0] = x1, r.v[1] = y1, r.v[2] = x2, r.v[3] = y2;
}
void rec_circle(Rgb c, double x, double y, double rad) {
    Call& r = rec(CallKind::circle, c);
    r.v[0] = x, r.v[1] = y, r.v[2] = rad;
}
void rec_scaled(int spr, int frm, double scale, double x, double y, double ax, double ay,
                double clip_y, double alpha, double clip_top, double clip_left, double clip_right) {
    Call& r = rec(CallKind::scaled);
    r.spr = spr, r.frm = frm;
    double v[] = {scale, x, y, ax, ay, clip_y, alpha, clip_top, clip_left, clip_right};
    std::copy(std::begin(v), std::end(v), r.v);
}
void rec_sprite(int spr, int frm, double x, double y, double scale) {
    Call& r = rec(CallKind::sprite);
    r.spr = spr, r.frm = frm;
    r.v[0] = x, r.v[1] = y, r.v[2] = scale;
}
void rec_text(double x, double y, std::string_view s, Rgb c, bool shadow) {
    Call& r = rec(CallKind::text, c);
    r.v[0] = x, r.v[1] = y;
    std::snprintf(r.text, sizeof r.text, "%.*s", int(s.size()), s.data());
    r.shadow = shadow;
}
void rec_rows(int end) { rec(CallKind::rows).v[0] = end; }

const RenderSink recorder = {rec_quad, rec_wall, rec_band, rec_rect, rec_circle,
                             rec_scaled, rec_sprite, rec_text, rec_rows};

void record_view(const View& v) {
    g_calls.clear();
    road_render_set_sink(&recorder);
    render_view(v);
    road_render_set_sink(nullptr);
}

// The recorded calls through our own rasterizer (defined with the breakdown below).
void replay_direct();

// ---- replaying them through SDL2's software renderer ---------------------------------------

struct Sdl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* r = nullptr;
    std::map<std::pair<int, int>, SDL_Texture*> tex;  // (sprite, frame)
    std::map<uint32_t, int> glyph;                    // code point -> font frame
};
Sdl g_sdl;

bool setup_sdl() {
    if (g_sdl.r) return true;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // XRGB8888: the target has no alpha of its own, SDL's fastest blending case.
    g_sdl.surface = SDL_CreateRGBSurfaceWithFormat(0, frame_w, frame_h, 32, SDL_PIXELFORMAT_RGB888);
    if (!g_sdl.surface) return false;
    g_sdl.r = SDL_CreateSoftwareRenderer(g_sdl.surface);
    if (!g_sdl.r) return false;
    int idx = 0;
    for (size_t i = 0; i < font_map.size(); ++idx) {
        unsigned char c = uint8_t(font_map[i]);
        uint32_t cp = c;
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        if (len == 2) cp = ((c & 0x1F) << 6) | (uint8_t(font_map[i + 1]) & 0x3F);
        if (len == 3)
            cp = ((c & 0x0F) << 12) | ((uint8_t(font_map[i + 1]) & 0x3F) << 6) |
                 (uint8_t(font_map[i + 2]) & 0x3F);
        g_sdl.glyph[cp] = idx;
        i += len;
    }
    return true;
}

SDL_Texture* texture(int spr, int frm) {
    const int n = sprite_frames(spr);
    if (n <= 0) return nullptr;
    frm = ((frm % n) + n) % n;
    auto it = g_sdl.tex.find({spr, frm});
    if (it != g_sdl.tex.end()) return it->second;
    const Image* img = sprite_frame(spr, frm);
    SDL_Texture* t = SDL_CreateTexture(g_sdl.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img->w, img->h);
    SDL_UpdateTexture(t, nullptr, img->px.data(), img->w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    g_sdl.tex[{spr, frm}] = t;
    return t;
}

// Textures for every sprite a recorded frame uses, made before any timing starts.
void make_textures() {
    for (const Call& c : g_calls)
        if (c.kind == CallKind::scaled || c.kind == CallKind::sprite) texture(c.spr, c.frm);
    const int font = sprite_get("spr_font");
    for (int f = 0; f < sprite_frames(font); ++f) texture(font, f);
}

SDL_Color sdl_colour(Rgb c, float a = 1) {
    return SDL_Color{Uint8(c >> 16), Uint8(c >> 8), Uint8(c), Uint8(std::lround(a * 255))};
}

void sdl_strip4(const Call& c) {
    static const int idx[6] = {0, 1, 2, 1, 2, 3};
    SDL_Vertex v[4];
    for (int k = 0; k < 4; ++k) v[k] = {{float(c.v[k * 2]), float(c.v[k * 2 + 1])}, sdl_colour(c.c), {0, 0}};
    SDL_RenderGeometry(g_sdl.r, nullptr, v, 4, idx, 6);
}

void sdl_circle(const Call& c) {
    constexpr int seg = 16;
    SDL_Vertex v[seg + 1];
    int idx[seg * 3];
    const SDL_Color col = sdl_colour(c.c);
    v[0] = {{float(c.v[0] + 0.5), float(c.v[1] + 0.5)}, col, {0, 0}};
    for (int i = 0; i < seg; ++i) {
        const double a = 2 * M_PI * i / seg;
        v[i + 1] = {{float(c.v[0] + 0.5 + std::cos(a) * c.v[2]), float(c.v[1] + 0.5 + std::sin(a) * c.v[2])}, col, {0, 0}};
        idx[i * 3] = 0, idx[i * 3 + 1] = i + 1, idx[i * 3 + 2] = (i + 1) % seg + 1;
    }
    SDL_RenderGeometry(g_sdl.r, nullptr, v, seg + 1, idx, seg * 3);
}

void sdl_rect(const Call& c) {
    const float x1 = float(std::min(c.v[0], c.v[2])), x2 = float(std::max(c.v[0], c.v[2]));
    const float y1 = float(std::min(c.v[1], c.v[3])), y2 = float(std::max(c.v[1], c.v[3]));
    const SDL_Color col = sdl_colour(c.c);
    SDL_SetRenderDrawColor(g_sdl.r, col.r, col.g, col.b, 255);
    // Whole pixels, as our rasterizer covers them: SDL's plain fill.
    const int ix1 = int(std::lround(x1)), iy1 = int(std::lround(y1));
    const SDL_Rect r{ix1, iy1, int(std::lround(x2)) - ix1 + 1, int(std::lround(y2)) - iy1 + 1};
    SDL_RenderFillRect(g_sdl.r, &r);
}

void sdl_scaled(const Call& c) {
    if (c.spr < 0 || c.spr >= sprite_count()) return;
    ScaledRect r;
    if (!draw_scaled_rect(sprite_width(c.spr), sprite_height(c.spr), c.v[0], c.v[1], c.v[2], c.v[3], c.v[4],
                          c.v[5], c.v[6], c.v[7], c.v[8], c.v[9], r))
        return;
    SDL_Texture* t = texture(c.spr, c.frm);
    if (!t) return;
    SDL_SetTextureAlphaMod(t, Uint8(std::lround(std::clamp(c.v[6], 0.0, 1.0) * 255)));
    const SDL_Rect src{int(r.src_x), int(r.src_y), std::max(1, int(std::lround(r.src_w))),
                       std::max(1, int(std::lround(r.src_h)))};
    // Neither mirrored nor rotated: plain SDL_RenderCopy, not the several times slower
    // SDL_RenderCopyEx.
    const int dx = int(std::lround(r.dst_x)), dy = int(std::lround(r.dst_y));
    const SDL_Rect dst{dx, dy, std::max(1, int(std::lround(r.dst_x + r.src_w * c.v[0])) - dx),
                       std::max(1, int(std::lround(r.dst_y + r.src_h * c.v[0])) - dy)};
    SDL_RenderCopy(g_sdl.r, t, &src, &dst);
    SDL_SetTextureAlphaMod(t, 255);
}

void sdl_sprite(const Call& c) {
    SDL_Texture* t = texture(c.spr, c.frm);
    if (!t) return;
    const double s = c.v[2];
    const int dx = int(std::lround(c.v[0] - sprite_origin_x(c.spr) * s));
    const int dy = int(std::lround(c.v[1] - sprite_origin_y(c.spr) * s));
    const SDL_Rect dst{dx, dy, int(std::lround(sprite_width(c.spr) * s)), int(std::lround(sprite_height(c.spr) * s))};
    SDL_RenderCopy(g_sdl.r, t, nullptr, &dst);
}

void sdl_glyphs(const char* s, double x, double y, Rgb colour, float alpha) {
    const int font = sprite_get("spr_font");
    const int gw = sprite_width(font), gh = sprite_height(font);
    const double x0 = x - double(gw) * std::strlen(s) / 2;
    for (size_t k = 0; s[k]; ++k) {
        auto it = g_sdl.glyph.find(uint8_t(s[k]));
        if (it == g_sdl.glyph.end()) continue;
        SDL_Texture* t = texture(font, it->second);
        if (!t) continue;
        SDL_SetTextureColorMod(t, Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour));
        SDL_SetTextureAlphaMod(t, Uint8(std::lround(alpha * 255)));
        const SDL_Rect dst{int(std::lround(x0 + k * gw)), int(std::lround(y)), gw, gh};
        SDL_RenderCopy(g_sdl.r, t, nullptr, &dst);
    }
}

// Plays calls through SDL keeping the clip state between calls.
void sdl_replay_calls(std::span<const Call> calls) {
    for (const Call& c : calls) {
        switch (c.kind) {
            case CallKind::quad:
            case CallKind::wall:
            case CallKind::band: sdl_strip4(c); break;
            case CallKind::rect: sdl_rect(c); break;
            case CallKind::circle: sdl_circle(c); break;
            case CallKind::scaled: sdl_scaled(c); break;
            case CallKind::sprite: sdl_sprite(c); break;
            case CallKind::text:
                if (c.shadow) sdl_glyphs(c.text, c.v[0] + 1, c.v[1] + 1, 0x000000, 0.75f);
                sdl_glyphs(c.text, c.v[0], c.v[1], c.c, 1);
                break;
            case CallKind::rows:
                if (c.v[0] >= frame_h) {
                    SDL_RenderSetClipRect(g_sdl.r, nullptr);
                } else {
                    const SDL_Rect r{0, 0, frame_w, std::max(0, int(c.v[0]))};
                    SDL_RenderSetClipRect(g_sdl.r, &r);
                }
                break;
        }
    }
    SDL_RenderFlush(g_sdl.r);
}

void sdl_replay() {
    SDL_RenderSetClipRect(g_sdl.r, nullptr);
    sdl_replay_calls(g_calls);
    SDL_RenderSetClipRect(g_sdl.r, nullptr);
    SDL_RenderFlush(g_sdl.r);
}

// ---- benchmarks --------------------------------------------------------------------------

// Per-frame times in microseconds; median and worst go out as counters.
void frame_counters(benchmark::State& st, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    st.counters["median_us"] = us[us.size() / 2];
    st.counters["worst_us"] = us.back();
}

using Clock = std::chrono::steady_clock;

double us_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count() * 1e6; }

// The benchmark's iterations over the views in turn: prep(view) untimed, then draw(view)
// timed; median and worst frame go out as counters. Returns the frames timed.
template <class Prep, class Draw>
long time_views(benchmark::State& st, Prep prep, Draw draw) {
    std::vector<double> us;
    us.reserve(1 << 20);
    size_t i = 0;
    long frames = 0;
    for (auto _ : st) {
        const View& v = g_views[i];
        prep(v);
        const auto t0 = Clock::now();
        draw(v);
        const double t = us_since(t0);
        st.SetIterationTime(t / 1e6);
        if (us.size() < us.capacity()) us.push_back(t);
        ++frames;
        i = (i + 1) % g_views.size();
    }
    frame_counters(st, us);
    return frames;
}

void BM_render_ours(benchmark::State& st) {
    setup_world();
    g_allocs = 0;
    const long frames = time_views(
        st,
        [](const View& v) {
            g_count_allocs = false;
            setup_view(v);
            g_count_allocs = true;
        },
        [](const View& v) {
            render_view(v);
            benchmark::DoNotOptimize(gfx_frame().px.data());
        });
    g_count_allocs = false;
    // The first pass over the views may grow the rasterizer's scratch rows once.
    st.counters["allocs/frame"] = frames > 0 ? double(g_allocs) / double(frames) : 0;
    st.counters["frames"] = double(g_views.size());
}

void BM_render_sdl(benchmark::State& st) {
    setup_world();
    if (!setup_sdl()) {
        st.SkipWithError(SDL_GetError());
        return;
    }
    time_views(
        st,
        [](const View& v) {
            setup_view(v);
            record_view(v);
            make_textures();
        },
        [](const View&) {
            sdl_replay();
            benchmark::DoNotOptimize(g_sdl.surface->pixels);
        });
}

// One retro filter at full strength over finished race frames: its overlay drawn into
// the frame, then its colour pass. The frame is drawn again before each pass (untimed),
// so every pass works on a real picture.
void BM_filter(benchmark::State& st) {
    setup_world();
    filter = VideoFilter(st.range(0));
    filter_amt = 1;
    shader_ok = true;
    uni_snes_amt = uni_gb_amt = 0;
    time_views(
        st,
        [](const View& v) {
            setup_view(v);
            render_view(v);
        },
        [](const View&) {
            video_overlay_draw();
            video_post_draw();
            benchmark::DoNotOptimize(gfx_frame().px.data());
        });
    filter = filter_none;
}

BENCHMARK(BM_render_ours)->Name("stage_frames/road_render")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_filter)->Name("filter")->ArgName("index")->DenseRange(1, 5)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_render_sdl)->Name("stage_frames/sdl_software")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2);

// Prints, after the table, how many times faster road_render is than SDL2 drawing the
// same calls, and how alike the two pictures are.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") times_[r.run_name.str()] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Iteration && r.counters.count("median_us"))
                medians_[r.benchmark_name()] = r.counters.at("median_us");
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ours = times_.find("stage_frames/road_render/min_time:2.000/manual_time");
        auto sdl = times_.find("stage_frames/sdl_software/min_time:2.000/manual_time");
        if (ours == times_.end() || sdl == times_.end()) {
            for (const auto& [name, t] : times_) {
                if (name.find("road_render") != std::string::npos) ours = times_.find(name);
                if (name.find("sdl_software") != std::string::npos) sdl = times_.find(name);
            }
        }
        if (ours != times_.end() && sdl != times_.end() && ours->second > 0)
            // Two passes seconds apart: on a machine whose speed drifts this is a rough
            // figure; the stage lines below time both sides view by view, interleaved.
            std::printf("all views, two separate passes: road_render %.1f us per frame, SDL2 software renderer "
                        "%.1f us: %.1fx\n",
                        ours->second, sdl->second, sdl->second / ours->second);
        std::printf("same frames check: %.1f %% of pixels differ by more than 24 in a channel\n", diff_percent());
        // The filters against the road's own drawing, by the median frame (a frame the
        // scheduler interrupts says nothing about either): the dearest must stay under a third.
        double dearest = 0, road = 0;
        std::string which;
        for (const auto& [name, t] : medians_) {
            if (name.rfind("filter/", 0) == 0 && t > dearest) { dearest = t; which = name.substr(0, name.find("/min_time")); }
            if (name.find("road_render") != std::string::npos) road = t;
        }
        if (road > 0 && dearest > 0)
            std::printf("dearest filter %s: median %.1f us, %.0f %% of a race frame's road drawing (median %.1f us; "
                        "goal under 33 %%)\n", which.c_str(), dearest, 100 * dearest / road, road);
        stage_figures();
    }

private:
    // Per busy stage: every view drawn five times by each side; a view's time is the
    // median of its five, and the stage's figures are the median and the worst view.
    static void stage_figures() {
        if (!setup_sdl()) return;
        constexpr int reps = 5;
        for (size_t b = 0; b < g_busiest.size(); ++b) {
            std::vector<double> ours, calls, sdl;
            for (const View& v : g_views) {
                if (v.stage != g_busiest[b]) continue;
                setup_view(v);
                record_view(v);
                make_textures();
                double o[reps], c[reps], q[reps];
                for (int r = 0; r < reps; ++r) {
                    auto t0 = Clock::now();
                    render_view(v);
                    o[r] = us_since(t0);
                    // The frame's recorded calls alone through our rasterizer: the same
                    // work SDL is given, without the renderer's projection and sorting.
                    t0 = Clock::now();
                    replay_direct();
                    c[r] = us_since(t0);
                    t0 = Clock::now();
                    sdl_replay();
                    q[r] = us_since(t0);
                }
                std::sort(o, o + reps);
                std::sort(c, c + reps);
                std::sort(q, q + reps);
                ours.push_back(o[reps / 2]);
                calls.push_back(c[reps / 2]);
                sdl.push_back(q[reps / 2]);
            }
            if (ours.empty()) continue;
            std::sort(ours.begin(), ours.end());
            std::sort(calls.begin(), calls.end());
            std::sort(sdl.begin(), sdl.end());
            const double om = ours[ours.size() / 2], cm = calls[calls.size() / 2], sm = sdl[sdl.size() / 2];
            std::printf("%s (%ld sprites, %d cars): road_render median %.0f us, worst %.0f us; "
                        "its calls alone median %.0f us; SDL2 on those calls median %.0f us, worst %.0f us: "
                        "%.1fx faster on the same calls, %.1fx with the renderer's own work "
                        "(goal 8x on the same calls, on the busiest stage 7x with the renderer's own work; no frame "
                        "over 2000 us)\n",
                        g_stages[size_t(g_busiest[b])].name.c_str(), g_sprites_placed[b], bench_cars, om,
                        ours.back(), cm, sm, sdl.back(), cm > 0 ? sm / cm : 0.0, om > 0 ? sm / om : 0.0);
        }
    }

    static double diff_percent() {
        if (!setup_sdl() || g_views.empty()) return 100;
        long differ = 0, total = 0;
        for (size_t i = 0; i < g_views.size(); i += 37) {
            setup_view(g_views[i]);
            render_view(g_views[i]);
            record_view(g_views[i]);
            sdl_replay();
            for (int y = 0; y < frame_h; ++y) {
                const auto* row = static_cast<const uint32_t*>(g_sdl.surface->pixels) + y * g_sdl.surface->pitch / 4;
                for (int x = 0; x < frame_w; ++x, ++total) {
                    uint32_t a = gfx_frame().at(x, y), b = row[x];
                    for (int sh = 0; sh < 24; sh += 8)
                        if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > 24) { ++differ; break; }
                }
            }
        }
        return total ? 100.0 * double(differ) / double(total) : 100;
    }
    std::map<std::string, double> times_;
    std::map<std::string, double> medians_;
};

// ---- where the time goes -----------------------------------------------------------------

// One recorded call drawn by our own rasterizer, as the renderer drew it.
void play_direct(const Call& c) {
    const RenderSink& k = render_sink_direct;
    switch (c.kind) {
        case CallKind::quad:
            k.quad(c.c, (c.v[0] + c.v[2]) / 2, c.v[1], (c.v[2] - c.v[0]) / 2, (c.v[4] + c.v[6]) / 2, c.v[5],
                   (c.v[6] - c.v[4]) / 2);
            break;
        case CallKind::wall: k.wall(c.c, c.v[0], c.v[1], c.v[3], c.v[4], c.v[5], c.v[7]); break;
        case CallKind::band: k.band(c.c, c.v[1], c.v[0], c.v[2], c.v[5], c.v[4], c.v[6]); break;
        case CallKind::rect: k.rect(c.c, c.v[0], c.v[1], c.v[2], c.v[3]); break;
        case CallKind::circle: k.circle(c.c, c.v[0], c.v[1], c.v[2]); break;
        case CallKind::scaled:
            k.scaled(c.spr, c.frm, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], c.v[6], c.v[7], c.v[8], c.v[9]);
            break;
        case CallKind::sprite: k.sprite(c.spr, c.frm, c.v[0], c.v[1], c.v[2]); break;
        case CallKind::text: k.text(c.v[0], c.v[1], c.text, c.c, c.shadow); break;
        case CallKind::rows: k.rows(int(c.v[0])); break;
    }
}

// All of g_calls through our own rasterizer.
void replay_direct() {
    render_sink_direct.rows(frame_h);
    for (const Call& c : g_calls) play_direct(c);
    render_sink_direct.rows(frame_h);
}

// Replays every view's recorded calls through our rasterizer and through SDL, timing each
// call, and prints the microseconds per frame of each kind of call on both sides.
void breakdown() {
    setup_world();
    if (!setup_sdl()) {
        std::fprintf(stderr, "no SDL renderer: %s\n", SDL_GetError());
        return;
    }
    constexpr int kinds = int(CallKind::rows) + 1;
    const char* names[kinds] = {"quad", "wall", "band", "rect", "circle", "scaled", "sprite", "text", "rows"};
    double ours[kinds] = {}, sdl[kinds] = {};
    long count[kinds] = {};
    std::map<int, double> by_sprite;  // our time of scaled sprites by sprite
    double scaled_px = 0;             // pixels those cover on the frame
    const RenderSink& k = render_sink_direct;
    auto secs = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    for (int pass = 0; pass < 3; ++pass) {
        for (const View& v : g_views) {
            setup_view(v);
            record_view(v);
            make_textures();
            k.rows(frame_h);
            for (const Call& c : g_calls) {
                const auto t0 = Clock::now();
                play_direct(c);
                const double dt = secs(t0, Clock::now());
                ours[int(c.kind)] += dt;
                ++count[int(c.kind)];
                if (c.kind == CallKind::scaled) {
                    by_sprite[c.spr] += dt;
                    ScaledRect sr;
                    if (draw_scaled_rect(sprite_width(c.spr), sprite_height(c.spr), c.v[0], c.v[1], c.v[2], c.v[3],
                                         c.v[4], c.v[5], c.v[6], c.v[7], c.v[8], c.v[9], sr))
                        scaled_px += std::max(0.0, std::min(sr.dst_x + sr.src_w * c.v[0], double(frame_w)) - std::max(sr.dst_x, 0.0)) *
                                     std::max(0.0, std::min(sr.dst_y + sr.src_h * c.v[0], double(frame_h)) - std::max(sr.dst_y, 0.0));
                }
            }
            k.rows(frame_h);
            for (const Call& c : g_calls) {
                // One call at a time through the replay, so each is timed alone.
                const auto t0 = Clock::now();
                sdl_replay_calls({&c, 1});
                sdl[int(c.kind)] += secs(t0, Clock::now());
            }
        }
    }
    // The whole frame as road_render draws it, and the recorded calls replayed in one go:
    // the difference is the renderer's own work (projection, clips, ordering).
    double whole = 0, replay = 0;
    for (const View& v : g_views) {
        setup_view(v);
        record_view(v);
        auto t0 = Clock::now();
        render_view(v);
        whole += secs(t0, Clock::now());
        t0 = Clock::now();
        replay_direct();
        replay += secs(t0, Clock::now());
    }
    std::printf("whole frame %.2f us, its calls replayed %.2f us, renderer's own work %.2f us\n",
                whole / double(g_views.size()) * 1e6, replay / double(g_views.size()) * 1e6,
                (whole - replay) / double(g_views.size()) * 1e6);
    const double frames = 3.0 * double(g_views.size());
    double to = 0, ts = 0;
    std::printf("%-8s %10s %12s %12s %7s\n", "call", "per frame", "ours us", "SDL us", "ratio");
    for (int i = 0; i < kinds; ++i) {
        to += ours[i] / frames * 1e6;
        ts += sdl[i] / frames * 1e6;
        std::printf("%-8s %10.1f %12.2f %12.2f %7.1f\n", names[i], double(count[i]) / frames, ours[i] / frames * 1e6,
                    sdl[i] / frames * 1e6, ours[i] > 0 ? sdl[i] / ours[i] : 0.0);
    }
    std::printf("%-8s %10s %12.2f %12.2f %7.1f  (timer overhead included)\n", "all", "", to, ts, to > 0 ? ts / to : 0.0);
    std::vector<std::pair<double, int>> top;
    for (const auto& [spr, t] : by_sprite) top.push_back({t, spr});
    std::sort(top.rbegin(), top.rend());
    std::printf("scaled sprites cover %.0f pixels per frame\n", scaled_px / frames);
    std::printf("scaled sprites, our us per frame:");
    for (size_t i = 0; i < top.size() && i < 8; ++i)
        std::printf(" %s %.2f", sprite_name(top[i].second).c_str(), top[i].first / frames * 1e6);
    std::printf("\n");
}

// How much of what a frame writes is painted over later by nearer opaque pixels, by kind
// of call: what skipping hidden pixels could save. Each call is drawn alone over black and
// over white; a pixel that comes out the same on both was written opaquely.
void overdraw() {
    setup_world();
    const int px = frame_w * frame_h;
    std::vector<uint32_t> a(static_cast<size_t>(px)), b(static_cast<size_t>(px));
    for (size_t bi = 0; bi < g_busiest.size(); ++bi) {
        long written[2] = {}, hidden[2] = {}, hidden_by_sprite[2] = {};
        long views = 0;
        for (const View& v : g_views) {
            if (v.stage != g_busiest[bi]) continue;
            ++views;
            setup_view(v);
            record_view(v);
            struct Mask { std::vector<bool> w, o; int kind; };
            std::vector<Mask> masks;
            int rows_end = frame_h;
            for (const Call& c : g_calls) {
                if (c.kind == CallKind::rows) { rows_end = int(c.v[0]); continue; }
                Mask m{std::vector<bool>(size_t(px)), std::vector<bool>(size_t(px)), c.kind == CallKind::scaled ? 1 : 0};
                for (int pass = 0; pass < 2; ++pass) {
                    std::fill(gfx_frame().px.begin(), gfx_frame().px.end(), pass ? 0xFFFFFFFFu : 0xFF000000u);
                    render_sink_direct.rows(rows_end);
                    play_direct(c);
                    std::copy(gfx_frame().px.begin(), gfx_frame().px.end(), (pass ? b : a).begin());
                }
                for (int i = 0; i < px; ++i) {
                    m.w[size_t(i)] = a[size_t(i)] != 0xFF000000u || b[size_t(i)] != 0xFFFFFFFFu;
                    m.o[size_t(i)] = m.w[size_t(i)] && a[size_t(i)] == b[size_t(i)];
                }
                masks.push_back(std::move(m));
            }
            render_sink_direct.rows(frame_h);
            std::vector<bool> covered(static_cast<size_t>(px)), covered_s(static_cast<size_t>(px));
            for (size_t i = masks.size(); i-- > 0;) {
                const Mask& m = masks[i];
                for (int p = 0; p < px; ++p) {
                    if (!m.w[size_t(p)]) continue;
                    ++written[m.kind];
                    hidden[m.kind] += covered[size_t(p)];
                    hidden_by_sprite[m.kind] += covered_s[size_t(p)];
                }
                for (int p = 0; p < px; ++p)
                    if (m.o[size_t(p)]) {
                        covered[size_t(p)] = true;
                        if (m.kind) covered_s[size_t(p)] = true;
                    }
            }
        }
        if (!views) continue;
        std::printf("%s: per frame, sprites write %.0f px (%.0f hidden later, %.0f of them by sprites); "
                    "the rest write %.0f px (%.0f hidden later, %.0f by sprites)\n",
                    g_stages[size_t(g_busiest[bi])].name.c_str(), double(written[1]) / views,
                    double(hidden[1]) / views, double(hidden_by_sprite[1]) / views, double(written[0]) / views,
                    double(hidden[0]) / views, double(hidden_by_sprite[0]) / views);
    }
}

// ---- frames to look at -----------------------------------------------------------------

int find_stage(const std::string& name) {
    for (size_t i = 0; i < g_stages.size(); ++i)
        if (g_stages[i].name == name) return int(i);
    return -1;
}

void save(const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name + ".png";
    if (!image_save_png(path, gfx_frame())) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

void look_at_stage(const std::string& dir, const std::string& stage, double seg, double x, const std::string& name) {
    const int i = find_stage(stage);
    if (i < 0) {
        std::fprintf(stderr, "no stage %s\n", stage.c_str());
        return;
    }
    const View v{i, seg * road_seg_len, x};
    setup_view(v);
    render_view(v);
    save(dir, name);
}

// A hand-laid hill: the road climbs, crests and falls away, with trees beyond the crest.
void look_at_crest(const std::string& dir) {
    if (g_loaded >= 0) std::swap(segs, g_stages[size_t(g_loaded)].segs);
    g_loaded = -1;
    std::vector<Segment> keep = std::move(segs);
    road_reset();
    road_add_road(0, 30, 0, 0, 0);
    road_add_road(10, 20, 10, 1.5, 14);
    road_add_road(10, 30, 10, -2, -30);
    road_add_road(0, 200, 0, 0, 0);
    const int tree = sprite_get("spr_tree");
    for (int s = 60; s < 120; s += 4) {
        road_add_sprite(s, tree, 0, -1.6);
        road_add_sprite(s, tree, 0, 1.8);
    }
    g_car_segs.clear();
    g_rival.active = false;
    const Theme th = theme_set("forest", 0);
    for (double z : {0.0, 2000.0, 4400.0}) {
        road_render(th, z, 0.1);
        save(dir, "crest_" + std::to_string(int(z)));
    }
    segs = std::move(keep);
}

void look(const std::string& dir) {
    setup_world();
    struct Shot { const char* stage; double seg; double x; const char* name; };
    const Shot shots[] = {
        {"USA CORAL BEACH", 600, 0.2, "coast_water_left"},
        {"USA PALM CANYON", 900, -0.3, "desert"},
        {"USA PINE VALLEY", 1300, 0, "forest"},
        {"USA OLD TOWN", 700, 0.4, "city"},
        {"USA SNOW PASS", 1500, 0, "snow"},
        {"USA LAKEVIEW", 800, 0, "lake_water_left"},
        {"USA AUTUMN HILLS", 2000, 0, "autumn"},
        {"NORDICS STAVANGER", 1200, 0, "fjord_water_left"},
        {"EUROPE GROSSGLOCKNER", 1700, 0, "alpen"},
        {"GERMANY HAMBURG", 1000, 0, "city_hamburg_water_right"},
        {"USA SUNSET BRIDGE", 1100, 0, "coast_water_both"},
        {"NORDICS OERESUND", 2560, 0, "tunnel_approach"},
        {"NORDICS OERESUND", 2640, 0, "tunnel_portal"},
        {"NORDICS OERESUND", 2700, 0.3, "tunnel_inside"},
        {"NORDICS OERESUND", 3400, 0, "tunnel_inside_far"},
        {"NORDICS OERESUND", 3780, 0, "tunnel_exit"},
        {"USA CORAL BEACH", 3850, 0.5, "goal_apron"},
    };
    for (const Shot& s : shots) look_at_stage(dir, s.stage, s.seg, s.x, s.name);
    look_at_crest(dir);
}

}  // namespace

int main(int argc, char** argv) {
    std::string png_dir;
    int kept = 1;
    bool want_breakdown = false, want_overdraw = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--png=", 6) == 0)
            png_dir = argv[i] + 6;
        else if (std::strcmp(argv[i], "--breakdown") == 0)
            want_breakdown = true;
        else if (std::strcmp(argv[i], "--overdraw") == 0)
            want_overdraw = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (!png_dir.empty()) {
        look(png_dir);
        return 0;
    }
    if (want_breakdown) {
        breakdown();
        return 0;
    }
    if (want_overdraw) {
        overdraw();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto& [key, t] : g_sdl.tex) SDL_DestroyTexture(t);
    if (g_sdl.r) SDL_DestroyRenderer(g_sdl.r);
    if (g_sdl.surface) SDL_FreeSurface(g_sdl.surface);
    return 0;
}

// Rasterizer speed: one race-like frame (road, sprites, text, overlay) drawn by our
// rasterizer and, for comparison in the same run, by SDL2's software renderer.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "platform/gfx.h"
#include "platform/sprites.h"

namespace {

// ---- the scene ---------------------------------------------------------------------

struct Quad { float x[4], y[4]; Rgb c; };  // top-left, top-right, bottom-right, bottom-left
// The point (x, y) is the bottom centre of the art: setup_gfx registers each sprite with that
// origin, and sdl_sprites works its rectangle back from it.
struct SpriteDraw { int kind, frame; float x, y, scale; bool mirror; };
struct TextDraw { float x, y, scale; Rgb c; std::string s; };

struct Scene {
    std::vector<Quad> road;         // 240 trapezoids, far to near
    std::vector<SpriteDraw> sprites;  // 300, far to near
    std::vector<TextDraw> texts;    // 200 glyphs in all
    Rgb overlay = 0x203040;
    float overlay_alpha = 0.35f;
};

// The position in art_defs is the sprite kind. paint_art, g_spr and the SDL texture table are all
// indexed by it, so entries must keep their order.
struct ArtDef { const char* name; int w, h, frames; };
const ArtDef art_defs[] = {{"spr_b_car", 64, 40, 7}, {"spr_b_tree", 48, 96, 2}, {"spr_b_sign", 40, 48, 1}};
// The glyph count must equal the number of characters, not bytes, in font_map: 10 signs, 10
// digits, 9 signs, the degree sign, 26 letters, 3 umlauts and 3 more signs make 62.
constexpr int glyph_w = 6, glyph_h = 8, glyphs = 62;
// The literal is split after \xB0 because the following A is a hex digit and would otherwise be
// read as part of the escape.
const char* const font_map = " !\"'(),-./0123456789:;<=>?+*%\xC2\xB0" "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC3\x84\xC3\x96\xC3\x9C[]@";

uint32_t rng_state = 12345;
// The low 8 bits are dropped because they repeat with short periods in a generator that wraps at
// 32 bits, and callers use the lowest bits and small remainders.
uint32_t next_rand() { rng_state = rng_state * 1664525u + 1013904223u; return rng_state >> 8; }
float frand() { return float(next_rand() % 100000) / 100000.0f; }

// Art with transparent margins, a soft shadow and opaque bodies, like the game's.
Image paint_art(int kind, int w, int h, int frame) {
    Image img;
    img.resize(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixel centres map to u in -1..1 across and v in 0..1 down, so the shapes below hold
            // for any art size.
            float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h;
            uint32_t c = 0;
            if (kind == 0) {  // car: body ellipse over a translucent shadow
                // Frame 3 is the centred car. Each frame away from it shifts the body by 0.05 in
                // u: frame 0 sits 0.15 to the right, about 5 of the 64 pixels.
                float bu = u + 0.05f * (frame - 3);
                if (bu * bu + (v - 0.55f) * (v - 0.55f) * 6 < 0.8f)
                    c = 0xFF000000u | (uint32_t(120 + 100 * v) << 16) | (uint32_t(40 + x) << 8) | 60u;
                else if (v > 0.85f && std::fabs(u) < 0.95f)
                    c = 0x80000000u;
            } else if (kind == 1) {  // tree: crown and trunk
                if (std::fabs(u) < v * 0.9f && v < 0.8f)
                    c = 0xFF000000u | (uint32_t(20 + 30 * frame) << 16) | (uint32_t(90 + 100 * v) << 8) | 30u;
                else if (std::fabs(u) < 0.1f)
                    c = 0xFF5A3A1Au;
            } else {  // sign: board on two posts
                // x is at most 39 on the sign, so x * 3 stays below 256 and the shifted value
                // cannot spill from green into red.
                if (v < 0.6f && std::fabs(u) < 0.95f) c = 0xFF1060C0u | (uint32_t(x * 3) << 8);
                else if (std::fabs(std::fabs(u) - 0.6f) < 0.08f) c = 0xFFB0B0B0u;
            }
            img.at(x, y) = c;
        }
    return img;
}

// Fills a glyph with a fixed pattern that lights roughly three pixels in five. The last row and
// column stay empty as spacing, and the same index gives the same glyph to both renderers.
Image paint_glyph(int i) {
    Image g;
    g.resize(glyph_w, glyph_h, 0);
    if (i == 0) return g;  // blank
    for (int y = 0; y < glyph_h - 1; ++y)
        for (int x = 0; x < glyph_w - 1; ++x)
            if ((i * 31 + x * 7 + y * 13) % 5 < 3) g.at(x, y) = 0xFFFFFFFF;
    return g;
}

// Lays out the scene from a fixed seed, so each run draws the same picture. Everything is stored
// far to near, because both renderers paint in list order and nearer things must cover farther
// ones.
Scene build_scene() {
    Scene sc;
    rng_state = 12345;
    constexpr int segments = 80;
    struct Edge { float cx, y, w; };
    // Perspective projection of a road edge at depth z, where w is half the road's width in
    // pixels. At z = 16300 it gives y = 120 and w = 18; at z = 300, y = 551 and w = 985.
    auto project = [](float z, float curve) {
        float s = 0.83909963117728f / z;
        return Edge{160 + s * curve * 160, std::round(112 + s * 1400 * 112), std::round(s * 2200 * 160)};
    };
    auto curve_at = [](float z) { return 3000 * std::sin(z / 4000); };
    std::vector<Edge> near_edges;
    for (int i = 0; i < segments; ++i) {  // far to near
        // Depths run from 16300 down to 300, so z never reaches zero in the division. One
        // segment's near depth equals the next one's far depth, so both round to the same row and
        // leave no gap.
        float z_far = 300 + 200.0f * (segments - i), z_near = z_far - 200;
        Edge f = project(z_far, curve_at(z_far)), n = project(z_near, curve_at(z_near));
        bool light = (i / 3) % 2;
        auto quad = [&](float fw, float nw, Rgb c) {
            sc.road.push_back({{f.cx - fw, f.cx + fw, n.cx + nw, n.cx - nw}, {f.y, f.y, n.y, n.y}, c});
        };
        // Three layers per segment, each painted over the last: a band across the full width, a
        // strip 15 % wider than the road, then the road. 80 segments give the 240 quads.
        sc.road.push_back({{0, 320, 320, 0}, {f.y, f.y, n.y, n.y}, light ? 0x3C9A3Cu : 0x348A34u});
        quad(f.w * 1.15f, n.w * 1.15f, light ? 0xE0E0E0u : 0xC02020u);
        quad(f.w, n.w, light ? 0x6A6A6Au : 0x646464u);
        near_edges.push_back(n);
    }
    for (int k = 0; k < 300; ++k) {
        // Spreads 300 sprites over 80 segments, 3 or 4 each, without ever stepping back towards
        // the far end: k = 4 is the first in segment 1 and k = 299 falls in segment 79.
        int i = k * segments / 300;
        float z = 300 + 200.0f * (segments - i) - 100;
        const Edge& e = near_edges[size_t(i)];
        int kind = k % 3 == 0 ? 0 : k % 3 == 1 ? 1 : 2;
        float side = (next_rand() & 1) ? 1.0f : -1.0f;
        // Offsets are in half road widths: cars stay within 0.7 of the centre, trees and signs
        // stand 1.3 to 2.8 out on either side.
        float off = kind == 0 ? (frand() * 1.4f - 0.7f) : side * (1.3f + 1.5f * frand());
        float world = kind == 0 ? 1500 : 2600;
        // The cap keeps the nearest sprites from growing without bound: a tree at z = 400 would
        // come out at about 18 times its size and is held at 4.
        float scale = std::min(4.0f, world * 0.839f * 160 / z / float(art_defs[kind].w));
        sc.sprites.push_back({kind, int(next_rand() % unsigned(art_defs[kind].frames)), e.cx + off * e.w, e.y, scale,
                              kind != 0 && side < 0});
    }
    for (int line = 0; line < 10; ++line) {
        std::string s;
        for (int k = 0; k < 20; ++k) s += char('A' + (line * 7 + k * 3) % 26);
        float scale = line < 7 ? 1.0f : 2.0f;
        // Ten lines of 20 letters make the 200 glyphs. The last three are drawn at double size and
        // get 6 extra pixels of spacing each, so 16-pixel glyphs sit 18 rows apart.
        sc.texts.push_back({4.0f + (line % 2) * 150, 4.0f + line * 12 + (line >= 7 ? (line - 7) * 6 : 0), scale,
                            line % 2 ? 0xFFE278u : 0xFFFFFFu, s});
    }
    return sc;
}

// Built on first use and then shared, so both renderers and the final picture check work from the
// very same data.
const Scene& scene() {
    static const Scene sc = build_scene();
    return sc;
}

// ---- ours --------------------------------------------------------------------------

std::vector<int> g_spr;
int g_font = -1;

// Runs before each of our benchmarks and again for the picture check. The sprite store is emptied
// first, so the ids in g_spr and g_font have to be taken afresh each time.
void setup_gfx() {
    gfx_init();
    sprite_reset();
    g_spr.clear();
    for (int k = 0; k < 3; ++k) {
        const ArtDef& d = art_defs[k];
        std::vector<Image> frames;
        for (int f = 0; f < d.frames; ++f) frames.push_back(paint_art(k, d.w, d.h, f));
        g_spr.push_back(sprite_add(d.name, frames, d.w / 2, d.h));
    }
    std::vector<Image> gl;
    for (int i = 0; i < glyphs; ++i) gl.push_back(paint_glyph(i));
    g_font = sprite_add("spr_b_font", gl, 0, 0);
    gfx_font_set(g_font, font_map, glyph_w);
}

void gfx_road(const Scene& sc) {
    for (const Quad& q : sc.road) {
        // Quad lists its corners around the outline, but a strip zigzags between the sides, so the
        // two bottom corners are swapped here.
        const StripVertex v[4] = {{q.x[0], q.y[0], q.c}, {q.x[1], q.y[1], q.c}, {q.x[3], q.y[3], q.c}, {q.x[2], q.y[2], q.c}};
        gfx_tri_strip(v);
    }
}
void gfx_sprites(const Scene& sc) {
    for (const SpriteDraw& s : sc.sprites)
        gfx_sprite(g_spr[size_t(s.kind)], s.frame, s.x, s.y, s.mirror ? -s.scale : s.scale, s.scale);
}
void gfx_texts(const Scene& sc) {
    for (const TextDraw& t : sc.texts) gfx_text(t.x, t.y, t.s, t.scale, t.scale, t.c);
}
void gfx_overlay(const Scene& sc) {
    gfx_set_alpha(sc.overlay_alpha);
    gfx_rect(0, 0, frame_w - 1, frame_h - 1, sc.overlay);
    // Alpha is drawing state that outlives this call; left at 0.35 it would make the next pass
    // translucent.
    gfx_set_alpha(1);
}
void gfx_whole_frame(const Scene& sc) {
    gfx_clear(0x6090D0);
    gfx_road(sc);
    gfx_sprites(sc);
    gfx_texts(sc);
    gfx_overlay(sc);
}

// ---- SDL2's software renderer ------------------------------------------------------

struct SdlSide {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* r = nullptr;
    std::vector<std::vector<SDL_Texture*>> tex;  // [kind][frame]
    SDL_Texture* font = nullptr;
    std::map<uint32_t, int> glyph_of;
};
SdlSide g_sdl;

SDL_Texture* make_texture(const Image& img) {
    SDL_Texture* t = SDL_CreateTexture(g_sdl.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.w, img.h);
    SDL_UpdateTexture(t, nullptr, img.px.data(), img.w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

// Returns at once when the renderer already exists, so the benchmarks and the picture check share
// one renderer and its textures. The dummy video driver means no display is needed.
bool setup_sdl() {
    if (g_sdl.r) return true;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    g_sdl.surface = SDL_CreateRGBSurfaceWithFormat(0, frame_w, frame_h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!g_sdl.surface) return false;
    g_sdl.r = SDL_CreateSoftwareRenderer(g_sdl.surface);
    if (!g_sdl.r) return false;
    for (int k = 0; k < 3; ++k) {
        const ArtDef& d = art_defs[k];
        g_sdl.tex.emplace_back();
        for (int f = 0; f < d.frames; ++f) g_sdl.tex.back().push_back(make_texture(paint_art(k, d.w, d.h, f)));
    }
    Image atlas;
    // All glyphs go side by side into one texture of 372 x 8 pixels, so a glyph's index times 6 is
    // its left edge.
    atlas.resize(glyph_w * glyphs, glyph_h, 0);
    for (int i = 0; i < glyphs; ++i) {
        Image g = paint_glyph(i);
        for (int y = 0; y < glyph_h; ++y)
            for (int x = 0; x < glyph_w; ++x) atlas.at(i * glyph_w + x, y) = g.at(x, y);
    }
    g_sdl.font = make_texture(atlas);
    // the same character map as ours (ASCII part is enough for the scene's texts)
    const std::string m = font_map;
    int idx = 0;
    for (size_t i = 0; i < m.size(); ++idx) {
        unsigned char c = uint8_t(m[i]);
        // The lead byte tells how long the UTF-8 character is, so idx counts characters and not
        // bytes. The two-byte degree sign takes one index: 'A' starts at byte 31 but is glyph 30.
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        if (len == 1) g_sdl.glyph_of[c] = idx;
        i += len;
    }
    return true;
}

void sdl_road(const Scene& sc) {
    // Splits the outline order into two triangles sharing the diagonal from top-left to
    // bottom-right.
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (const Quad& q : sc.road) {
        SDL_Color c{Uint8(q.c >> 16), Uint8(q.c >> 8), Uint8(q.c), 255};
        SDL_Vertex v[4];
        for (int k = 0; k < 4; ++k) v[k] = {{q.x[k], q.y[k]}, c, {0, 0}};
        SDL_RenderGeometry(g_sdl.r, nullptr, v, 4, idx, 6);
    }
}
void sdl_sprites(const Scene& sc) {
    for (const SpriteDraw& s : sc.sprites) {
        const ArtDef& d = art_defs[s.kind];
        // Turns the bottom-centre anchor into a top-left corner: a car at (160, 200) with scale 2
        // becomes a 128 x 80 rectangle at (96, 120).
        SDL_FRect dst{s.x - d.w / 2.0f * s.scale, s.y - d.h * s.scale, d.w * s.scale, d.h * s.scale};
        SDL_RenderCopyExF(g_sdl.r, g_sdl.tex[size_t(s.kind)][size_t(s.frame)], nullptr, &dst, 0, nullptr,
                          s.mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
}
void sdl_texts(const Scene& sc) {
    for (const TextDraw& t : sc.texts) {
        // The glyphs are painted white, so multiplying by this colour gives exactly the text's
        // colour.
        SDL_SetTextureColorMod(g_sdl.font, Uint8(t.c >> 16), Uint8(t.c >> 8), Uint8(t.c));
        for (size_t k = 0; k < t.s.size(); ++k) {
            auto it = g_sdl.glyph_of.find(uint8_t(t.s[k]));
            // A character without a glyph is skipped but still takes up its cell, since the
            // position below comes from k.
            if (it == g_sdl.glyph_of.end()) continue;
            SDL_Rect src{it->second * glyph_w, 0, glyph_w, glyph_h};
            SDL_FRect dst{t.x + k * glyph_w * t.scale, t.y, glyph_w * t.scale, glyph_h * t.scale};
            SDL_RenderCopyF(g_sdl.r, g_sdl.font, &src, &dst);
        }
    }
}
void sdl_overlay(const Scene& sc) {
    SDL_SetRenderDrawBlendMode(g_sdl.r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(g_sdl.r, Uint8(sc.overlay >> 16), Uint8(sc.overlay >> 8), Uint8(sc.overlay),
                           Uint8(std::lround(sc.overlay_alpha * 255)));
    SDL_RenderFillRect(g_sdl.r, nullptr);
    SDL_SetRenderDrawBlendMode(g_sdl.r, SDL_BLENDMODE_NONE);
}
void sdl_whole_frame(const Scene& sc) {
    SDL_SetRenderDrawColor(g_sdl.r, 0x60, 0x90, 0xD0, 255);
    SDL_RenderClear(g_sdl.r);
    sdl_road(sc);
    sdl_sprites(sc);
    sdl_texts(sc);
    sdl_overlay(sc);
    // SDL may queue draw calls; the flush makes sure the pixels are in the surface before
    // diff_percent reads them.
    SDL_RenderFlush(g_sdl.r);
}

// ---- benchmarks --------------------------------------------------------------------

void count_frames(benchmark::State& st) { st.counters["frames/s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate); }

// Times one part of the scene. The frame is cleared once before the loop, so parts other than the
// whole frame are drawn over their own earlier result.
template <void (*Part)(const Scene&)>
void BM_ours(benchmark::State& st) {
    setup_gfx();
    const Scene& sc = scene();
    gfx_clear(0x6090D0);
    for (auto _ : st) {
        Part(sc);
        benchmark::DoNotOptimize(gfx_frame().px.data());
        benchmark::ClobberMemory();
    }
    count_frames(st);
}

template <void (*Part)(const Scene&)>
void BM_sdl(benchmark::State& st) {
    if (!setup_sdl()) {
        st.SkipWithError(SDL_GetError());
        return;
    }
    const Scene& sc = scene();
    SDL_SetRenderDrawColor(g_sdl.r, 0x60, 0x90, 0xD0, 255);
    SDL_RenderClear(g_sdl.r);
    for (auto _ : st) {
        Part(sc);
        // Flushing inside the loop counts the queued drawing in the iteration that asked for it.
        SDL_RenderFlush(g_sdl.r);
        benchmark::DoNotOptimize(g_sdl.surface->pixels);
        benchmark::ClobberMemory();
    }
    count_frames(st);
}

// The names matter: the reporter pairs results by a common base with the endings "/ours" and
// "/sdl_software", and prints their times as microseconds, so each pair needs both endings and
// this unit.
BENCHMARK(BM_ours<gfx_whole_frame>)->Name("frame/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sdl<sdl_whole_frame>)->Name("frame/sdl_software")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours<gfx_road>)->Name("road_240_trapezoids/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sdl<sdl_road>)->Name("road_240_trapezoids/sdl_software")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours<gfx_sprites>)->Name("sprites_300/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sdl<sdl_sprites>)->Name("sprites_300/sdl_software")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours<gfx_texts>)->Name("glyphs_200/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sdl<sdl_texts>)->Name("glyphs_200/sdl_software")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours<gfx_overlay>)->Name("overlay/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sdl<sdl_overlay>)->Name("overlay/sdl_software")->Unit(benchmark::kMicrosecond);

// Prints, after the table, how many times faster ours is for each pair.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the pair; otherwise the one run.
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // An aggregate is stored under its run name, which lacks the "_median" ending, so the
            // pairing by suffix works with and without repetitions.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") times_[r.run_name.str()] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, t] : times_) {
            const std::string suffix = "/ours";
            // The length is checked first because the subtraction is unsigned and would wrap for a
            // name shorter than the suffix.
            if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string base = name.substr(0, name.size() - suffix.size());
            auto sdl = times_.find(base + "/sdl_software");
            if (sdl != times_.end() && t > 0)
                std::printf("%-22s ours %9.1f us   sdl software %9.1f us   %5.1fx faster\n", base.c_str(), t, sdl->second,
                            sdl->second / t);
        }
        std::printf("same scene check: %.1f %% of frame pixels differ by more than 24 in a channel\n", diff_percent());
    }

private:
    // Both renderers draw the same scene; their rasterization rules differ only at edges.
    static double diff_percent() {
        // Without an SDL picture to compare, the frames count as wholly different.
        if (!setup_sdl()) return 100;
        setup_gfx();
        gfx_whole_frame(scene());
        sdl_whole_frame(scene());
        int differ = 0;
        for (int y = 0; y < frame_h; ++y) {
            // The pitch is in bytes and may exceed the visible width, so it is divided by 4 to
            // step a pointer to 32-bit pixels.
            const auto* row = static_cast<const uint32_t*>(g_sdl.surface->pixels) + y * g_sdl.surface->pitch / 4;
            for (int x = 0; x < frame_w; ++x) {
                uint32_t a = gfx_frame().at(x, y), b = row[x];
                // Compares the three colour channels and ignores alpha. The break counts a pixel
                // once however many channels differ.
                for (int sh = 0; sh < 24; sh += 8)
                    if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > 24) { ++differ; break; }
            }
        }
        return 100.0 * differ / (frame_w * frame_h);
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_sdl.r) SDL_DestroyRenderer(g_sdl.r);  // also frees its textures
    // Freed after the renderer, which draws into this surface.
    if (g_sdl.surface) SDL_FreeSurface(g_sdl.surface);
    return 0;
}

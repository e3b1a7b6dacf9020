// The sprite store: named sprites with frames, size and origin, and their PNG overrides.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include "platform/gfx_raster.h"
#include "platform/sprites.h"

// A frame at 1 / 2^k of its size, for drawing it small.
struct SpriteLevel {
    Image img;
    std::vector<SpriteRowSpan> rows;
    std::vector<SpriteRun> runs;
};

struct SpriteArt {
    std::vector<Image> frames;                      // all of one size, at least one
    std::vector<std::vector<SpriteRowSpan>> rows;   // per frame, per row: visible columns
    std::vector<std::vector<SpriteRun>> runs;       // per frame: what the rows point into
    std::vector<std::vector<SpriteLevel>> levels;   // per frame: halves, quarters ...
    std::vector<SpriteFrameDraw> draw;              // per frame: all of the above, by pointer
};

namespace {

struct SpriteRec {
    // What every draw reads first, together: the art's frames ready to draw, and its size.
    const SpriteFrameDraw* draw = nullptr;          // nframes of them; null without art
    int nframes = 0, w = 0, h = 0;
    int ox = 0, oy = 0;                             // origin, pixels from the top-left
    bool missing_logged = false;
    SpriteArtPtr art;                               // null without art; owns what draw points into
    std::string name;
};

std::vector<SpriteRec> g_sprites;
std::map<std::string, int, std::less<>> g_ids;
const std::string g_no_name;
SpritePainter g_pending = nullptr;

// Runs a deferred painter before anything that looks at art or stores some.
void need_art() {
    if (!g_pending) return;
    SpritePainter paint = g_pending;
    g_pending = nullptr;  // its own sprite_add calls must not run it again
    paint();
}

constexpr int max_side = 8192;  // larger art is refused, whatever its source

const SpriteRec* rec(int id) {
    return id >= 0 && size_t(id) < g_sprites.size() ? &g_sprites[size_t(id)] : nullptr;
}

int frame_index(const SpriteRec& s, int frame) {
    const int n = s.nframes;
    if (unsigned(frame) < unsigned(n)) return frame;  // the usual case, without a division
    int f = frame % n;
    return f < 0 ? f + n : f;
}

// Clear gaps shorter than this stay inside a blend run; opaque stretches shorter than
// copy_min are blended with their neighbours: short runs cost more than they save.
constexpr int gap_min = 4, copy_min = 8;

void row_runs(const uint32_t* r, int f, int e, std::vector<SpriteRun>& out) {
    auto alpha = [&](int x) { return r[x] >> 24; };
    // out holds the rows before this one too: only a run of this row may grow.
    const size_t mine = out.size();
    auto extends = [&](int x) { return out.size() > mine && !out.back().copy && out.back().x1 == x; };
    int x = f;
    while (x < e) {
        if (alpha(x) == 0) {
            int g = x;
            while (g < e && alpha(g) == 0) ++g;
            // A short gap joins the blend run before it (there is one: x > f here).
            if (g - x < gap_min && extends(x)) out.back().x1 = uint16_t(g);
            x = g;
            continue;
        }
        int y = x;
        while (y < e && alpha(y) == 255) ++y;
        if (y - x >= copy_min) {
            out.push_back({uint16_t(x), uint16_t(y), true});
            x = y;
            continue;
        }
        // A blend run: up to the next long opaque stretch or long gap.
        int z = x;
        while (z < e) {
            if (alpha(z) == 0) {
                int g = z;
                while (g < e && alpha(g) == 0) ++g;
                if (g - z >= gap_min || g == e) break;
                z = g;
                continue;
            }
            int o = z;
            while (o < e && alpha(o) == 255) ++o;
            if (o - z >= copy_min) break;
            z = o > z ? o : z + 1;
        }
        if (extends(x)) out.back().x1 = uint16_t(z);
        else out.push_back({uint16_t(x), uint16_t(z), false});
        x = z;
    }
}

std::vector<SpriteRowSpan> row_spans(const Image& img, std::vector<SpriteRun>& runs) {
    std::vector<SpriteRowSpan> rows(size_t(img.h));
    std::vector<size_t> first_run(size_t(img.h));
    runs.clear();
    for (int y = 0; y < img.h; ++y) {
        const uint32_t* r = img.px.data() + size_t(y) * size_t(img.w);
        int f = 0, e = img.w;
        while (f < img.w && (r[f] >> 24) == 0) ++f;
        while (e > f && (r[e - 1] >> 24) == 0) --e;
        if (f == img.w) f = e = 0;
        int best0 = 0, best1 = 0;
        for (int x = f; x < e;) {
            if ((r[x] >> 24) != 255) { ++x; continue; }
            int x1 = x;
            while (x1 < e && (r[x1] >> 24) == 255) ++x1;
            if (x1 - x > best1 - best0) { best0 = x; best1 = x1; }
            x = x1;
        }
        first_run[size_t(y)] = runs.size();
        const size_t before = runs.size();
        row_runs(r, f, e, runs);
        rows[size_t(y)] = {uint16_t(f), uint16_t(e), uint16_t(best0), uint16_t(best1),
                           uint16_t(std::min<size_t>(runs.size() - before, 65535)), nullptr};
    }
    // Pointers only once the run list has stopped growing.
    for (int y = 0; y < img.h; ++y) rows[size_t(y)].runs = runs.data() + first_run[size_t(y)];
    return rows;
}

constexpr int max_level = sprite_max_level;
constexpr int smallest_level = 8;    // no level whose larger side is below this

// Level k of img: the pixel nearest the centre of each 2^k x 2^k block, as a draw at that
// scale would pick it.
Image level_of(const Image& img, int k) {
    const int f = 1 << k;
    Image out;
    out.resize((img.w + f - 1) / f, (img.h + f - 1) / f, 0);
    for (int y = 0; y < out.h; ++y) {
        const int sy = std::min(img.h - 1, y * f + f / 2);
        for (int x = 0; x < out.w; ++x) out.at(x, y) = img.at(std::min(img.w - 1, x * f + f / 2), sy);
    }
    return out;
}

// Empty when the frames can be stored; otherwise why not.
const char* frames_problem(const std::vector<Image>& frames) {
    if (frames.empty()) return "no frames";
    const int w = frames[0].w, h = frames[0].h;
    if (w <= 0 || h <= 0) return "empty frame";
    if (w > max_side || h > max_side) return "frame too large";
    for (const Image& f : frames) {
        if (f.w != w || f.h != h) return "frames differ in size";
        if (f.px.size() != size_t(w) * size_t(h)) return "frame pixels do not match its size";
    }
    return nullptr;
}

}  // namespace

int sprite_get(std::string_view name) {
    auto it = g_ids.find(name);
    if (it != g_ids.end()) return it->second;
    int id = int(g_sprites.size());
    g_sprites.push_back(SpriteRec{});
    g_sprites.back().name = std::string(name);
    g_ids.emplace(std::string(name), id);
    return id;
}

void sprite_paint_when_needed(SpritePainter paint) { g_pending = paint; }

int sprite_find(std::string_view name) {
    need_art();
    auto it = g_ids.find(name);
    return it == g_ids.end() ? -1 : it->second;
}

SpriteArtPtr sprite_art_make(std::vector<Image> frames, const char** why) {
    if (const char* problem = frames_problem(frames)) {
        if (why) *why = problem;
        return nullptr;
    }
    auto art = std::make_shared<SpriteArt>();
    art->runs.assign(frames.size(), {});
    art->rows.reserve(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) art->rows.push_back(row_spans(frames[i], art->runs[i]));
    art->levels.resize(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        for (int k = 1; k <= max_level && std::max(frames[i].w, frames[i].h) >> k >= smallest_level; ++k) {
            SpriteLevel lv;
            lv.img = level_of(frames[i], k);
            lv.rows = row_spans(lv.img, lv.runs);
            art->levels[i].push_back(std::move(lv));
        }
    art->frames = std::move(frames);
    auto binary = [](const Image& img) {
        for (uint32_t px : img.px)
            if ((px >> 24) != 0 && (px >> 24) != 255) return false;
        return true;
    };
    // Pointers only now: nothing above moves any more.
    art->draw.resize(art->frames.size());
    for (size_t i = 0; i < art->frames.size(); ++i) {
        SpriteFrameDraw& d = art->draw[i];
        const Image& f = art->frames[i];
        d.level[0] = {f.px.data(), art->rows[i].data(), f.w, f.h, binary(f)};
        d.levels = 1 + int(art->levels[i].size());
        for (size_t k = 0; k < art->levels[i].size(); ++k) {
            const SpriteLevel& lv = art->levels[i][k];
            d.level[k + 1] = {lv.img.px.data(), lv.rows.data(), lv.img.w, lv.img.h, binary(lv.img)};
        }
    }
    return art;
}

const std::vector<Image>& sprite_art_frames(const SpriteArt& art) { return art.frames; }

int sprite_add_art(std::string_view name, SpriteArtPtr art, int ox, int oy) {
    need_art();
    int id = sprite_get(name);
    SpriteRec& s = g_sprites[size_t(id)];
    if (!art) {
        // Earlier art stays; without any the sprite draws as missing.
        std::fprintf(stderr, "sprites: art for '%s' refused: no frames\n", s.name.c_str());
        return id;
    }
    gfx_scratch_reserve_source(art->frames[0].w);
    s.draw = art->draw.data();
    s.nframes = int(art->frames.size());
    s.w = art->frames[0].w;
    s.h = art->frames[0].h;
    s.art = std::move(art);
    s.ox = ox;
    s.oy = oy;
    return id;
}

int sprite_add(std::string_view name, std::vector<Image> frames, int ox, int oy) {
    need_art();
    const char* why = nullptr;
    SpriteArtPtr art = sprite_art_make(std::move(frames), &why);
    if (!art) {
        int id = sprite_get(name);
        std::fprintf(stderr, "sprites: art for '%s' refused: %s\n", g_sprites[size_t(id)].name.c_str(), why);
        return id;
    }
    return sprite_add_art(name, std::move(art), ox, oy);
}

bool sprite_has_art(int id) {
    need_art();
    const SpriteRec* s = rec(id);
    return s && s->draw;
}
int sprite_width(int id) { return sprite_has_art(id) ? g_sprites[size_t(id)].w : 0; }
int sprite_height(int id) { return sprite_has_art(id) ? g_sprites[size_t(id)].h : 0; }
int sprite_frames(int id) { return sprite_has_art(id) ? g_sprites[size_t(id)].nframes : 0; }
int sprite_origin_x(int id) { return sprite_has_art(id) ? g_sprites[size_t(id)].ox : 0; }
int sprite_origin_y(int id) { return sprite_has_art(id) ? g_sprites[size_t(id)].oy : 0; }
const std::string& sprite_name(int id) {
    const SpriteRec* s = rec(id);
    return s ? s->name : g_no_name;
}

const Image* sprite_frame(int id, int frame) {
    if (!sprite_has_art(id)) return nullptr;
    const SpriteRec& s = g_sprites[size_t(id)];
    return &s.art->frames[size_t(frame_index(s, frame))];
}

const SpriteFrameDraw* sprite_frame_draw(int id, int frame) {
    if (!sprite_has_art(id)) return nullptr;
    const SpriteRec& s = g_sprites[size_t(id)];
    return &s.draw[frame_index(s, frame)];
}

bool sprite_note_missing(int id) {
    if (id < 0 || size_t(id) >= g_sprites.size() || g_sprites[size_t(id)].missing_logged) return false;
    g_sprites[size_t(id)].missing_logged = true;
    return true;
}

int sprite_count() { return int(g_sprites.size()); }

void sprite_reset() {
    g_pending = nullptr;
    g_sprites.clear();
    g_ids.clear();
}

int sprite_load_overrides(const std::string& dir) {
    if (dir.empty()) return 0;
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    std::error_code missing;
    if (!std::filesystem::is_directory(prefix, missing)) return 0;
    need_art();
    int replaced = 0;
    for (int id = 0; id < sprite_count(); ++id) {
        if (!sprite_has_art(id)) continue;
        const std::string path = prefix + g_sprites[size_t(id)].name + ".png";
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        Image strip;
        if (!image_load_png(path, strip)) {
            std::fprintf(stderr, "sprites: override %s refused, built-in art kept\n", path.c_str());
            continue;
        }
        const SpriteRec& s = g_sprites[size_t(id)];
        const std::vector<Image>& built = s.art->frames;
        int n = int(built.size());
        int fw = strip.w / n;
        if (strip.w % n != 0) {
            // Not the built-in count: square frames of the strip's height.
            fw = strip.h;
            n = strip.w / strip.h;
        }
        if (n < 1 || fw < 1) {
            std::fprintf(stderr, "sprites: override %s refused: %dx%d holds no frame\n", path.c_str(), strip.w, strip.h);
            continue;
        }
        std::vector<Image> frames(static_cast<size_t>(n));
        for (int f = 0; f < n; ++f) {
            Image& out = frames[size_t(f)];
            out.resize(fw, strip.h);
            for (int y = 0; y < strip.h; ++y) {
                const uint32_t* src = strip.px.data() + size_t(y) * size_t(strip.w) + size_t(f) * size_t(fw);
                std::copy(src, src + fw, out.px.data() + size_t(y) * size_t(fw));
            }
        }
        // The origin keeps its place relative to the frame.
        int ox = int(std::lround(double(s.ox) * fw / built[0].w));
        int oy = int(std::lround(double(s.oy) * strip.h / built[0].h));
        std::string name = s.name;
        sprite_add(name, std::move(frames), ox, oy);
        ++replaced;
    }
    return replaced;
}

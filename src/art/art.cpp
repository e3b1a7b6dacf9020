// Start-up painting of all built-in art, and the helpers that store finished frames.
#include "art/art.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "art/font.h"
#include "art/painters.h"
#include "platform/tasks.h"

namespace {

// Where art::add puts the sprites of the family this thread paints: each family fills
// its own list, so the registration order does not depend on which thread ran first.
thread_local std::vector<ArtSprite>* t_painted = nullptr;

struct Family {
    void (*paint)(int part);
    const int* parts;  // null for a family painted in one go
    int cost;          // relative painting time of one part, to start the longest first
};

// Registration order. The costs only choose which part a free thread takes next.
constexpr Family families[] = {
    {art::paint_vehicles, &art::vehicle_parts, 16},
    {[](int) { art::paint_traffic(); }, nullptr, 10},
    {[](int) { art::paint_markers(); }, nullptr, 1},
    {[](int) { art::paint_effects(); }, nullptr, 2},
    {[](int) { art::paint_backdrops(); }, nullptr, 16},
    {[](int) { art::paint_plants(); }, nullptr, 8},
    {art::paint_buildings, &art::building_parts, 5},
    {[](int) { art::paint_signs(); }, nullptr, 9},
    {[](int) { art::paint_extras(); }, nullptr, 1},
    {[](int) { art::paint_ui(); }, nullptr, 3},
    {art::paint_landmarks, &art::landmark_parts, 4},
    {[](int) { art::paint_skylines(); }, nullptr, 32},
};
constexpr int family_count = int(std::size(families));

std::vector<ArtSprite> g_builtin;  // painted once per process, shared with the store
bool g_painted = false;
bool g_on_demand = false;

void put_art() {
    art_paint_font();
    if (!g_painted) {
        g_builtin = art_paint(tasks_threads());
        g_painted = true;
    }
    for (const ArtSprite& s : g_builtin) {
        if (!s.art) {
            // Nothing stored under the name: it draws as missing.
            std::fprintf(stderr, "sprites: art for '%s' refused: %s\n", s.name.c_str(), s.why ? s.why : "no art");
            sprite_get(s.name);
            continue;
        }
        sprite_add_art(s.name, s.art, s.ox, s.oy);
    }
}

}  // namespace

namespace art {

void add(std::string_view name, std::vector<Image> frames, int ox, int oy) {
    if (!t_painted) {
        sprite_add(name, std::move(frames), ox, oy);
        return;
    }
    ArtSprite s;
    s.name = std::string(name);
    s.art = sprite_art_make(std::move(frames), &s.why);
    s.ox = ox;
    s.oy = oy;
    t_painted->push_back(std::move(s));
}

void add_bottom(std::string_view name, std::vector<Image> frames) {
    if (frames.empty()) return;
    int w = frames[0].w, h = frames[0].h;
    add(name, std::move(frames), w / 2, h);
}

void add_centre(std::string_view name, std::vector<Image> frames) {
    if (frames.empty()) return;
    int w = frames[0].w, h = frames[0].h;
    add(name, std::move(frames), w / 2, h / 2);
}

std::vector<Image> pad_bottom(std::vector<Image> frames) {
    int w = 0, h = 0;
    for (const Image& f : frames) { w = std::max(w, f.w); h = std::max(h, f.h); }
    for (Image& f : frames) {
        if (f.w == w && f.h == h) continue;
        Image p = make_image(w, h);
        blit(p, f, (w - f.w) / 2, h - f.h);
        f = std::move(p);
    }
    return frames;
}

}  // namespace art

std::vector<ArtSprite> art_paint(int threads) {
    struct Job { int family, part; };
    std::vector<Job> jobs;
    for (int f = 0; f < family_count; ++f) {
        const int n = families[f].parts ? *families[f].parts : 1;
        for (int p = 0; p < n; ++p) jobs.push_back({f, p});
    }
    // Each job fills its own list, indexed by its place in registration order.
    std::vector<std::vector<ArtSprite>> painted(jobs.size());
    std::vector<int> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return families[jobs[size_t(a)].family].cost > families[jobs[size_t(b)].family].cost;
    });
    tasks_run(int(jobs.size()), [&](int k) {
        const int j = order[size_t(k)];
        t_painted = &painted[size_t(j)];
        try {
            families[jobs[size_t(j)].family].paint(jobs[size_t(j)].part);
        } catch (...) {
            t_painted = nullptr;
            throw;
        }
        t_painted = nullptr;
    }, threads);
    std::vector<ArtSprite> out;
    for (std::vector<ArtSprite>& p : painted) std::move(p.begin(), p.end(), std::back_inserter(out));
    return out;
}

void art_paint_all() {
    sprite_paint_when_needed(g_on_demand ? put_art : nullptr);
    if (!g_on_demand) put_art();
}

void art_paint_on_demand(bool on) { g_on_demand = on; }

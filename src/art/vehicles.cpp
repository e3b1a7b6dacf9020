// The six player vehicles as models, baked in seven steering poses and two wheel phases,
// with brake-lamp overlays cut from the same bakes.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "art/bake.h"
#include "art/painters.h"
#include "art/vehicles.h"

namespace art {

namespace {

// Lamp pixels of a bake become the lit overlay: a hot core, a red rim and a soft halo.
Image lamp_overlay(const Baked& b, const std::vector<int>& lamp_mats, Rgb lit) {
    Image o = make_image(b.img.w, b.img.h);
    auto is_lamp = [&](int x, int y) {
        if (!inside(b.img, x, y)) return false;
        int m = b.mat[size_t(y) * size_t(b.img.w) + size_t(x)];
        return std::find(lamp_mats.begin(), lamp_mats.end(), m) != lamp_mats.end() &&
               (b.img.at(x, y) >> 24) == 255;
    };
    std::vector<uint8_t> lamp(b.mat.size(), 0);
    for (int y = 0; y < o.h; ++y)
        for (int x = 0; x < o.w; ++x) lamp[size_t(y) * size_t(o.w) + size_t(x)] = is_lamp(x, y);
    int bx0, by0, bx1, by1;
    bx0 = o.w; by0 = o.h; bx1 = -1; by1 = -1;
    for (int y = 0; y < o.h; ++y)
        for (int x = 0; x < o.w; ++x)
            if (lamp[size_t(y) * size_t(o.w) + size_t(x)]) {
                bx0 = std::min(bx0, x); bx1 = std::max(bx1, x);
                by0 = std::min(by0, y); by1 = std::max(by1, y);
            }
    if (bx1 < 0) return o;
    // Halo first, then the lamps on top.
    for (int y = std::max(0, by0 - 3); y <= std::min(o.h - 1, by1 + 3); ++y)
        for (int x = std::max(0, bx0 - 4); x <= std::min(o.w - 1, bx1 + 4); ++x) {
            if (lamp[size_t(y) * size_t(o.w) + size_t(x)]) continue;
            int best = 99;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    if (inside(o, x + dx, y + dy) && lamp[size_t(y + dy) * size_t(o.w) + size_t(x + dx)])
                        best = std::min(best, std::max(std::abs(dx), std::abs(dy)));
            if (best <= 1) o.at(x, y) = with_alpha(lit, 150);
            else if (best <= 3) o.at(x, y) = with_alpha(lit, 70);
        }
    for (int y = 0; y < o.h; ++y)
        for (int x = 0; x < o.w; ++x) {
            if (!lamp[size_t(y) * size_t(o.w) + size_t(x)]) continue;
            bool core = is_lamp(x - 1, y) && is_lamp(x + 1, y) && is_lamp(x, y - 1) && is_lamp(x, y + 1);
            o.at(x, y) = opaque(core ? mix(lit, 0xFFF4DC, 0.75f) : mix(lit, 0xFFB090, 0.25f));
        }
    return o;
}

}  // namespace

PoseBake bake_poses(const std::function<std::vector<int>(Model&, int)>& build, const PoseSetup& s) {
    PoseBake out;
    const int big_w = s.frame_w + 80, big_h = 200, ground = 186;
    std::vector<Baked> bakes;
    std::vector<std::vector<int>> lamps;
    for (size_t p = 0; p < s.yaw.size(); ++p)
        for (int phase = 0; phase < s.phases; ++phase) {
            Model m;
            std::vector<int> lm = build(m, phase);
            View v;
            v.w = big_w; v.h = big_h; v.ox = big_w / 2.0f; v.oy = float(ground);
            v.scale = s.scale; v.pitch = s.pitch; v.persp = s.persp;
            v.yaw = s.yaw[p];
            v.roll = p < s.roll.size() ? s.roll[p] : 0;
            bakes.push_back(bake(m, v));
            lamps.push_back(lm);
        }
    int top = big_h, bottom = 0;
    for (const Baked& b : bakes) {
        int x0, y0, x1, y1;
        if (opaque_box(b.img, x0, y0, x1, y1)) { top = std::min(top, y0); bottom = std::max(bottom, y1); }
    }
    top = std::max(0, top - std::max(1, s.top_margin));  // a clear row above the roof
    int h = std::max(1, bottom - top + 1);
    for (size_t i = 0; i < bakes.size(); ++i) {
        const Baked& b = bakes[i];
        int x0, y0, x1, y1;
        int cx = big_w / 2, lift = 0;
        if (opaque_box(b.img, x0, y0, x1, y1)) {
            if (s.centre_box) cx = (x0 + x1 + 1) / 2;
            lift = bottom - y1;  // every frame stands on the bottom row, whatever its lean
        }
        int left = cx - s.frame_w / 2;
        Image lit = lamp_overlay(b, lamps[i], s.lamp_lit);
        Image f = make_image(s.frame_w, h), l = make_image(s.frame_w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < s.frame_w; ++x) {
                if (!inside(b.img, left + x, top + y - lift)) continue;
                f.at(x, y) = b.img.at(left + x, top + y - lift);
                l.at(x, y) = lit.at(left + x, top + y - lift);
            }
        out.frames.push_back(std::move(f));
        out.lamps.push_back(std::move(l));
    }
    return out;
}

namespace {

constexpr float steer_step = 3.0f;  // degrees of yaw per steering pose

PoseSetup car_setup() {
    PoseSetup s;
    s.frame_w = 112;
    for (int p = 0; p < 7; ++p) s.yaw.push_back((p - 3) * steer_step);
    s.pitch = 11; s.persp = 420; s.phases = 2; s.scale = 0.84f;
    return s;
}

// Shared four-wheeler layout (model units = sprite pixels): rear at -z, nose at +z.
struct CarShape {
    Rgb paint, lower, glass, trim;
    float hw = 44;       // body half width
    float hl = 92;       // body half length
    float sill = 11;     // underside height
    float belt = 27;     // top of the lower body
    float deck = 33;     // top of the rear deck
    float cab_hw = 35, cab_top_hw = 27;
    float cab_h = 52;    // roof height
    float cab_z0 = -44, cab_z1 = 30, roof_z0 = -22, roof_z1 = 12;
    float wheel_r = 14, wheel_hw = 8, wheel_x = 37;
    float tuck_rear = 4, tuck_front = 6;  // how far the shoulder draws in at the deck
    float nose_drop = 3;                  // how far the deck falls toward the nose
};

struct CarMats { int paint, lower, glass, trim, tyre, tyre2, rim, lamp, plate, chrome, black; };

CarMats car_mats(Model& m, const CarShape& c) {
    CarMats k;
    k.paint = model_mat(m, c.paint, 0.05f);
    k.lower = model_mat(m, c.lower);
    k.glass = model_mat(m, ramp_of(0x141A2C, 0x243048, 0x3A5070, 0x7A9CC0));
    k.trim = model_mat(m, c.trim);
    k.tyre = model_mat(m, ramp_of(0x0C0C10, 0x16161A, 0x202026, 0x30303A));
    k.tyre2 = model_mat(m, ramp_of(0x060608, 0x0E0E12, 0x18181C, 0x26262C));
    k.rim = model_mat(m, 0x9AA0AC);
    k.lamp = model_mat(m, ramp_of(0x3A0A0E, 0x5A1014, 0x7A161A, 0xA8302C));
    k.plate = model_mat(m, ramp_of(0x8A8A80, 0xB8B8AE, 0xDCDCD2, 0xF2F2EA));
    k.chrome = model_mat(m, 0xB8BEC8, 0.1f);
    k.black = model_mat(m, ramp_of(0x0E0E12, 0x18181E, 0x24242C, 0x34343E));
    return k;
}

// Body, cabin, wheels, bumper, plate; the caller adds lamps and its own details.
void car_base(Model& m, const CarShape& c, const CarMats& k, int phase) {
    float spin = phase ? 15.0f : 0.0f;
    for (float sx : {-1.0f, 1.0f})
        for (float z : {-c.hl + 32, c.hl - 30})
            model_wheel(m, {sx * c.wheel_x, c.wheel_r, z}, c.wheel_r, c.wheel_hw, 12, k.tyre, k.tyre2, spin);
    // Lower body, slightly narrower at the sill.
    model_hex(m, {V3{-c.hw + 3, c.sill, -c.hl}, V3{c.hw - 3, c.sill, -c.hl}, V3{c.hw - 3, c.sill, c.hl},
                  V3{-c.hw + 3, c.sill, c.hl}, V3{-c.hw, c.belt, -c.hl + 2}, V3{c.hw, c.belt, -c.hl + 2},
                  V3{c.hw, c.belt, c.hl - 4}, V3{-c.hw, c.belt, c.hl - 4}}, k.lower);
    // Shoulder up to the deck, tapering in.
    model_hex(m, {V3{-c.hw, c.belt, -c.hl + 2}, V3{c.hw, c.belt, -c.hl + 2}, V3{c.hw, c.belt, c.hl - 4},
                  V3{-c.hw, c.belt, c.hl - 4}, V3{-c.hw + c.tuck_rear, c.deck, -c.hl + 8},
                  V3{c.hw - c.tuck_rear, c.deck, -c.hl + 8}, V3{c.hw - c.tuck_front, c.deck - c.nose_drop, c.hl - 12},
                  V3{-c.hw + c.tuck_front, c.deck - c.nose_drop, c.hl - 12}}, k.paint);
    // Cabin: glass house with the roof in paint.
    float gh = c.cab_h - 3;
    model_hex(m, {V3{-c.cab_hw, c.deck, c.cab_z0}, V3{c.cab_hw, c.deck, c.cab_z0}, V3{c.cab_hw, c.deck, c.cab_z1},
                  V3{-c.cab_hw, c.deck, c.cab_z1}, V3{-c.cab_top_hw, gh, c.roof_z0}, V3{c.cab_top_hw, gh, c.roof_z0},
                  V3{c.cab_top_hw, gh, c.roof_z1}, V3{-c.cab_top_hw, gh, c.roof_z1}}, k.glass);
    model_box(m, {0, gh + 1.5f, (c.roof_z0 + c.roof_z1) / 2}, {c.cab_top_hw, 1.5f, (c.roof_z1 - c.roof_z0) / 2}, k.paint);
    // Rear bumper and number plate.
    model_box(m, {0, c.sill + 4, -c.hl - 1}, {c.hw - 2, 4.5f, 3}, k.trim);
    model_box(m, {0, c.sill + 12, -c.hl - 0.6f}, {10, 3.5f, 1}, k.plate);
}

void tail_lamps(Model& m, const CarShape& c, const CarMats& k, float x0, float x1, float y0, float y1) {
    for (float sx : {-1.0f, 1.0f}) {
        model_box(m, {sx * (x0 + x1) / 2, (y0 + y1) / 2, -c.hl + 1.5f}, {(x1 - x0) / 2 + 1.5f, (y1 - y0) / 2 + 1.5f, 1.6f}, k.black);
        model_box(m, {sx * (x0 + x1) / 2, (y0 + y1) / 2, -c.hl + 0.5f}, {(x1 - x0) / 2, (y1 - y0) / 2, 1.6f}, k.lamp);
    }
}

// A tail pipe set into the rear bumper: a chrome rim round a dark bore, so it reads as a
// pipe and not as a block hanging under the car. The car is drawn at about three quarters
// of its sprite size, which drops a column or row in four: a pipe any smaller, or two side
// by side, loses a rim there and reads like a letter.
void exhaust(Model& m, const CarShape& c, const CarMats& k, float x, float r = 3.2f) {
    const float y = c.sill + 3.5f, z = -c.hl - 3.5f;  // just proud of the bumper
    model_box(m, {x, y, z}, {r, r * 0.78f, 1.6f}, k.chrome);
    model_box(m, {x, y, z - 1.4f}, {r * 0.47f, r * 0.33f, 0.4f}, k.black);
}

std::vector<int> build_sport(Model& m, int phase) {
    CarShape c;
    c.paint = 0xD02A2A; c.lower = 0xB42222; c.trim = 0x4A4A56;
    CarMats k = car_mats(m, c);
    car_base(m, c, k, phase);
    tail_lamps(m, c, k, 24, 41, 21, 27);
    model_box(m, {0, 24, -c.hl + 1.2f}, {21, 2.5f, 1.4f}, k.black);
    // Rear wing on two posts.
    for (float sx : {-1.0f, 1.0f}) model_box(m, {sx * 26, c.deck + 4, -c.hl + 10}, {2, 4, 2}, k.black);
    model_box(m, {0, c.deck + 9, -c.hl + 10}, {43, 1.6f, 6}, k.paint);
    for (float sx : {-1.0f, 1.0f}) exhaust(m, c, k, sx * 15.5f);
    model_box(m, {0, c.sill + 1, -c.hl - 2}, {22, 1.5f, 2}, k.black);
    return {k.lamp};
}

std::vector<int> build_green(Model& m, int phase) {
    CarShape c;
    c.paint = 0x3CC24A; c.lower = 0x2EA03C; c.trim = 0x1E2228;
    c.cab_h = 54; c.cab_z0 = -70; c.roof_z0 = -64; c.cab_z1 = 24; c.roof_z1 = 8; c.cab_hw = 36; c.cab_top_hw = 29;
    c.deck = 34; c.hl = 86;
    CarMats k = car_mats(m, c);
    int stripe = model_mat(m, 0xF0F0E6);
    car_base(m, c, k, phase);
    // Hatchback: a short tail, vertical lamp clusters, roof spoiler and white stripes.
    tail_lamps(m, c, k, 31, 41, 17, 31);
    model_box(m, {0, c.cab_h + 1, -66}, {30, 2, 5}, k.black);
    for (float sx : {-1.0f, 1.0f}) model_box(m, {sx * 8, c.cab_h - 0.2f, -20}, {3, 0.6f, 30}, stripe);
    for (float sx : {-1.0f, 1.0f}) model_box(m, {sx * 8, c.deck + 0.3f, -c.hl + 8}, {3, 0.6f, 7}, stripe);
    exhaust(m, c, k, 15.5f, 3);
    return {k.lamp};
}

std::vector<int> build_patrol(Model& m, int phase) {
    CarShape c;
    c.paint = 0xECECE6; c.lower = 0x20222A; c.trim = 0x26262E;
    c.cab_h = 54; c.cab_z0 = -42; c.roof_z0 = -26; c.cab_z1 = 34; c.roof_z1 = 16; c.deck = 35; c.belt = 27;
    CarMats k = car_mats(m, c);
    car_base(m, c, k, phase);
    tail_lamps(m, c, k, 26, 41, 23, 30);
    // Light bar: unlit lenses in red and blue; the race code lights them.
    int red = model_mat(m, ramp_of(0x5A1418, 0x7A1C20, 0x9E2A2A, 0xC84040));
    int blue = model_mat(m, ramp_of(0x14245A, 0x1C3280, 0x2A48A8, 0x4A6CD0));
    model_box(m, {0, c.cab_h + 1.5f, -6}, {24, 1.2f, 6}, k.black);
    model_box(m, {-12, c.cab_h + 4.5f, -6}, {11, 2.5f, 4.5f}, blue);
    model_box(m, {12, c.cab_h + 4.5f, -6}, {11, 2.5f, 4.5f}, red);
    model_box(m, {0, c.cab_h + 4.5f, -6}, {1.5f, 2.5f, 4.5f}, k.chrome);
    // Push bar behind? No: a patrol car shows its antenna and a dark trunk lid stripe.
    model_box(m, {0, c.deck + 0.3f, -c.hl + 12}, {30, 0.6f, 5}, k.lower);
    exhaust(m, c, k, -15.5f);
    return {k.lamp};
}

std::vector<int> build_dmc(Model& m, int phase) {
    CarShape c;
    c.paint = 0xA8B0BA; c.lower = 0x8C949E; c.trim = 0x1E2026;
    c.deck = 30; c.belt = 25; c.cab_h = 48; c.cab_z0 = -38; c.roof_z0 = -12; c.cab_z1 = 26; c.roof_z1 = 10;
    c.cab_hw = 34; c.cab_top_hw = 26;
    CarMats k = car_mats(m, c);
    car_base(m, c, k, phase);
    // A full-width black tail panel with the lamps set into it, louvres over the rear glass.
    model_box(m, {0, 22, -c.hl + 0.5f}, {42, 6, 1.4f}, k.black);
    tail_lamps(m, c, k, 22, 40, 19, 25);
    for (int i = 0; i < 5; ++i) {
        float t = (i + 0.5f) / 5.0f;
        float y = c.deck + 1 + t * (c.cab_h - 4 - c.deck);
        float z = c.cab_z0 + t * (c.roof_z0 - c.cab_z0) - 1.5f;
        float hw = c.cab_hw + t * (c.cab_top_hw - c.cab_hw) - 1;
        model_box(m, {0, y, z}, {hw, 0.9f, 1.6f}, k.black);
    }
    // The time circuits' cooling coils on the deck, and vents.
    int coil = model_mat(m, 0xD0A040);
    for (float sx : {-1.0f, 1.0f}) model_box(m, {sx * 34, c.deck + 3, -c.hl + 20}, {5, 3, 10}, coil);
    model_box(m, {0, c.deck + 2, -c.hl + 16}, {16, 2, 6}, k.black);
    for (float sx : {-1.0f, 1.0f}) exhaust(m, c, k, sx * 15.5f, 3.4f);
    return {k.lamp};
}

std::vector<int> build_lambo(Model& m, int phase) {
    CarShape c;
    c.paint = 0xF08C1C; c.lower = 0xD07414; c.trim = 0x1C1C22;
    c.hw = 43; c.deck = 27; c.belt = 22; c.sill = 6; c.cab_h = 43; c.cab_z0 = -30; c.roof_z0 = -4;
    c.cab_z1 = 36; c.roof_z1 = 16; c.cab_hw = 31; c.cab_top_hw = 22;
    // The deck is lower than the wheels of the other cars: slab sides and a flat hood close
    // over slightly smaller, tucked-in wheels, so a turned car shows an orange flank with
    // the tyres under it, and no tread pokes through the shoulder.
    c.wheel_r = 12; c.wheel_x = 33.5f; c.tuck_rear = 1; c.tuck_front = 1; c.nose_drop = 1;
    CarMats k = car_mats(m, c);
    car_base(m, c, k, phase);
    // A clean wedge: one dark engine cover, a body-coloured wing, thin lamp bars over a
    // black diffuser with a big pipe each side: at the size the car is drawn, two pipes
    // side by side ran together into something like letters.
    model_box(m, {0, c.deck + 0.8f, -c.hl + 22}, {22, 1.2f, 14}, k.trim);
    model_box(m, {0, 13, -c.hl + 0.2f}, {30, 5, 1.4f}, k.black);
    tail_lamps(m, c, k, 20, 41, 22, 25);
    // The wing rests on two slim posts inside the body's width, so seen from aside the
    // flank runs on unbroken in paint.
    model_box(m, {0, c.deck + 8, -c.hl + 8}, {34, 1.5f, 5}, k.paint);
    for (float sx : {-1.0f, 1.0f}) model_box(m, {sx * 24, c.deck + 4, -c.hl + 8}, {1.5f, 4, 2}, k.black);
    for (float sx : {-1.0f, 1.0f}) {
        model_box(m, {sx * 15.5f, 10, -c.hl - 4.6f}, {3.4f, 2.6f, 1.6f}, k.chrome);
        model_box(m, {sx * 15.5f, 10, -c.hl - 6.0f}, {1.6f, 1.1f, 0.4f}, k.black);
    }
    return {k.lamp};
}

// Motorcycle with rider; the rider's left shoulder sits near (-15, 55), where the fist is drawn.
std::vector<int> build_bike(Model& m, int phase) {
    int tyre = model_mat(m, ramp_of(0x121216, 0x1C1C22, 0x2A2A32, 0x3C3C46));
    int tyre2 = model_mat(m, ramp_of(0x0A0A0E, 0x141418, 0x202026, 0x30303A));
    int paint = model_mat(m, 0x2A6CD8, 0.05f);
    int black = model_mat(m, ramp_of(0x0E0E12, 0x18181E, 0x24242C, 0x34343E));
    int chrome = model_mat(m, 0xB8BEC8, 0.1f);
    int lamp = model_mat(m, ramp_of(0x4A0E12, 0x6E1416, 0x8E1C1C, 0xB02A26), 0, true);
    int suit = model_mat(m, 0x30343E);
    int suit2 = model_mat(m, 0xE8E4DA);
    int helmet = model_mat(m, 0xE8C82A, 0.1f);
    int visor = model_mat(m, ramp_of(0x101420, 0x1A2234, 0x28364E, 0x5A7294));
    float spin = phase ? 15.0f : 0.0f;
    model_wheel(m, {0, 15, -34}, 15, 6, 12, tyre, tyre2, spin);
    model_wheel(m, {0, 14, 44}, 14, 5, 12, tyre, tyre2, spin);
    // Tail, seat, tank, fork.
    model_hex(m, {V3{-9, 22, -46}, V3{9, 22, -46}, V3{11, 20, 0}, V3{-11, 20, 0},
                  V3{-7, 34, -50}, V3{7, 34, -50}, V3{10, 34, 0}, V3{-10, 34, 0}}, paint);
    model_box(m, {0, 35, -22}, {9, 2, 20}, black);
    model_box(m, {0, 30, 18}, {12, 8, 16}, paint);
    model_box(m, {0, 18, 6}, {10, 7, 16}, chrome);
    model_box(m, {0, 30, -51}, {6, 2.5f, 1.5f}, lamp);
    model_box(m, {0, 24, -50}, {5, 2, 1}, model_mat(m, ramp_of(0x8A8A80, 0xB8B8AE, 0xDCDCD2, 0xF2F2EA)));
    model_box(m, {13, 12, -30}, {3, 3, 14}, chrome);  // exhaust on the right
    // Rider: legs, seat, torso leaning forward, arms to the bars, helmet.
    for (float sx : {-1.0f, 1.0f}) {
        model_hex(m, {V3{sx * 8, 34, -24}, V3{sx * 15, 34, -24}, V3{sx * 15, 34, -8}, V3{sx * 8, 34, -8},
                      V3{sx * 8, 40, -26}, V3{sx * 15, 40, -26}, V3{sx * 15, 40, -10}, V3{sx * 8, 40, -10}}, suit);
        model_box(m, {sx * 14, 24, -10}, {3, 10, 4}, suit);
        model_box(m, {sx * 14, 14, -8}, {3.5f, 3, 6}, black);
    }
    model_hex(m, {V3{-13, 38, -24}, V3{13, 38, -24}, V3{13, 38, -8}, V3{-13, 38, -8},
                  V3{-15, 56, -14}, V3{15, 56, -14}, V3{15, 56, 2}, V3{-15, 56, 2}}, suit);
    model_box(m, {0, 47, -20.5f}, {4, 8, 1}, suit2);
    for (float sx : {-1.0f, 1.0f}) {
        model_hex(m, {V3{sx * 12, 50, -10}, V3{sx * 18, 50, -10}, V3{sx * 18, 50, -4}, V3{sx * 12, 50, -4},
                      V3{sx * 17, 40, 14}, V3{sx * 22, 40, 14}, V3{sx * 22, 40, 20}, V3{sx * 17, 40, 20}}, suit);
        model_box(m, {sx * 20, 39, 18}, {3, 2.5f, 3}, black);
    }
    model_sphere(m, {0, 64, -6}, {9.5f, 9, 10}, helmet, 10);
    model_box(m, {0, 63, 3}, {7, 3, 2}, visor);
    return {lamp};
}

// Traffic looks: a body shape, a paint and one distinguishing detail each.
std::vector<int> build_traffic_car(Model& m, int look) {
    struct Look { Rgb paint; int body; };  // body 0 sedan, 1 hatch, 2 van, 3 pickup, 4 taxi, 5 estate
    static constexpr Look looks[] = {{0x3462C8, 0}, {0xE8C030, 1}, {0xE6E6E0, 2}, {0x8A5A34, 3},
                                     {0xF0C818, 4}, {0x4A9A58, 5}, {0x8A3CA8, 1}, {0x8C929C, 0}};
    const Look& l = looks[size_t(look) % 8];
    CarShape c;
    c.paint = l.paint; c.lower = scale_rgb(l.paint, 0.86f); c.trim = 0x3C3C46;
    c.hw = 39; c.hl = 84; c.wheel_x = 32; c.wheel_hw = 7; c.wheel_r = 13; c.sill = 10;
    c.cab_hw = 33; c.cab_top_hw = 28; c.cab_h = 56; c.deck = 33;
    c.cab_z0 = -44; c.roof_z0 = -28; c.cab_z1 = 32; c.roof_z1 = 14;
    if (l.body == 1) { c.cab_z0 = -70; c.roof_z0 = -62; c.hl = 74; }
    if (l.body == 2) { c.cab_h = 74; c.cab_z0 = -82; c.roof_z0 = -80; c.cab_z1 = 40; c.roof_z1 = 30; c.cab_top_hw = 33; c.deck = 30; }
    if (l.body == 5) { c.cab_z0 = -78; c.roof_z0 = -76; c.hl = 86; c.cab_top_hw = 30; }
    if (l.body == 3) { c.cab_z0 = 0; c.roof_z0 = 8; c.cab_z1 = 40; c.roof_z1 = 30; c.cab_h = 60; }
    CarMats k = car_mats(m, c);
    car_base(m, c, k, 0);
    tail_lamps(m, c, k, 27, 36, 20, 28);
    if (l.body == 3) {
        // Open bed: side walls and a tailgate.
        for (float sx : {-1.0f, 1.0f}) model_box(m, {sx * 36, c.deck + 5, -40}, {3, 5, 42}, k.paint);
        model_box(m, {0, c.deck + 4, -c.hl + 3}, {36, 4, 2}, k.paint);
        model_box(m, {0, c.deck + 0.2f, -40}, {33, 0.5f, 42}, k.black);
    }
    if (l.body == 4) model_box(m, {0, c.cab_h + 4, -6}, {10, 4, 5}, model_mat(m, 0xF8F4E0, 0, true));
    if (l.body == 2) {
        // Van: body-coloured rear doors with two small windows, not one wall of glass.
        const float door_z = c.cab_z0 - 1.2f;
        model_box(m, {0, (c.deck + c.cab_h) / 2, door_z}, {c.cab_hw - 1, (c.cab_h - c.deck) / 2, 1}, k.paint);
        for (float sx : {-1.0f, 1.0f})
            model_box(m, {sx * 14, c.cab_h - 16, door_z - 1.2f}, {10, 8, 0.5f}, k.glass);
        model_box(m, {0, (c.deck + c.cab_h) / 2, door_z - 1.3f}, {0.8f, (c.cab_h - c.deck) / 2 - 1, 0.5f}, k.black);
    }
    return {k.lamp};
}

// The trailers are baked from straight behind with this view. Their rear faces come close
// enough for the perspective to splay upright lines a pixel or two toward the top, which
// breaks a thin rib or seam into steps. rear_box lays a box out in pixel columns from the
// sprite's centre line instead: its corners are placed so each upright edge falls on one
// pixel boundary from top to bottom, and a rib is the same width all the way up.
constexpr float trailer_scale = 0.62f, trailer_pitch = 11, trailer_persp = 420;

void rear_box(Model& m, float px0, float px1, float y0, float y1, float z0, float z1, int mat) {
    const float a = trailer_pitch * 3.14159265f / 180.0f, sp = std::sin(a), cp = std::cos(a);
    // Units per pixel at (y, z) of the face toward the viewer; the back corners take the
    // same x, so the sides run straight back and stay out of sight.
    auto x_at = [&](float px, float y) { return px * (trailer_persp - y * sp + z0 * cp) / (trailer_persp * trailer_scale); };
    model_hex(m, {V3{x_at(px0, y0), y0, z0}, V3{x_at(px1, y0), y0, z0}, V3{x_at(px1, y0), y0, z1},
                  V3{x_at(px0, y0), y0, z1}, V3{x_at(px0, y1), y1, z0}, V3{x_at(px1, y1), y1, z0},
                  V3{x_at(px1, y1), y1, z1}, V3{x_at(px0, y1), y1, z1}}, mat);
}

std::vector<int> build_truck(Model& m, int look) {
    int tyre = model_mat(m, ramp_of(0x0C0C10, 0x16161A, 0x202026, 0x30303A));
    int tyre2 = model_mat(m, ramp_of(0x060608, 0x0E0E12, 0x18181C, 0x26262C));
    int black = model_mat(m, ramp_of(0x0E0E12, 0x18181E, 0x24242C, 0x34343E));
    int steel = model_mat(m, 0x8A909A, 0.12f);  // one tone down each seam, no break
    int chrome = model_mat(m, 0xC8CED8, 0.15f);
    int lamp = model_mat(m, ramp_of(0x3A0A0E, 0x5A1014, 0x7A161A, 0xA8302C));
    int amber = model_mat(m, 0xE09020, 0, true);
    static constexpr Rgb cabs[] = {0xC83A30, 0x2E6AB8, 0x3A8A4A};
    int cab = model_mat(m, cabs[size_t(look) % 3]);
    for (float sx : {-1.0f, 1.0f})
        for (float z : {-100.0f, -66.0f, 60.0f}) {
            model_wheel(m, {sx * 40, 15, z}, 15, 7, 12, tyre, tyre2, 0);
            if (z < 0) model_wheel(m, {sx * 26, 15, z}, 15, 6, 12, tyre, tyre2, 0);
        }
    model_box(m, {0, 19, -10}, {44, 4, 120}, black);  // chassis
    model_box(m, {0, 48, 82}, {44, 32, 26}, cab);
    if (look % 3 == 0) {
        // Box truck: tall white box with ribbed doors and a red stripe.
        int box = model_mat(m, 0xE8E8E2);
        int stripe = model_mat(m, 0xC83A30);
        rear_box(m, -47, 47, 22, 110, -122, 62, box);
        rear_box(m, -47, 47, 36, 44, -123.1f, -122.1f, stripe);
        // Door seams stand clear of the doors, so no depth fight breaks them up.
        for (float px : {-23.0f, 0.0f, 23.0f}) rear_box(m, px - 1, px + 1, 24, 108, -125, -123, steel);
    } else if (look % 3 == 1) {
        // Tanker: a round polished tank with an orange band, seen end on: a bright disc
        // with a dark rim, a hazard plate and a ladder up its back.
        constexpr int sides = 20;
        constexpr float r = 44, cy = 64, z0 = -122, z1 = 62;
        int band = model_mat(m, 0xE07A20);
        int rim = model_mat(m, ramp_of(0x3A3E48, 0x565C68, 0x7A808C, 0x9AA0AC));
        int plate = model_mat(m, 0xF0B020, 0, true);
        auto ring = [&](float radius, float za, float zb, int mat) {
            for (int i = 0; i < sides; ++i) {
                const float a0 = 2 * 3.14159265f * i / sides, a1 = 2 * 3.14159265f * (i + 1) / sides;
                const V3 p0{std::cos(a0) * radius, cy + std::sin(a0) * radius, za};
                const V3 p1{std::cos(a1) * radius, cy + std::sin(a1) * radius, za};
                model_panel(m, {p0, p1, V3{p1.x, p1.y, zb}, V3{p0.x, p0.y, zb}}, mat);
            }
        };
        ring(r, z0, z1, chrome);
        ring(r + 0.6f, -40, -24, band);
        std::vector<V3> cap, face;
        for (int i = 0; i < sides; ++i) {
            const float a = 2 * 3.14159265f * i / sides;
            cap.push_back({std::cos(a) * r, cy + std::sin(a) * r, z0});
            face.push_back({std::cos(a) * (r - 6), cy + std::sin(a) * (r - 6), z0 - 0.6f});
        }
        model_panel(m, cap, rim);
        model_panel(m, face, chrome);
        model_panel(m, {V3{0, cy - 12, z0 - 1.2f}, V3{10, cy - 2, z0 - 1.2f}, V3{0, cy + 8, z0 - 1.2f},
                        V3{-10, cy - 2, z0 - 1.2f}}, plate);
        for (float sx : {-1.0f, 1.0f}) model_box(m, {20 + sx * 5, 60, z0 - 1.6f}, {0.9f, 30, 0.8f}, black);
        for (int i = 0; i < 6; ++i) model_box(m, {20, 36 + i * 9.0f, z0 - 1.6f}, {5, 0.8f, 0.8f}, black);
    } else {
        // Container: blue box with a few strong ribs, locking bars and a top rail.
        int cont = model_mat(m, 0x2C64B4, 0.12f);  // clear of a tone edge: no dither streaks
        int rib = model_mat(m, 0x4A82CC, 0.12f);
        rear_box(m, -47, 47, 24, 108, -122, 62, cont);
        for (int i = -2; i <= 2; ++i) rear_box(m, i * 18.0f - 2, i * 18.0f + 2, 26, 106, -125, -123, rib);
        for (float sx : {-1.0f, 1.0f}) rear_box(m, sx * 9 - 1, sx * 9 + 1, 28, 96, -127, -125, steel);
        rear_box(m, -47, 47, 105, 109, -125, -123, steel);
    }
    model_box(m, {0, 24, -131}, {46, 3, 2}, black);  // underrun guard
    for (float sx : {-1.0f, 1.0f}) {
        model_box(m, {sx * 40, 30, -130}, {6, 3, 2}, lamp);
        model_box(m, {sx * 30, 30, -130}, {3, 3, 2}, amber);
    }
    return {lamp};
}

}  // namespace

void paint_traffic() {
    PoseSetup s;
    s.frame_w = 90; s.yaw = {0}; s.pitch = 11; s.persp = 420; s.scale = 0.8f;
    std::vector<Image> cars, trucks;
    for (int look = 0; look < 8; ++look) {
        PoseBake b = bake_poses([look](Model& m, int) { return build_traffic_car(m, look); }, s);
        cars.push_back(std::move(b.frames[0]));
    }
    // The trailers are wide: a smaller scale keeps their sides inside the frame.
    s.frame_w = 112; s.scale = trailer_scale; s.pitch = trailer_pitch; s.persp = trailer_persp;
    for (int look = 0; look < 3; ++look) {
        PoseBake b = bake_poses([look](Model& m, int) { return build_truck(m, look); }, s);
        trucks.push_back(std::move(b.frames[0]));
    }
    add_bottom("spr_traffic_car", pad_bottom(std::move(cars)));
    add_bottom("spr_traffic_truck", pad_bottom(std::move(trucks)));
}

namespace {

struct VehicleEntry { const char* name; std::vector<int> (*build)(Model&, int); };
const VehicleEntry vehicle_cars[] = {{"spr_car", build_sport}, {"spr_car2", build_green}, {"spr_car3", build_patrol},
                                     {"spr_dmc", build_dmc}, {"spr_lambo", build_lambo}};

}  // namespace

const int vehicle_parts = int(std::size(vehicle_cars)) + 1;  // the cars, then the bike

void paint_vehicles(int part) {
    if (part >= 0 && part < int(std::size(vehicle_cars))) {
        const VehicleEntry& e = vehicle_cars[part];
        PoseSetup s = car_setup();
        // The patrol car's bar must sit 9 px below the top, where its lights are drawn.
        if (std::string_view(e.name) == "spr_car3") s.top_margin = 6;
        PoseBake b = bake_poses(e.build, s);
        std::string lamp = std::string(e.name) + "_brakelamp";
        add_bottom(e.name, std::move(b.frames));
        add_bottom(lamp, std::move(b.lamps));
        return;
    }
    if (part != int(std::size(vehicle_cars))) return;
    PoseSetup s;
    s.frame_w = 60;
    for (int p = 0; p < 7; ++p) {
        s.yaw.push_back((p - 3) * steer_step);
        s.roll.push_back((p - 3) * 3.5f);
    }
    s.pitch = 9; s.persp = 420; s.phases = 2; s.scale = 0.9f;
    PoseBake b = bake_poses(build_bike, s);
    add_bottom("spr_bike", std::move(b.frames));
    add_bottom("spr_bike_brakelamp", std::move(b.lamps));
}

}  // namespace art

// Buildings and structures as baked models: houses, high-rises, cabins, the diner, the
// petrol station, wind turbines, lighthouse, tower, crane, church, ships, sails, pylons.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "art/bake.h"
#include "art/painters.h"
#include "art/structures.h"

namespace art {

namespace {
// bake_standing, with the box of one material found on the way (find < 0: none).
Image bake_standing_impl(const Model& m, float yaw, float pitch, float scale, int* origin_x, int find,
                         std::array<int, 4>* box) {
    View v;
    // With the origin at pixel (0, 0) the bounds come out as offsets from the world origin, so the
    // reach to the left and upward is negative. The real size and origin are filled in below,
    // before the bake.
    v.yaw = yaw; v.pitch = pitch; v.scale = scale; v.ox = 0; v.oy = 0;
    // Size the image to the model (plus the outline) with the origin on the centre column.
    std::array<float, 4> bb = bake_bounds(m, v);
    // The larger reach to either side sets both halves. Bounds of -30.4 to 50.2 give 51 + 2 = 53,
    // so the image is 106 wide with the origin at column 53.
    int half = int(std::ceil(std::max(-bb[0], bb[2]))) + 2;
    // Floor above and ceil below round outward, so a partly covered row still fits. Setting oy to
    // -top then moves the topmost row to row 0.
    int top = int(std::floor(bb[1])) - 2, bottom = int(std::ceil(bb[3])) + 2;
    v.w = half * 2; v.h = bottom - top; v.ox = float(half); v.oy = float(-top);
    Baked b = bake(m, v);
    int x0, y0, x1, y1;
    // A bake without an opaque pixel ends here, leaving origin_x and box as the caller set them,
    // so callers give both a starting value.
    if (!opaque_box(b.img, x0, y0, x1, y1)) return make_image(1, 1);
    // Keep the origin centred unless the caller takes an origin of its own.
    int cut = std::min(x0, v.w - 1 - x1);
    // The same number of columns goes from both sides, which keeps the origin in the middle. With
    // 106 columns and a drawing in columns 22 to 104, cut is 1 and w is 104. Rows are cropped
    // tightly, so the drawing's lowest row becomes the frame's last.
    int w = v.w - 2 * cut, h = y1 - y0 + 1;
    if (origin_x) {
        // An origin of its own frees the frame from symmetry, so both sides are cropped tightly.
        // The origin moves left by the cut and right by the one clear column: half 53 and x0 22
        // give 32.
        cut = x0;
        w = x1 - x0 + 1;
        *origin_x = half - cut + 1;
    }
    // One clear pixel above and to either side: the frame holds the whole drawing, and
    // a drawing that touches its frame's edge can only mean it was cut off.
    Image out = make_image(w + 2, h + 1);
    // A first entry of -1 means no pixel of the material has been seen, which callers test to tell
    // a hidden material from a found one.
    if (box) *box = {-1, -1, -1, -1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The offset of one leaves row 0 and the outer columns unpainted. There is no spare
            // row below, so the foot of the drawing stays on the frame's last row.
            out.at(x + 1, y + 1) = b.img.at(cut + x, y0 + y);
            // The material buffer covers the uncropped bake, hence the stride of v.w and the added
            // cut and y0. Empty pixels hold -1 there, so a find of -1 has to be turned away before
            // the comparison or it would match them.
            if (!box || find < 0 || b.mat[size_t(y0 + y) * size_t(v.w) + size_t(cut + x)] != find) continue;
            std::array<int, 4>& f = *box;
            // The first hit has to seed all four edges: taking the minimum against the -1 marker
            // would leave the left and top edges at -1.
            if (f[0] < 0) f = {x + 1, y + 1, x + 1, y + 1};
            f = {std::min(f[0], x + 1), std::min(f[1], y + 1), std::max(f[2], x + 1), std::max(f[3], y + 1)};
        }
    return out;
}
}  // namespace

Image bake_standing(const Model& m, float yaw, float pitch, float scale, int* origin_x) {
    return bake_standing_impl(m, yaw, pitch, scale, origin_x, -1, nullptr);
}

// The box is x0, y0, x1, y1 with inclusive edges, in pixels of the returned image, so it can be
// painted into without conversion. Its material should belong to one part only, as the box spans
// every visible pixel of it.
Image bake_standing_find(const Model& m, float yaw, float pitch, int mat, std::array<int, 4>& box) {
    return bake_standing_impl(m, yaw, pitch, 1, nullptr, mat, &box);
}

namespace {

struct Mats {
    int wall, roof, glass, door, trim, lit;
};

// A row of windows on the front face (z = zf) of a wall, in a grid.
void windows(Model& m, float x0, float x1, float y0, float y1, float zf, int cols, int rows, int mat, float ww, float wh) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Windows sit at the centres of equal cells. Four columns from -90 to 90 make cells 45
            // wide, with centres at -67.5, -22.5, 22.5 and 67.5.
            float cx = x0 + (c + 0.5f) * (x1 - x0) / cols;
            float cy = y0 + (r + 0.5f) * (y1 - y0) / rows;
            // ww and wh are full sizes, halved for the box. In depth it runs from zf - 1.8 to zf +
            // 0.2, so its back is sunk in the wall and its front stands clear of the wall's own
            // plane.
            model_box(m, {cx, cy, zf - 0.8f}, {ww / 2, wh / 2, 1}, mat);
        }
}

// look indexes the colour tables unchecked, so it must be 0 to 2.
Image house(int look) {
    static constexpr Rgb walls[3] = {0xE8D8B8, 0xC8E0E8, 0xE8B89A};
    static constexpr Rgb roofs[3] = {0xB8483A, 0x4A5A7A, 0x6A4A3A};
    Model m;
    int wall = model_mat(m, walls[look]);
    int roof = model_mat(m, roofs[look]);
    int glass = model_mat(m, ramp_of(0x1A2A44, 0x2A4466, 0x4A6E96, 0x9AC0E0));
    int door = model_mat(m, 0x6A4428);
    int trim = model_mat(m, 0xF4F0E6);
    // A higher look adds 24 units of wall and, below, one more row of windows: look 0 is 100 high
    // with two rows, look 2 is 148 high with four.
    float hw = 90, hd = 60, h = 100 + look * 24.0f;
    model_box(m, {0, h / 2, 0}, {hw, h / 2, hd}, wall);
    model_gable(m, {0, h, 0}, hw + 8, hd + 8, 60, roof);
    windows(m, -hw, hw, 18, h - 8, -hd, 4, look + 2, glass, 20, 24);
    // The door's front at -hd - 2.5 lies ahead of the window fronts at -hd - 1.8, so the door
    // covers the window edges it overlaps.
    model_box(m, {0, 24, -hd - 1}, {14, 24, 1.5f}, door);
    model_box(m, {0, h + 2, -hd - 2}, {hw + 4, 3, 1}, trim);
    // The chimney runs from h + 14 to h + 66. Its lower part is buried in the roof and its top
    // clears the ridge, at h + 60, by 6.
    model_box(m, {50, h + 40, 20}, {9, 26, 9}, model_mat(m, 0x8A5A4A));
    return bake_standing(m, 24, 10);
}

Image highrise(int look) {
    static constexpr Rgb walls[4] = {0x6A7488, 0x3A5A7A, 0x8A7A6A, 0x5A6A6E};
    Model m;
    int wall = model_mat(m, walls[look]);
    // An emissive material takes tone 3 whatever the light, so lit windows show 0xFFF0C0 on both
    // walls, while the dark ones are shaded like the rest.
    int glass = model_mat(m, ramp_of(0x2A2A3A, 0x4A5A72, 0xF0D890, 0xFFF0C0), 0, true);
    int dark = model_mat(m, ramp_of(0x101420, 0x1A2234, 0x243048, 0x3A4A66));
    int roof = model_mat(m, 0x4A4E5A);
    float hw = 70, hd = 60, h = 360 + look * 40.0f;
    if (look == 3) { hw = 60; h = 520; }  // the twisting tower by the strait, slimmer and taller
    model_box(m, {0, h / 2, 0}, {hw, h / 2, hd}, wall);
    // The seed depends on look alone, so a tower gets the same lit windows at every painting. Each
    // cell draws twice, front then side; a draw added or moved changes the pattern of all later
    // windows.
    Rand r(uint32_t(look + 3));
    // Leaving out one row keeps the top of the wall bare. A height of 360 gives 16 - 1 = 15 rows,
    // the last reaching 331; 520 gives 22 rows, the last reaching 485.
    for (int row = 0; row < int(h / 22) - 1; ++row)
        for (int c = 0; c < 5; ++c) {
            float cx = -hw + (c + 0.5f) * 2 * hw / 5, cy = 16 + row * 22.0f;
            model_box(m, {cx, cy, -hd - 0.8f}, {9, 7, 1}, r.f() < 0.35f ? glass : dark);
            // The positive yaw used in the bake turns the +x wall toward the viewer, so that is
            // the side wall given windows.
            model_box(m, {hw + 0.8f, cy, -hd + (c + 0.5f) * 2 * hd / 5}, {1, 7, 8}, r.f() < 0.3f ? glass : dark);
        }
    model_box(m, {0, h + 6, 0}, {hw - 10, 6, hd - 10}, roof);
    model_box(m, {20, h + 30, 0}, {2, 20, 2}, roof);
    return bake_standing(m, 28, 8);
}

Image cabin(int look) {
    static constexpr Rgb walls[3] = {0xA8302A, 0x8A6A3A, 0xD8C070};
    Model m;
    int wall = model_mat(m, walls[look]);
    int roof = model_mat(m, look == 1 ? Rgb(0x4A6A3A) : Rgb(0x3A3A44));
    int glass = model_mat(m, ramp_of(0x1A2A44, 0x2A4466, 0x4A6E96, 0x9AC0E0));
    int trim = model_mat(m, 0xF0ECE0);
    float hw = 70, hd = 50, h = 64;
    model_box(m, {0, h / 2, 0}, {hw, h / 2, hd}, wall);
    for (int i = 0; i < 5; ++i) model_box(m, {0, 8.0f + i * 12, -hd - 0.5f}, {hw, 0.6f, 0.6f}, model_mat(m, scale_rgb(walls[look], 0.7f)));
    model_gable(m, {0, h, 0}, hw + 8, hd + 8, 48, roof);
    windows(m, -hw + 10, hw - 10, 20, 50, -hd, 2, 1, glass, 18, 18);
    for (float x : {-hw + 26, hw - 26}) model_box(m, {x, 35, -hd - 1.2f}, {11, 11, 0.6f}, trim);
    windows(m, -hw + 10, hw - 10, 20, 50, -hd - 0.6f, 2, 1, glass, 16, 16);
    model_box(m, {0, 24, -hd - 1}, {10, 24, 1.5f}, model_mat(m, 0xF0ECE0));
    return bake_standing(m, 26, 10);
}

Image diner(std::string_view word) {
    Model m;
    int wall = model_mat(m, 0xD8DCE2, 0.1f);
    int stripe = model_mat(m, 0xD83A3A);
    int glass = model_mat(m, ramp_of(0x2A2A3A, 0x4A5A72, 0xF0D890, 0xFFF0C0), 0, true);
    int roof = model_mat(m, 0x5A5E6A);
    int sign = model_mat(m, 0xFF5A8A, 0, true);
    model_box(m, {0, 40, 0}, {160, 40, 60}, wall);
    model_box(m, {0, 60, -61}, {160, 5, 1}, stripe);
    windows(m, -150, 150, 22, 48, -60, 8, 1, glass, 26, 22);
    model_box(m, {0, 84, 0}, {166, 4, 66}, roof);
    model_box(m, {0, 112, -40}, {70, 20, 3}, sign);
    model_box(m, {0, 96, -40}, {3, 8, 3}, roof);
    Image img = bake_standing(m, 18, 10);
    // The sign's letters, as large as the sign holds.
    int scale = 5;
    while (scale > 2 && text3_width(word, scale) > 124) --scale;
    // The loop above goes no lower than scale 2, whatever the word's width, so a new word should
    // be checked against the sign's 140 units.
    const int tw = text3_width(word, scale);
    // The sign stands 40 units in front of the origin, so the yaw carries it left of the centre
    // column, and the -8 follows it. Smaller letters start 2 rows lower per step to stay near
    // mid-height. These are plain pixel offsets: moving the sign or changing the view means
    // setting them again.
    text3(img, img.w / 2 - tw / 2 - 8, 6 + (5 - scale) * 2, word, opaque(0xFFF4F8), scale);
    return img;
}

// A petrol station of one region: its brand's colours and the three prices its sign shows
// (in the region's money), lit brighter on frame 1.
struct Station {
    Rgb band, band_lit;
    // gasstation makes a string_view of each entry, so all three must be non-null, terminated
    // strings.
    std::array<const char*, 3> prices;
};
constexpr Station station_usa{0x2A6AC8, 0x3A8AE8, {"3.49", "3.69", "3.99"}};
constexpr Station station_europe{0x1E8A4A, 0x2EB060, {"1.79", "1.85", "1.69"}};
constexpr Station station_nordic{0xC8302A, 0xE84A3A, {"19.8", "20.4", "21.9"}};

Image gasstation(int f, const Station& st) {
    Model m;
    int canopy = model_mat(m, 0xE8E8E2);
    // On frame 1 the band is also emissive, so it loses its shading as well as changing colour.
    // The same material serves the canopy edge and the sign's head, which therefore light up
    // together.
    int band = model_mat(m, f ? st.band_lit : st.band, 0, f == 1);
    int post = model_mat(m, 0xC8CCD4);
    int pump = model_mat(m, 0xD83A3A);
    int shop = model_mat(m, 0xC8B898);
    int glass = model_mat(m, ramp_of(0x2A2A3A, 0x4A5A72, 0xF0D890, 0xFFF0C0), 0, true);
    model_box(m, {0, 120, 0}, {150, 8, 80}, canopy);
    model_box(m, {0, 110, -80.8f}, {150, 5, 1}, band);
    for (float x : {-110.0f, 110.0f}) model_box(m, {x, 56, 0}, {6, 56, 6}, post);
    for (float x : {-60.0f, 0.0f, 60.0f}) model_box(m, {x, 24, 0}, {12, 24, 8}, pump);
    model_box(m, {0, 50, 140}, {140, 50, 40}, shop);
    // The shop is centred at z 140 with half depth 40, so its front face, where the windows go, is
    // at 100.
    windows(m, -120, 120, 24, 70, 100, 5, 1, glass, 36, 36);
    // Price sign on two legs: a dark panel under the brand's head, its three prices painted
    // on after baking, where the panel landed.
    int price_bg = model_mat(m, 0x1A1E2A);
    for (float dx : {-14.0f, 14.0f}) model_box(m, {-200 + dx, 40, -60}, {3, 40, 3}, post);
    model_box(m, {-200, 130, -60}, {24, 52, 4}, canopy);
    model_box(m, {-200, 168, -64.5f}, {20, 10, 0.6f}, band);
    // The prices are placed by searching the bake for this material. Using price_bg on another
    // part would stretch the box found, and the text would land off the panel.
    model_box(m, {-200, 127, -64.5f}, {20, 26, 0.6f}, price_bg);
    std::array<int, 4> panel{};
    Image img = bake_standing_find(m, 16, 10, price_bg, panel);
    if (panel[0] >= 0) {
        const Rgb lit = f ? 0xFFE060 : 0xE8B838;
        // The division drops any remainder: a panel 52 rows high gives rows of 17 and leaves one
        // spare at the bottom.
        const int rows = 3, row_h = (panel[3] - panel[1] + 1) / rows;
        const int cx = (panel[0] + panel[2] + 1) / 2;
        for (int r = 0; r < rows; ++r) {
            const std::string_view price = st.prices[size_t(r)];
            // Letters are 5 * scale high, so scale 2 needs 10 rows plus one to spare, and a width
            // at least 3 pixels under the panel's. Otherwise the price falls back to scale 1.
            const int scale = text3_width(price, 2) <= panel[2] - panel[0] - 2 && row_h >= 11 ? 2 : 1;
            text3(img, cx - text3_width(price, scale) / 2, panel[1] + r * row_h + (row_h - 5 * scale) / 2, price,
                  opaque(lit), scale);
        }
    }
    return img;
}

Image windturbine(int f) {
    Model m;
    int white = model_mat(m, 0xECEEF2, 0.1f);
    model_frustum(m, {0, 0, 0}, 10, 5, 380, 10, white);
    model_box(m, {0, 384, 6}, {8, 8, 18}, white);
    model_sphere(m, {0, 384, -13}, {5, 5, 5}, white, 8);
    // Frames turn the rotor by 30 degrees. Three blades repeat every 120, so after frames 0 to 3
    // the next step would look like frame 0 and the loop closes without a jump.
    float a0 = f * 30.0f * 3.14159265f / 180.0f;
    for (int k = 0; k < 3; ++k) {
        float a = a0 + k * 2 * 3.14159265f / 3;
        float cs = std::cos(a), sn = std::sin(a);
        // Maps a point on a blade, given as distance from the hub and offset across, into the
        // plane z = -15. At angle 0 the blade points straight up; growing angles turn it toward
        // +x, clockwise for the viewer.
        auto p = [&](float along, float across) { return V3{sn * along + cs * across, 384 + cs * along - sn * across, -15}; };
        model_panel(m, {p(6, -5), p(6, 5), p(150, 1.5f), p(150, -1.5f)}, white);
    }
    return bake_standing(m, 0, 4);
}

Image lighthouse() {
    Model m;
    int white = model_mat(m, 0xF0F0EA);
    int red = model_mat(m, 0xD0342E);
    int lamp = model_mat(m, 0xFFF0A0, 0, true);
    int dark = model_mat(m, 0x2A2E38);
    // Each band's top radius is the next one's base radius, 36 to 33, then 33 to 30 and so on to
    // 18, so the stripes form one unbroken taper 300 high.
    for (int i = 0; i < 6; ++i)
        model_frustum(m, {0, i * 50.0f, 0}, 36 - i * 3.0f, 36 - (i + 1) * 3.0f, 50, 14, i % 2 ? red : white);
    model_frustum(m, {0, 300, 0}, 28, 28, 6, 14, dark);
    model_frustum(m, {0, 306, 0}, 16, 16, 26, 12, lamp);
    model_frustum(m, {0, 332, 0}, 20, 0, 20, 12, red);
    model_box(m, {0, 10, 0}, {60, 10, 50}, model_mat(m, 0x8A847C));
    Image img = bake_standing(m, 0, 6);
    // The glow is painted after the bake, counted up from the frame's last row to about the foot
    // of the lamp. It relies on the model's heights and on scale 1, so a change to either moves
    // the lamp away from it.
    glow(img, img.w / 2.0f, img.h - 312.0f, 30, 0xFFF0A0, 0.3f);
    return img;
}

Image tower() {
    // A slender observation tower: shaft, pod, mast.
    Model m;
    int con = model_mat(m, 0xC8C4BC);
    int pod = model_mat(m, 0x6A7488);
    int glass = model_mat(m, ramp_of(0x2A2A3A, 0x4A5A72, 0xF0D890, 0xFFF0C0), 0, true);
    // The pieces are stacked by hand: each starts at the height where the one before ends, at 300,
    // 314, 332 and 344. Changing one height means shifting all those above it.
    model_frustum(m, {0, 0, 0}, 16, 11, 300, 10, con);
    model_frustum(m, {0, 300, 0}, 12, 40, 14, 14, pod);
    model_frustum(m, {0, 314, 0}, 40, 40, 18, 14, glass);
    model_frustum(m, {0, 332, 0}, 40, 14, 12, 14, pod);
    model_frustum(m, {0, 344, 0}, 4, 1.5f, 70, 6, con);
    return bake_standing(m, 0, 6);
}

Image crane(int& origin_x) {
    Model m;
    int y = model_mat(m, 0xE8B42A);
    int d = model_mat(m, 0x3A3E4A);
    for (float sx : {-40.0f, 40.0f})
        for (float sz : {-30.0f, 30.0f}) model_box(m, {sx, 120, sz}, {5, 120, 5}, y);
    for (float h : {40.0f, 120.0f, 200.0f}) model_box(m, {0, h, -30}, {44, 4, 4}, y);
    model_box(m, {0, 250, 0}, {46, 12, 36}, y);
    // The jib spans x from -300 to 80, and the cable and hook below hang at -250, within its long
    // arm.
    model_box(m, {-110, 270, 0}, {190, 6, 6}, y);
    model_box(m, {0, 280, 20}, {20, 16, 16}, d);
    model_box(m, {-250, 210, 0}, {1, 60, 1}, d);
    model_box(m, {-250, 148, 0}, {14, 3, 10}, d);
    // The jib reaches far out to one side: the frame ends where it does, and the origin
    // stays under the tower.
    return bake_standing(m, 20, 8, 1, &origin_x);
}

Image church() {
    Model m;
    int wall = model_mat(m, 0xD8CCB4);
    int roof = model_mat(m, 0x5A7A6A);
    int glass = model_mat(m, ramp_of(0x1A2A44, 0x2A4466, 0x4A6E96, 0x9AC0E0));
    model_box(m, {0, 70, 60}, {70, 70, 110}, wall);
    model_gable(m, {0, 140, 60}, 76, 116, 60, roof);
    model_box(m, {0, 130, -70}, {40, 130, 40}, wall);
    // Four sides make the frustum a pyramid spire, from the tower's top at 260 up to 430. The
    // finial added last starts at 424, inside the tip, so no gap shows.
    model_frustum(m, {0, 260, -70}, 44, 0, 170, 4, roof);
    windows(m, -30, 30, 150, 230, -110, 2, 1, glass, 12, 30);
    windows(m, -50, 50, 30, 110, -50, 3, 1, glass, 14, 40);
    model_box(m, {0, 30, -111}, {14, 30, 1.5f}, model_mat(m, 0x5A3A24));
    model_box(m, {0, 440, -70}, {2, 16, 2}, model_mat(m, 0xE8C040));
    return bake_standing(m, 30, 8);
}

Image ship() {
    Model m;
    int hull = model_mat(m, 0x2A3A5A);
    int red = model_mat(m, 0xB8342E);
    int white = model_mat(m, 0xECECE6);
    int funnel = model_mat(m, 0xE8B42A);
    // The top ring reaches 50 units past the bottom ring at +x but 10 at -x, which gives a raked
    // bow and a nearly upright stern.
    model_hex(m, {V3{-240, 10, -30}, V3{230, 10, -30}, V3{230, 10, 30}, V3{-240, 10, 30},
                  V3{-250, 60, -40}, V3{280, 60, -40}, V3{280, 60, 40}, V3{-250, 60, 40}}, hull);
    model_box(m, {15, 6, 0}, {245, 6, 28}, red);
    model_box(m, {-150, 90, 0}, {70, 30, 34}, white);
    model_box(m, {-160, 130, 0}, {40, 12, 28}, white);
    model_frustum(m, {-150, 142, 0}, 14, 12, 44, 10, funnel);
    // The boxes are 48 long at a pitch of 56, leaving gaps of 8, and rest on the deck at height
    // 60.
    for (int i = 0; i < 5; ++i) model_box(m, {-40.0f + i * 56, 82, 0}, {24, 22, 30}, model_mat(m, i % 2 ? 0xC8502A : 0x3A7AB8));
    return bake_standing(m, 70, 8);
}

Image sail() {
    Image img = make_image(110, 150);
    const Ramp hull = ramp_of(0xECECE6);
    const P2 h[] = {{6, 128}, {104, 128}, {92, 146}, {18, 146}};
    // This sprite is drawn flat, without a model, so later shapes cover earlier ones: the mast's
    // foot overlaps the hull and the stripe lies on the mainsail. The outline comes last to go
    // round the finished silhouette.
    poly(img, h, opaque(hull.c[2]));
    fill_rect(img, 18, 142, 92, 146, opaque(0x2A4A8A));
    fill_rect(img, 54, 8, 57, 130, opaque(0x8A8A84));
    const P2 main[] = {{52, 10}, {52, 124}, {12, 124}};
    poly(img, main, opaque(0xF8F6EE));
    const P2 jib[] = {{59, 18}, {100, 122}, {59, 122}};
    poly(img, jib, opaque(0xD8D4CC));
    const P2 stripe[] = {{52, 96}, {52, 108}, {26, 108}, {30, 96}};
    poly(img, stripe, opaque(0xD0342E));
    outline(img);
    return img;
}

Image pylon(int f) {
    Model m;
    int con = model_mat(m, f ? Rgb(0xD8D8D2) : Rgb(0xC24A2E));
    if (f == 0) {
        // Suspension-bridge tower: two legs and cross beams.
        for (float sx : {-40.0f, 40.0f}) model_box(m, {sx, 220, 0}, {10, 220, 12}, con);
        for (float h : {180.0f, 320.0f, 430.0f}) model_box(m, {0, h, 0}, {48, 10, 10}, con);
    } else {
        // Cable-stayed pylon: one tall shaft with fanned stays.
        model_frustum(m, {0, 0, 0}, 18, 10, 480, 8, con);
        int cable = model_mat(m, 0xF0F0EA);
        // The k-th pair of stays leaves the shaft 22 units lower and lands 60 units farther out
        // than the pair before: from 448 to 60 out for the first, from 360 to 300 out for the
        // fifth.
        for (int k = 1; k <= 5; ++k)
            for (float sx : {-1.0f, 1.0f})
                model_panel(m, {V3{0, 470 - k * 22.0f, 0}, V3{0, 472 - k * 22.0f, 0}, V3{sx * 60.0f * k, 30, -2}, V3{sx * 60.0f * k, 28, -2}}, cable);
    }
    // The stays are thin panels lying almost in the x-y plane, so frame 1 is seen straight on,
    // where the fan is symmetrical.
    return bake_standing(m, f ? 0 : 20, 6);
}

}  // namespace

namespace {

// One part per sprite, in registration order.
constexpr void (*paint_buildings_list[])() = {
    +[] { add_bottom("spr_house", pad_bottom({house(0), house(1), house(2)})); },
    +[] { add_bottom("spr_highrise", pad_bottom({highrise(0), highrise(1), highrise(2), highrise(3)})); },
    +[] { add_bottom("spr_cabin", pad_bottom({cabin(0), cabin(1), cabin(2)})); },
    // The rest area's house, by region: America, Germany, the Nordic countries, the Alps,
    // the rest of Europe.
    +[] { add_bottom("spr_diner", pad_bottom({diner("DINER"), diner("RASTHOF"), diner("KAFE"), diner("GASTHOF"),
                                              diner("CAFE")})); },
    +[] { add_bottom("spr_gasstation", pad_bottom({gasstation(0, station_usa), gasstation(1, station_usa)})); },
    +[] { add_bottom("spr_tankstelle", pad_bottom({gasstation(0, station_europe), gasstation(1, station_europe)})); },
    +[] { add_bottom("spr_bensin", pad_bottom({gasstation(0, station_nordic), gasstation(1, station_nordic)})); },
    +[] {
        std::vector<Image> wt;
        // The order of the frames is the order of rotation.
        for (int f = 0; f < 4; ++f) wt.push_back(windturbine(f));
        add_bottom("spr_windturbine", pad_bottom(std::move(wt)));
    },
    +[] { add_bottom("spr_lighthouse", {lighthouse()}); },
    +[] { add_bottom("spr_tower", {tower()}); },
    +[] {
        int ox = 0;
        Image img = crane(ox);
        // The height is read before the image is moved into the list, as it can't be relied on
        // afterwards. As the y origin it names the row just below the drawing.
        const int h = img.h;
        add("spr_crane", {std::move(img)}, ox, h);
    },
    +[] { add_bottom("spr_church", {church()}); },
    +[] { add_bottom("spr_ship", {ship()}); },
    +[] { add_bottom("spr_sail", {sail()}); },
    +[] { add_bottom("spr_pylon", pad_bottom({pylon(0), pylon(1)})); },
};

}  // namespace

// Taken from the list itself, so a new entry is counted without further change.
const int building_parts = int(std::size(paint_buildings_list));

// A part outside 0 to building_parts - 1 does nothing. Parts share no mutable state in this code,
// and each one builds its own models and images before adding its sprite.
void paint_buildings(int part) {
    if (part >= 0 && part < building_parts) paint_buildings_list[part]();
}

}  // namespace art

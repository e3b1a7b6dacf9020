// make_icons <outdir>: paints the desktop icon from the game's own art and writes it at
// the usual hicolor sizes as <outdir>/<N>x<N>/apps/com.krellogames.dashvane.png. The build
// runs it, so the icon always shows the car the game draws.
#include "support/usage.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "art/art.h"
#include "platform/sprites.h"

namespace {

constexpr int canvas = 64;  // the icon is pixel art at this size, enlarged by whole factors
constexpr int sizes[] = {16, 24, 32, 48, 64, 128, 256};

uint32_t argb(int r, int g, int b, int a = 255) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

uint32_t mix(uint32_t c1, uint32_t c2, double t) {
    auto ch = [&](int s) {
        const double a = (c1 >> s) & 255, b = (c2 >> s) & 255;
        return int(std::lround(a + (b - a) * t));
    };
    return argb(ch(16), ch(8), ch(0), ch(24));
}

// Source-over of a straight-alpha pixel.
void blend(uint32_t& dst, uint32_t src) {
    const double a = (src >> 24) / 255.0;
    if (a <= 0) return;
    dst = mix(dst | 0xFF000000u, src | 0xFF000000u, a);
}

// Rounded square: the corners are cut on a circle of radius r, softly at the edge.
double corner_cover(int x, int y, int size, double r) {
    const double cx = std::clamp(x + 0.5, r, size - r), cy = std::clamp(y + 0.5, r, size - r);
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    return std::clamp(r - d + 0.5, 0.0, 1.0);
}

Image paint_scene() {
    Image img;
    img.resize(canvas, canvas);
    const int horizon = 30;
    // Evening sky in bands, as the menus draw theirs, with a low sun.
    const uint32_t top = argb(0x22, 0x3A, 0x7A), low = argb(0xF0, 0x8A, 0x5A);
    for (int y = 0; y < horizon; ++y) {
        const double t = std::floor(y / 4.0) * 4.0 / horizon;
        for (int x = 0; x < canvas; ++x) img.at(x, y) = mix(top, low, t);
    }
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < canvas; ++x) {
            const double d = std::hypot(x + 0.5 - 44, y + 0.5 - 22);
            if (d < 9) img.at(x, y) = mix(img.at(x, y), argb(0xFF, 0xD8, 0x70), std::clamp(9 - d, 0.0, 1.0));
        }
    // Grass, then the road narrowing to the horizon with its kerbs and centre line.
    for (int y = horizon; y < canvas; ++y) {
        const double t = double(y - horizon) / (canvas - horizon);
        const double half = 2 + t * 34, kerb = 0.6 + t * 3.2;
        const bool stripe = int(std::pow(t, 0.5) * 12) % 2 == 0;
        for (int x = 0; x < canvas; ++x) {
            const double dx = std::fabs(x + 0.5 - canvas / 2.0);
            uint32_t c = stripe ? argb(0x3C, 0x9A, 0x46) : argb(0x34, 0x8A, 0x3E);
            if (dx < half + kerb) c = stripe ? argb(0xE8, 0xE8, 0xE8) : argb(0xC8, 0x30, 0x30);
            if (dx < half) c = stripe ? argb(0x5A, 0x5A, 0x62) : argb(0x52, 0x52, 0x5A);
            if (dx < 0.4 + t * 1.2 && !stripe) c = argb(0xF0, 0xF0, 0xF0);
            img.at(x, y) = c;
        }
    }
    // The player's car from behind, at a whole-pixel scale that fills about two thirds.
    const int spr = sprite_find("spr_car");
    const Image* car = spr >= 0 ? sprite_frame(spr, 0) : nullptr;
    if (car && car->w > 0) {
        const double s = std::min(42.0 / car->w, 30.0 / car->h);
        const int w = int(car->w * s), h = int(car->h * s);
        const int x0 = (canvas - w) / 2, y0 = canvas - 4 - h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Box filter over the source pixels under this one keeps the lamps.
                const int sx0 = int(x / s), sx1 = std::max(sx0 + 1, int((x + 1) / s));
                const int sy0 = int(y / s), sy1 = std::max(sy0 + 1, int((y + 1) / s));
                double acc[4] = {0, 0, 0, 0};
                int n = 0;
                for (int sy = sy0; sy < std::min(sy1, car->h); ++sy)
                    for (int sx = sx0; sx < std::min(sx1, car->w); ++sx) {
                        const uint32_t p = car->at(sx, sy);
                        const double a = (p >> 24) / 255.0;
                        acc[0] += ((p >> 16) & 255) * a;
                        acc[1] += ((p >> 8) & 255) * a;
                        acc[2] += (p & 255) * a;
                        acc[3] += a;
                        ++n;
                    }
                if (n == 0 || acc[3] <= 0) continue;
                const uint32_t c = argb(int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]),
                                        int(std::lround(255 * acc[3] / n)));
                blend(img.at(x0 + x, y0 + y), c);
            }
    }
    return img;
}

// Box filter from the canvas to a smaller size, nearest-neighbour to a larger one, then
// the rounded corners at the target size.
Image at_size(const Image& src, int size) {
    Image out;
    out.resize(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint32_t c;
            if (size >= canvas) {
                c = src.at(x * canvas / size, y * canvas / size);
            } else {
                const double f = double(canvas) / size;
                double acc[3] = {0, 0, 0};
                int n = 0;
                for (int sy = int(y * f); sy < int((y + 1) * f); ++sy)
                    for (int sx = int(x * f); sx < int((x + 1) * f); ++sx) {
                        const uint32_t p = src.at(sx, sy);
                        acc[0] += (p >> 16) & 255;
                        acc[1] += (p >> 8) & 255;
                        acc[2] += p & 255;
                        ++n;
                    }
                c = argb(int(acc[0] / n), int(acc[1] / n), int(acc[2] / n));
            }
            const double cover = corner_cover(x, y, size, size * 0.16);
            out.at(x, y) = (c & 0x00FFFFFFu) | uint32_t(std::lround(255 * cover)) << 24;
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: make_icons <outdir>\n"
                        "  paints the desktop icon at every hicolor size into outdir/<size>x<size>/apps\n";
    if (int rc = tool_args_check(argc, argv, usage); rc >= 0) return rc;
    if (argc != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    art_paint_all();
    const Image scene = paint_scene();
    for (int size : sizes) {
        const std::string dir = std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!image_save_png(dir + "/com.krellogames.dashvane.png", at_size(scene, size))) return 1;
    }
    return 0;
}

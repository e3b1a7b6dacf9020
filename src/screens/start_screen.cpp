// First screen: the pixel font and the drawing primitives at work.
#include "screens/start_screen.h"
#include <cmath>
#include <string>
#include "core/font.h"
#include "input/input.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "platform/sys.h"

namespace {
struct StartScreen : Screen {
    long frames = 0;
    double fps = 60;
    double fps_t0 = 0;
    long fps_f0 = 0;

    const char* name() const override { return "start"; }
    void create() override { fps_t0 = sys_ms(); }

    void step() override {
        ++frames;
        if (k_back_pressed) sys_quit();
        double now = sys_ms();
        if (now - fps_t0 >= 1000) {
            fps = double(frames - fps_f0) * 1000.0 / (now - fps_t0);
            fps_t0 = now;
            fps_f0 = frames;
        }
    }

    void draw() override {
        const float t = float(frames) / 60.0f;
        // Sky and ground with per-corner colours.
        gfx_rect(0, 0, 319, 111, 0x1B2A6B, 0x1B2A6B, 0xF08A4B, 0xF08A4B, false);
        gfx_rect(0, 112, 319, 223, 0x2E6B2E, 0x2E6B2E, 0x16361A, 0x16361A, false);
        // A road in perspective as a strip of trapezoids.
        for (int i = 0; i < 14; ++i) {
            float y1 = 112 + float(i) * 8, y2 = y1 + 8;
            float w1 = 6 + float(i) * 12, w2 = w1 + 12;
            bool dark = ((i + frames / 6) % 2) == 0;
            Rgb c = dark ? 0x5A5A62 : 0x6A6A72;
            StripVertex v[4] = {{160 - w1, y1, c}, {160 + w1, y1, c}, {160 - w2, y2, c}, {160 + w2, y2, c}};
            gfx_tri_strip(v);
        }
        // Sun, rings and an ellipse.
        gfx_circle(260, 60, 22, 0xFFD24A);
        gfx_circle(260, 60, 26 + 2 * std::sin(t * 3), 0xFFF2A0, true);
        gfx_ellipse(20, 70, 90, 96, 0xE8EEF8);
        gfx_ellipse(20, 70, 90, 96, 0x8894A8, true);
        // A spinning triangle with per-vertex colours.
        float a = t * 1.5f;
        auto px = [&](float k) { return 60 + 18 * std::cos(a + k); };
        auto py = [&](float k) { return 150 + 18 * std::sin(a + k); };
        gfx_triangle(px(0), py(0), px(2.094f), py(2.094f), px(4.189f), py(4.189f), 0xFF4040, 0x40FF40, 0x4060FF);
        // Lines fanning out.
        for (int i = 0; i < 8; ++i)
            gfx_line(250, 180, 250 + 40 * std::cos(float(i) * 0.4f + t), 180 + 30 * std::sin(float(i) * 0.4f + t),
                     0xFFFFFF - Rgb(i) * 0x101010, 1);
        // Additive glow and a translucent panel.
        gfx_set_blend(GfxBlend::add);
        gfx_circle(160 + 60 * std::sin(t), 150, 14, 0x603010);
        gfx_circle(160 - 60 * std::sin(t), 150, 14, 0x103060);
        gfx_set_blend(GfxBlend::normal);
        gfx_set_alpha(0.55f);
        gfx_rect(8, 6, 311, 62, 0x000000);
        gfx_set_alpha(1);
        gfx_rect(8, 6, 311, 62, 0xFFD24A, true);
        // The font: the title large, then every glyph of the map.
        draw_px_shadow(160, 11, "KRELLO: DASHVANE", 3, 0xFFD24A, 1);
        draw_px(160, 40, " !\"'(),-./0123456789:;<=>?+*%°", 1, 0xFFFFFF, 1);
        draw_px(160, 51, "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ[]@", 1, 0xFFFFFF, 1);
        // A glyph sprite scaled and rotated.
        int f = sprite_find("spr_font");
        if (f >= 0) gfx_sprite(f, 33 + (frames / 30) % 26, 30, 200, 2, 2, t * 60, 0x80E0FF);
        draw_px(316, 212, std::to_string(int(fps + 0.5)) + " FPS", 1, 0xFFFFFF, 2);
        draw_px(4, 212, "ESC QUITS", 1, 0xC0C0C0);
    }
};
}  // namespace

std::unique_ptr<Screen> start_screen_create() { return std::make_unique<StartScreen>(); }

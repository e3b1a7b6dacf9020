// The awards screen: all eight awards with their progress, won ones lit.
#include <string>

#include "core/font.h"
#include "input/input.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "present/lang.h"
#include "progress/awards.h"
#include "screens/menu.h"
#include "screens/screens.h"

std::unique_ptr<Screen> (*options_return_screen)() = title_screen_create;

namespace {

constexpr int row_top = 14, row_step = 24;
// Name and description lines inside a row. A name at twice the font's size takes 16 of a
// row's 24 lines with its shadow and the description 8 more, which leaves none between
// them; both are drawn at the font's size, three clear lines apart.
constexpr int name_dy = 2, desc_dy = 12;
constexpr float trophy_scale = 0.7f;

struct AwardsScreen : Screen {
    std::vector<AwardDef> defs;
    MenuMouse mouse;

    const char* name() const override { return "awards"; }

    void create() override {
        defs = award_defs();
        mouse.take();
    }

    void step() override {
        mouse.poll();
        // The hint line at the bottom answers a click like ENTER.
        const bool over_back = mouse.in(0, 208, frame_w - 1, frame_h - 1);
        menu_cursor(over_back);
        if (k_start_pressed || k_back_pressed || (mouse.click && over_back)) {
            menu_sound_select();
            menu_open(options_return_screen());
        }
    }

    void draw() override {
        menu_bg();
        draw_px_shadow(160, 2, L("aw_title"), 1, 0xFFE278, TextAlign::centre);
        draw_px_shadow(312, 2, std::to_string(award_done_count()) + "/" + std::to_string(award_count), 1, 0x96A5C3,
                       TextAlign::right);
        const int trophy = sprite_get("spr_trophy");
        for (int i = 0; i < award_count; ++i) {
            const float y = float(row_top + row_step * i);
            const bool won = award_have(i);
            gfx_set_alpha(won ? 0.34f : 0.18f);
            gfx_rect(6, y - 1, 314, y + 22, won ? 0x5A82D2 : 0x282C42);
            gfx_set_alpha(1);
            if (won) gfx_rect(6, y - 1, 314, y + 22, 0xFFD25A, true);
            gfx_sprite(trophy, won ? i : award_count, 26, y + 21, trophy_scale, trophy_scale);
            const AwardDef d = size_t(i) < defs.size() ? defs[size_t(i)] : AwardDef{};
            draw_px_shadow(48, y + name_dy, d.name, 1, won ? 0xFFF0A0 : 0x8C96AF);
            draw_px_shadow(308, y + name_dy, award_progress(i), 1, won ? 0x78FF96 : 0xA0ACC8, TextAlign::right);
            draw_px_shadow(48, y + desc_dy, d.desc, 1, won ? 0xC8D7F0 : 0x78829B);
        }
        draw_px_shadow(160, 213, L("enter_back"), 1, 0xB4C3DC, TextAlign::centre);
    }
};

}  // namespace

std::unique_ptr<Screen> awards_screen_create() { return std::make_unique<AwardsScreen>(); }

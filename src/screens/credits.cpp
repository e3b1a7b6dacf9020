// The credits screen: the credit lines scroll upward over a dusk gradient; links open in
// the browser on a click.
#include "screens/credits.h"

#include <algorithm>

#include "audio/audio.h"
#include "core/font.h"
#include "input/input.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

constexpr double dt = 1.0 / 60;
constexpr double scroll_speed = 18;  // pixels per second
constexpr double scroll_press = 24;  // pixels per press of up or down
constexpr int band_top = 14, band_bottom = 210;
constexpr int first_row = band_top + 12;  // where the first line stands when the screen opens
constexpr double edge_fade = 12;          // pixels over which a line fades at the band's edges
constexpr Rgb bg_top = 0x10142E, bg_bottom = 0x341C4C;
constexpr Rgb col_head = 0xFFE278, col_link = 0x60BAF0, col_link_on = 0x96EBFF, col_line = 0xD2DEF5;
constexpr Rgb col_hint = 0xB4C3DC;

// Vertical space a line takes up in the layout; links and plain lines share the default. The
// greatest value, 44, is also the limit draw uses to skip lines above the picture, so the two
// change together.
int kind_height(CreditKind k) {
    switch (k) {
    case CreditKind::blank: return 8;
    case CreditKind::title: return 44;
    case CreditKind::heading: return 32;
    default: return 12;
    }
}

struct CreditsScreen : Screen {
    std::vector<CreditLine> lines;
    // scroll runs from 0 to this value and then starts over.
    int height = frame_h;
    double scroll = 0;
    int hover = -1;  // index of the link under the pointer, -1 none
    MenuMouse mouse;

    const char* name() const override { return "credits"; }

    void create() override {
        lines = credits_layout(credits_text(), height);
        scroll = 0;
        hover = -1;
        mouse.take();
        menu_cursor(false);
    }

    double line_y(const CreditLine& l) const { return first_row + l.top - scroll; }
    // Scroll at which the roll starts again from below the band after a full pass, and the
    // least Up can bring it to.
    static double scroll_min() { return first_row - band_bottom; }

    void step() override {
        scroll += scroll_speed * dt;
        // Up goes back no further than the opening view (or where a new pass came in).
        if (k_up) scroll = std::max(scroll - scroll_press, std::min(scroll, 0.0));
        if (k_down) scroll += scroll_press;
        if (scroll < scroll_min()) scroll = scroll_min();
        // Once the last line has left the band's top the roll comes in again from below.
        if (scroll > height - frame_h + first_row - band_top) scroll = scroll_min();
        mouse.poll();
        hover = -1;
        for (int i = 0; i < int(lines.size()) && hover < 0; ++i) {
            const CreditLine& l = lines[size_t(i)];
            const double y = line_y(l);
            if (l.kind != CreditKind::link || y < 0 || y > band_bottom) continue;
            const double half = px_width(l.text, 1) / 2;
            if (mouse.in(160 - half, y - 2, 160 + half, y + 11)) hover = i;
        }
        menu_cursor(hover >= 0);
        if (mouse.click && hover >= 0 && !lines[size_t(hover)].url.empty()) {
            sys_open_url(lines[size_t(hover)].url);
            menu_sound_select();
        }
        if (k_start_pressed || k_back_pressed) {
            menu_sound_select();
            menu_open(options_screen_create());
        }
    }

    void draw() override {
        menu_bg(bg_top, bg_bottom);
        for (int i = 0; i < int(lines.size()); ++i) {
            const CreditLine& l = lines[size_t(i)];
            const double y = line_y(l);
            if (l.kind == CreditKind::blank) continue;
            // Lines show only inside the band, fading at its edges, never under the hint.
            const double h = font_cell_rows * l.scale + (l.kind == CreditKind::link ? 3 : 0);
            if (y < band_top || y + h > band_bottom) continue;
            const double fade = std::min(y - band_top, band_bottom - (y + h)) / edge_fade;
            gfx_set_alpha(float(std::clamp(fade, 0.0, 1.0)));
            const float fy = float(y);
            switch (l.kind) {
            case CreditKind::title:
            case CreditKind::heading:
                draw_px_shadow(160, fy, l.text, float(l.scale), col_head, TextAlign::centre);
                break;
            case CreditKind::link: {
                const Rgb c = hover == i ? col_link_on : col_link;
                draw_px_shadow(160, fy, l.text, 1, c, TextAlign::centre);
                const float half = px_width(l.text, 1) / 2;
                gfx_rect(160 - half, fy + 10, 160 + half - 1, fy + 10, c);
                break;
            }
            default: draw_px_shadow(160, fy, l.text, 1, col_line, TextAlign::centre); break;
            }
            gfx_set_alpha(1);
        }
        gfx_set_alpha(0.55f);
        gfx_rect(0, 0, frame_w - 1, band_top - 1, 0x000000);
        gfx_rect(0, band_bottom, frame_w - 1, frame_h - 1, 0x000000);
        gfx_set_alpha(1);
        if (hover >= 0) draw_px_shadow(160, 213, L("click_browser"), 1, col_link_on, TextAlign::centre);
        else draw_px_shadow(160, 213, L("enter_back"), 1, col_hint, TextAlign::centre);
    }
};

}  // namespace

const std::vector<std::string>& credits_text() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> text{
        "!DASHVANE",
        "AN ARCADE RACER BY KRELLO",
        "",
        "#DESIGN AND PROGRAMMING",
        "KRELLO GAMES",
        "",
        "#MUSIC AND ART",
        "KRELLO GAMES",
        "ALL ART AND MUSIC MADE BY THE GAME'S OWN CODE",
        "",
        "#THANKS",
        "EVERYONE WHO DROVE THE EARLY BUILDS",
        "THE SDL, CURL AND OGG VORBIS PROJECTS",
        "",
        "#SPECIAL THANKS",
        "FAMILY AND FRIENDS FOR THEIR PATIENCE",
        "",
        "#MAP DATA",
        "THE REAL-WORLD TRACKS USE MAP DATA OF THE",
        "OPENSTREETMAP CONTRIBUTORS, UNDER THE ODBL LICENCE",
        "^OPENSTREETMAP.ORG/COPYRIGHT|https://www.openstreetmap.org/copyright",
        "ELEVATION DATA: SRTM (NASA)",
        "",
        "THE ART, MUSIC AND TRACK NAMES ARE OUR OWN WORK.",
        "THE GAME IMITATES ITS GENRE WITHOUT USING",
        "MATERIAL OF OTHER GAMES.",
        "",
        "#THANKS FOR PLAYING",
    };
    return text;
}

// Walks the strings once with a running top: a title, a line, a blank and a heading in a row land
// at 0, 44, 56 and 64.
std::vector<CreditLine> credits_layout(const std::vector<std::string>& text, int& height) {
    std::vector<CreditLine> out;
    int top = 0;
    for (const std::string& s : text) {
        CreditLine l;
        l.top = top;
        // Tested first: without this an empty string would end up as a plain line, 12 high instead
        // of 8.
        if (s.empty()) {
            l.kind = CreditKind::blank;
        } else if (s[0] == '!') {
            l.kind = CreditKind::title;
            l.scale = 3;
            l.text = s.substr(1);
        } else if (s[0] == '#') {
            l.kind = CreditKind::heading;
            l.scale = 2;
            l.text = s.substr(1);
        } else if (s[0] == '^') {
            l.kind = CreditKind::link;
            const size_t bar = s.find('|', 1);
            // The text starts at index 1, so its length is bar - 1: "^AB|X" has its bar at 3 and
            // gives "AB" and "X". Without a bar the whole rest is text and url stays empty.
            l.text = s.substr(1, bar == std::string::npos ? std::string::npos : bar - 1);
            if (bar != std::string::npos) l.url = s.substr(bar + 1);
        } else {
            l.kind = CreditKind::line;
            l.text = s;
        }
        top += kind_height(l.kind);
        out.push_back(std::move(l));
    }
    // The extra frame gives the last line time to climb from the bottom edge out past the top.
    height = top + frame_h;
    return out;
}

std::unique_ptr<Screen> credits_screen_create() { return std::make_unique<CreditsScreen>(); }

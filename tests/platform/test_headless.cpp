// Headless script format, raw input edges and the window's whole-factor fit.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "platform/gfx.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "platform/window.h"

namespace {
// Checks script parsing, raw input edges, window state, the calendar and the scaled frame copy.
// Script text goes through headless_parse_script into ScriptEvent lists; two tests hand such a
// list to headless_set_script, then call platform_pump once per frame and read the pointer or
// window state it left. The raw input tests skip the script and call the input_raw functions
// directly. Input, window and date state outlives a single test, so tests that use it first call
// input_raw_reset or platform_init. The copy tests work on plain vectors and need no such setup.
std::vector<ScriptEvent> events_for_blur() {
    ScriptEvent e;
    e.kind = ScriptEvent::window;
    e.code = int(HeadlessWindow::blur);
    return {e};
}
}  // namespace

TEST(HeadlessScript, ParsesEveryVerb) {
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(headless_parse_script("# comment\n"
                                      "5 press LEFT\n"
                                      "3 tap z   # taps release a frame later\n"
                                      "9 type HELLO WORLD\n"
                                      "10 pad on\n"
                                      "11 padpress DLEFT\n"
                                      "12 stick -0.5\n"
                                      "13 touch 1 100 200 down\n"
                                      "\n"
                                      "20 quit\n",
                                      ev, err))
        << err;
    // Eight script lines give nine events because the tap becomes a press and a release; comment
    // and blank lines give none.
    ASSERT_EQ(ev.size(), 9u);
    // Sorted by frame: the tap's press at 3 comes first, its release at 4.
    EXPECT_EQ(ev[0].frame, 3);
    // The script says a lower-case z, yet the code is that of the capital.
    EXPECT_EQ(ev[0].code, 'Z');
    EXPECT_EQ(ev[1].kind, ScriptEvent::release);
    EXPECT_EQ(ev[1].frame, 4);
    EXPECT_EQ(ev[2].code, 37);
    EXPECT_EQ(ev[3].text, "HELLO WORLD");
    EXPECT_EQ(ev[5].code, 32783);
    EXPECT_FLOAT_EQ(ev[6].x, -0.5f);
    EXPECT_EQ(ev[7].code, 1);
    EXPECT_EQ(ev[8].kind, ScriptEvent::quit);
}

// Each text must be refused with a message that contains the given fragment, so wording around the
// fragment may change freely. The blank first line of the "jump" case still counts towards the
// reported number.
TEST(HeadlessScript, RejectsBadLinesWithTheirNumber) {
    struct Case { const char* text; const char* says; };
    const Case cases[] = {
        {"x press A\n", "line 1"},
        {"1 press\n", "unknown key"},
        {"1 press NOSUCHKEY\n", "unknown key"},
        {"\n2 jump\n", "line 2"},
        {"1 touch 9 1 1 down\n", "touch"},
        {"1 padpress Q\n", "pad button"},
        {"1 mouse 10 20\n", "mouse"},
        {"1 mouse 10 20 left\n", "mouse button"},
        {"1 wheel\n", "wheel"},
        {"1 window shut\n", "window blur"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptEvent> ev;
        std::string err;
        EXPECT_FALSE(headless_parse_script(c.text, ev, err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << " -> " << err;
    }
}

// Names match in either case. A single digit is the key with that character, so "7" gives 55,
// while a longer number such as "186" is taken as the code itself. Unknown or empty names give -1.
TEST(HeadlessScript, KeyNames) {
    const std::pair<const char*, int> cases[] = {{"ENTER", 13}, {"esc", 27}, {"F4", 115}, {"F12", 123},
                                                 {"F13", -1}, {"a", 65}, {"7", 55}, {"186", 186}, {"", -1}};
    for (auto [name, vk] : cases) EXPECT_EQ(headless_key_code(name), vk) << name;
}

TEST(RawInput, EdgesLastOnlyOneFrameAndRepeatsDoNotRetrigger) {
    input_raw_reset();
    input_raw_begin_frame();
    input_raw_key(90, true);
    EXPECT_TRUE(kb_pressed(90));
    EXPECT_TRUE(kb_held(90));
    EXPECT_EQ(kb_last_key(), 90);
    // Starting a frame drops the press edge but keeps the held state, so it has to come before
    // that frame's input.
    input_raw_begin_frame();
    input_raw_key(90, true);  // still down: no new edge
    EXPECT_FALSE(kb_pressed(90));
    EXPECT_TRUE(kb_held(90));
    input_raw_key(90, false);
    EXPECT_FALSE(kb_held(90));
    // Codes outside the table are ignored, not written out of bounds.
    input_raw_key(0, true);
    input_raw_key(300, true);
    input_raw_key(-4, true);
    EXPECT_FALSE(kb_held(300));
}

TEST(RawInput, PadUnpluggedReadsNothing) {
    input_raw_reset();
    input_raw_begin_frame();
    input_raw_pad_connected(true);
    input_raw_pad_button(32769, true);
    input_raw_pad_axis(-0.8f);
    EXPECT_TRUE(pad_pressed(32769));
    EXPECT_FLOAT_EQ(pad_axis_lx(), -0.8f);
    // Unplugging clears a button that was never released and an axis that never returned to
    // centre; otherwise both would stay stuck.
    input_raw_pad_connected(false);
    EXPECT_FALSE(pad_held(32769));
    EXPECT_FLOAT_EQ(pad_axis_lx(), 0.0f);
    EXPECT_FALSE(pad_held(12));
}

TEST(HeadlessScript, MouseMovesWithoutButtonAndWheelLastsOneFrame) {
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(headless_parse_script("0 mouse 30 40 up\n1 mouse 31 41 down\n1 wheel -2\n2 mouse 31 41 up\n", ev, err)) << err;
    ASSERT_TRUE(platform_init());
    headless_set_script(ev);
    struct Want { bool down, pressed, released; int wheel; };
    // Row f is the state after pump f. Both lines of frame 1 are applied in one pump, giving the
    // press edge and the wheel together, and the empty frame 3 shows that the release edge is gone
    // too.
    const Want want[] = {{false, false, false, 0}, {true, true, false, -2}, {false, false, true, 0}, {false, false, false, 0}};
    for (int f = 0; f < 4; ++f) {
        ASSERT_TRUE(platform_pump());
        const Pointer& p = ptr_get(0);
        // The pointer counts as active while the button is up, which is what lets it hover.
        EXPECT_TRUE(p.active) << f;
        EXPECT_EQ(p.down, want[f].down) << f;
        EXPECT_EQ(p.pressed, want[f].pressed) << f;
        EXPECT_EQ(p.released, want[f].released) << f;
        EXPECT_EQ(ptr_wheel(), want[f].wheel) << f;
    }
    EXPECT_FLOAT_EQ(ptr_get(0).x, 31);
    // A flood of notches stays bounded.
    input_raw_begin_frame();
    // The notches add up to 1,048,576,000, which still fits a 32-bit int, but the reading must
    // stop at 16.
    for (int i = 0; i < 1000; ++i) input_raw_wheel(1 << 20);
    EXPECT_EQ(ptr_wheel(), 16);
}

// The scale is the smaller of w / 320 and h / 224 in whole numbers, at least 1, and half the
// leftover goes on each side. For 1920 x 1080 that is min(6, 4) = 4, with x = (1920 - 1280) / 2 =
// 320 and y = (1080 - 896) / 2 = 92. A target smaller than the frame gives negative offsets.
TEST(WindowFit, WholeFactorLetterboxed) {
    struct Case { int w, h, scale, x, y; };
    const Case cases[] = {
        {960, 672, 3, 0, 0},      // the default window
        {1920, 1080, 4, 320, 92}, // full HD: 4x, bars on all sides
        {2560, 1600, 7, 160, 16},
        {1000, 700, 3, 20, 14},
        {200, 100, 1, -60, -62},  // smaller than one frame: scale stays 1
    };
    for (const Case& c : cases) {
        FrameFit f = window_fit(c.w, c.h);
        EXPECT_EQ(f.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(f.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(f.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(f.w, 320 * c.scale);
    }
}

// The copy into a window: each frame pixel becomes a k x k block at the fit's place, the
// rows of a block that would leave the target are left out, and nothing else is touched.
TEST(WindowFit, CopyEnlargesIntoPlaceAndTouchesNothingElse) {
    Image f;
    f.resize(frame_w, frame_h);
    // Each pixel holds its own coordinates, so a pixel copied from the wrong place shows up. At
    // (100, 7) the value is 0xFF007064.
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) f.at(x, y) = 0xFF000000u | uint32_t(y) << 12 | uint32_t(x);
    struct Case { int w, h, pitch; FrameFit fit; };
    const Case cases[] = {
        {320, 224, 320, {1, 0, 0, 320, 224}},
        {650, 460, 656, {2, 5, 6, 640, 448}},
        {961, 680, 970, {3, 1, 4, 960, 672}},  // an odd place and a pitch past the width
        {1920, 1080, 1920, {4, 320, 92, 1280, 896}},
        {1700, 1130, 1700, {5, 50, 5, 1600, 1120}},
        {960, 600, 960, {3, 0, -36, 960, 672}},  // taller than the target: whole blocks only
    };
    constexpr uint32_t untouched = 0x12345678;
    for (const Case& c : cases) {
        // The buffer spans the pitch, not the width, so writes into the padding at the end of a
        // row are caught as well.
        std::vector<uint32_t> t(size_t(c.pitch) * size_t(c.h), untouched);
        ASSERT_TRUE(window_copy_frame(t.data(), c.w, c.h, c.pitch, f, c.fit)) << c.fit.scale;
        const int k = c.fit.scale;
        long wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.pitch; ++x) {
                const int fx = x - c.fit.x, fy = y - c.fit.y;
                // Negative offsets need their own case: division rounds towards zero, so -1 / 3
                // would pass for block row 0.
                const int sy = fy >= 0 ? fy / k : -1;
                // A block row counts only if it fits whole. With scale 3 and y = -36 in a height
                // of 600, frame rows 12 to 211 are drawn.
                const bool block_in = sy >= 0 && sy < f.h && c.fit.y + sy * k + k <= c.h && c.fit.y + sy * k >= 0;
                const bool in = x < c.w && fx >= 0 && fx < f.w * k && block_in;
                const uint32_t want = in ? f.at(fx / k, sy) : untouched;
                // Mismatches are counted so that a bad copy reports one failure per case, not one
                // per pixel.
                wrong += t[size_t(y) * size_t(c.pitch) + size_t(x)] != want;
            }
        EXPECT_EQ(wrong, 0) << "scale " << k;
    }
    // Given the frame the target shows, only the rows that differ from it are written.
    {
        const FrameFit fit{2, 0, 0, 640, 448};
        std::vector<uint32_t> t(size_t(640) * 448, untouched);
        Image shown = f;
        for (int x = 0; x < f.w; ++x) shown.at(x, 7) ^= 1;  // row 7 differs
        ASSERT_TRUE(window_copy_frame(t.data(), 640, 448, 640, f, fit, &shown));
        for (int y = 0; y < 448; ++y) {
            // At scale 2, frame row 7 covers target rows 14 and 15, and target column 200 shows
            // frame column 100.
            const uint32_t want = y / 2 == 7 ? f.at(100, 7) : untouched;
            EXPECT_EQ(t[size_t(y) * 640 + 200], want) << "row " << y;
        }
    }
    // A fit wider than the target draws nothing.
    std::vector<uint32_t> t(size_t(959) * 672, untouched);
    // The target is one pixel narrower than the 960 the fit needs.
    EXPECT_FALSE(window_copy_frame(t.data(), 959, 672, 959, f, {3, 0, 0, 960, 672}));
    EXPECT_FALSE(window_copy_frame(t.data(), 200, 100, 200, f, window_fit(200, 100)));
    EXPECT_EQ(std::count(t.begin(), t.end(), untouched), long(t.size()));
}

TEST(HeadlessScript, WindowLinesMoveFocusAndVisibilityAndReadBack) {
    platform_init();
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(headless_parse_script("1 window blur\n2 window minimise\n3 window focus\n4 window RESTORE\n", ev, err))
        << err;
    ASSERT_EQ(ev.size(), 4u);
    for (const ScriptEvent& e : ev) {
        std::vector<ScriptEvent> back;
        // Each event is written out and parsed again, so the formatter and the parser must agree
        // on the window words, including the one given in capitals.
        ASSERT_TRUE(headless_parse_script(headless_format_event(e), back, err)) << err;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].kind, ScriptEvent::window);
        EXPECT_EQ(back[0].code, e.code);
    }
    headless_set_script(ev);
    struct Want { bool focused, visible; };
    // Row f is the state after pump f, with row 0 the state before any event. Focus and visibility
    // move separately: focus at frame 3 does not show the minimised window, only restore at frame
    // 4 does.
    const Want want[] = {{true, true}, {false, true}, {false, false}, {true, false}, {true, true}};
    for (int f = 0; f < 5; ++f) {
        ASSERT_TRUE(platform_pump());
        EXPECT_EQ(window_focused(), want[f].focused) << f;
        EXPECT_EQ(window_visible(), want[f].visible) << f;
    }
    headless_set_script(events_for_blur());
    // The new list replaces the finished script, and its event, left at the default frame, must
    // apply on the very next pump.
    ASSERT_TRUE(platform_pump());
    EXPECT_FALSE(window_focused());
    platform_init();
    EXPECT_TRUE(window_focused()) << "a fresh start is focused and shown";
    EXPECT_TRUE(window_visible());
}

TEST(HeadlessCalendar, AFixedDayUnlessATestSetsOne) {
    platform_init();
    LocalTime t = sys_local_time();
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 6);
    EXPECT_EQ(t.day, 15);
    sys_date_override(2026, 12, 24);
    t = sys_local_time();
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 24);
    sys_date_override(2026, 13, 1);  // no such month: the backend's own day again
    EXPECT_EQ(sys_local_time().month, 6);
    // A valid override is set first so that the zeros have something to undo; day 15 shows that
    // the fixed date is back.
    sys_date_override(2026, 12, 31);
    sys_date_override(0, 0, 0);
    EXPECT_EQ(sys_local_time().day, 15);
}

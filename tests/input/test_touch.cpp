// Touch controls: the zones at a layer size, pointers onto flags in both layouts, the
// lock, edges across a layout change; and key names that follow the keyboard layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "present/lang.h"
#include "screens/screens.h"

namespace {

struct FakeRace : Screen {
    const char* name() const override { return "race"; }
};

class Touch : public ::testing::Test {
protected:
    void SetUp() override {
        lang_init();
        gfx_init();
        gfx_screen_resize(960, 672);  // u = 3
        input_raw_reset();
        input_defaults();
        input_init();
        touch_init();
        input_lock = false;
        run.paused = false;
        screen_reset();
    }
    void TearDown() override {
        screen_reset();
        input_lock = false;
    }
    static void race_layout(bool on) {
        screen_reset();
        if (on) {
            screen_open(std::make_unique<FakeRace>());
            screen_apply_pending();
        }
    }
    // One frame with the pointers given as (index, x, y) held down; the rest lifted.
    // Pointer 0 is the mouse unless zero_is_finger; the others are fingers.
    void frame(std::initializer_list<std::array<float, 3>> down, bool zero_is_finger = false) {
        input_raw_begin_frame();
        for (int i = 0; i < ptr_max; ++i) input_raw_pointer(i, false, 0, 0, false);
        for (const auto& p : down) {
            const int i = int(p[0]);
            input_raw_pointer(i, true, p[1], p[2], true, i != 0 || zero_is_finger);
        }
        input_poll();
    }
    static const TouchZone& zone(const std::vector<TouchZone>& z, const std::string& id) {
        for (const TouchZone& t : z)
            if (t.id == id) return t;
        static TouchZone none;
        ADD_FAILURE() << "no zone " << id;
        return none;
    }
};

}  // namespace

TEST_F(Touch, ZonesFollowTheLayerAndTheLayout) {
    const auto menu = touch_zones(960, 672, false);
    const auto race = touch_zones(960, 672, true);
    ASSERT_EQ(menu.size(), 6u);
    ASSERT_EQ(race.size(), 10u);
    const TouchZone& up = zone(menu, "up");
    EXPECT_FLOAT_EQ(up.x0, 102);
    EXPECT_FLOAT_EQ(up.x1, 234);
    EXPECT_FLOAT_EQ(up.y0, 672 - 166 * 3);
    EXPECT_EQ(zone(menu, "gas").lab, L("t_ok"));
    EXPECT_EQ(zone(race, "gas").lab, L("t_gas"));
    EXPECT_EQ(zone(race, "back").lab, L("pause"));
    EXPECT_FLOAT_EQ(zone(race, "reset").y0, 672 - 184 * 3);
    for (const TouchZone& z : race) EXPECT_EQ(z.dir == 0, !z.lab.empty()) << z.id;
}

// A finger presses one control at a time: in either layout and at every layer size from
// the frame itself to a wide phone, no two zones share a pixel, and each lies on the layer.
TEST_F(Touch, ZonesOfALayoutNeverOverlap) {
    const int sizes[][2] = {{320, 224}, {960, 672}, {1280, 720}, {1920, 1080}, {2400, 1080}};
    for (const auto& sz : sizes)
        for (const bool race : {false, true}) {
            SCOPED_TRACE(std::to_string(sz[0]) + " x " + std::to_string(sz[1]) + (race ? " race" : " menu"));
            const std::vector<TouchZone> z = touch_zones(sz[0], sz[1], race);
            for (size_t i = 0; i < z.size(); ++i) {
                const TouchZone& a = z[i];
                EXPECT_LT(a.x0, a.x1) << a.id;
                EXPECT_LT(a.y0, a.y1) << a.id;
                EXPECT_GE(a.x0, 0) << a.id;
                EXPECT_GE(a.y0, 0) << a.id;
                EXPECT_LE(a.x1, float(sz[0])) << a.id;
                EXPECT_LE(a.y1, float(sz[1])) << a.id;
                for (size_t j = i + 1; j < z.size(); ++j) {
                    const TouchZone& b = z[j];
                    // Borders count as inside, so touching edges are an overlap too.
                    const bool overlap = a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
                    EXPECT_FALSE(overlap) << a.id << " and " << b.id;
                }
            }
        }
}

TEST_F(Touch, HeldZonesRaiseEveryFrameAndEdgesOnce) {
    race_layout(true);
    const TouchZone gas = zone(touch_zones(), "gas");
    const TouchZone left = zone(touch_zones(), "left");
    // A finger on gas: held every frame, confirm only in the first.
    frame({{1, gas.x0 + 5, gas.y0 + 5}});
    EXPECT_TRUE(k_gas);
    EXPECT_TRUE(k_start_pressed);
    frame({{1, gas.x0 + 5, gas.y0 + 5}});
    EXPECT_TRUE(k_gas);
    EXPECT_FALSE(k_start_pressed);
    // Two fingers steer and accelerate together; exactly on the border counts.
    frame({{1, gas.x1, gas.y1}, {2, left.x0, left.y0}});
    EXPECT_TRUE(k_gas);
    EXPECT_TRUE(k_left);
    EXPECT_TRUE(k_left_pressed);
    EXPECT_FALSE(k_right);
    frame({});
    EXPECT_FALSE(k_gas);
    EXPECT_FALSE(k_left);
    // The mouse presses the buttons in the race.
    frame({{0, gas.x0 + 1, gas.y0 + 1}});
    EXPECT_TRUE(k_gas);
}

TEST_F(Touch, LockKeepsHeldZonesButNoMenuEdges) {
    race_layout(true);
    const auto z = touch_zones();
    input_lock = true;
    frame({{1, zone(z, "up").x0 + 2, zone(z, "up").y0 + 2}, {2, zone(z, "left").x0 + 2, zone(z, "left").y0 + 2},
           {3, zone(z, "gas").x0 + 2, zone(z, "gas").y0 + 2}, {4, zone(z, "horn").x0 + 2, zone(z, "horn").y0 + 2}});
    EXPECT_FALSE(k_up);
    EXPECT_TRUE(k_left);
    EXPECT_FALSE(k_left_pressed);
    EXPECT_TRUE(k_gas);
    EXPECT_FALSE(k_start_pressed);
    EXPECT_TRUE(k_horn_pressed) << "horn and reset edges fire under the lock";
}

TEST_F(Touch, MenusTakeFingersButLeaveTheMouseToTheScreen) {
    race_layout(false);
    const TouchZone ok = zone(touch_zones(), "gas");
    frame({{0, ok.x0 + 3, ok.y0 + 3}});
    EXPECT_FALSE(k_start_pressed) << "the mouse clicks the menu below, not the button";
    frame({});
    frame({{1, ok.x0 + 3, ok.y0 + 3}});
    EXPECT_TRUE(k_start_pressed);
}

TEST_F(Touch, AFingerRestingWhereANewButtonAppearsGivesAnEdge) {
    race_layout(false);
    const TouchZone reset = zone(touch_zones(960, 672, true), "reset");
    frame({{1, reset.x0 + 4, reset.y0 + 4}});
    EXPECT_FALSE(k_reset_pressed);
    race_layout(true);
    frame({{1, reset.x0 + 4, reset.y0 + 4}});
    EXPECT_TRUE(k_reset_pressed);
    frame({{1, reset.x0 + 4, reset.y0 + 4}});
    EXPECT_FALSE(k_reset_pressed);
    // Paused, the race screen shows the menu layout: no reset button.
    run.paused = true;
    EXPECT_FALSE(touch_race_layout());
    run.paused = false;
}

TEST_F(Touch, ControlsComeUpWithTheFirstFingerNotWithTheMouse) {
    touch_init();
    race_layout(true);
    const TouchZone gas = zone(touch_zones(), "gas");
    frame({{0, gas.x0 + 2, gas.y0 + 2}});  // a desktop's mouse: no controls, no gas
    EXPECT_FALSE(touch_active());
    EXPECT_FALSE(k_gas);
    touch_dbg = true;  // F7 forces them on
    frame({{0, gas.x0 + 2, gas.y0 + 2}});
    EXPECT_TRUE(k_gas);
    touch_dbg = false;
    frame({{1, gas.x0 + 2, gas.y0 + 2}});  // a finger: on from now on, and it presses
    EXPECT_TRUE(touch_on);
    EXPECT_TRUE(k_gas);
}

// Any of the five pointers may be a finger: a finger on pointer 0 (the first one on a
// machine without a mouse in use) brings the controls up and presses a menu's button.
TEST_F(Touch, AFingerOnPointerZeroCountsAsAFinger) {
    touch_init();
    race_layout(false);
    const TouchZone ok = zone(touch_zones(), "gas");
    frame({{0, ok.x0 + 3, ok.y0 + 3}}, true);
    EXPECT_TRUE(touch_on);
    EXPECT_TRUE(k_start_pressed);
    // Five fingers at once, on five buttons: each presses its own.
    race_layout(true);
    const auto z = touch_zones();
    frame({{0, zone(z, "left").x0 + 2, zone(z, "left").y0 + 2}, {1, zone(z, "gas").x0 + 2, zone(z, "gas").y0 + 2},
           {2, zone(z, "drift").x0 + 2, zone(z, "drift").y0 + 2}, {3, zone(z, "horn").x0 + 2, zone(z, "horn").y0 + 2},
           {4, zone(z, "reset").x0 + 2, zone(z, "reset").y0 + 2}},
          true);
    EXPECT_TRUE(k_left);
    EXPECT_TRUE(k_gas);
    EXPECT_TRUE(k_drift);
    EXPECT_TRUE(k_horn_pressed);
    EXPECT_TRUE(k_reset_pressed);
}

TEST(KeyNames, FollowTheLayoutWhereTheBackendKnowsTheLabel) {
    lang_init();
    input_raw_key_labels_clear();
    EXPECT_EQ(key_name('Z'), "Z");
    // AZERTY: the key at the place of Z is labelled W; a lower-case umlaut is drawn in
    // capitals; a label the font cannot draw falls back to the position's own name.
    struct Case { int code; const char* label; const char* shown; };
    const Case cases[] = {
        {'Z', "W", "W"},          {'Q', "a", "A"},           {vk::semicolon, "\u00F6", "\u00D6"},
        {'1', "&", "1"},          {vk::minus, "\u00DF", "#189"}, {'A', "", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        input_raw_key_label(c.code, c.label);
        EXPECT_EQ(key_name(c.code), c.shown);
    }
    // The help names the key where the hands are: gas on the W label.
    input_raw_key_label('Z', "W");
    input_defaults();
    EXPECT_NE(help_line(0, 0).find("W "), std::string::npos) << help_line(0, 0);
    // Every text that names a key takes the current binding and the layout's label: the
    // horn on J, and on Q, which this layout labels A.
    bind_key[act_horn] = 'J';
    EXPECT_EQ(key_names_fill("%H HONKS, %G GAS, %L STEER"), "J HONKS, W GAS, " + key_name(37) + "/" + key_name(39) + " STEER");
    bind_key[act_horn] = 'Q';
    EXPECT_EQ(key_names_fill("%H HONKS"), "A HONKS");
    input_raw_key_labels_clear();
    input_defaults();
    EXPECT_EQ(key_name('Z'), "Z");
}

TEST_F(Touch, TheLayerIsRedrawnOnlyWhenWhatItShowsChanges) {
    race_layout(false);
    frame({});
    EXPECT_TRUE(touch_layer_stale()) << "nothing drawn yet";
    EXPECT_FALSE(touch_layer_stale());
    const TouchZone ok = zone(touch_zones(), "gas");
    frame({{1, ok.x0 + 1, ok.y0 + 1}});
    EXPECT_TRUE(touch_layer_stale()) << "a zone lights up";
    frame({{1, ok.x0 + 1, ok.y0 + 1}});
    EXPECT_FALSE(touch_layer_stale());
    race_layout(true);
    EXPECT_TRUE(touch_layer_stale()) << "the race layout";
    gfx_screen_resize(1280, 896);
    EXPECT_TRUE(touch_layer_stale()) << "a new layer size";
    touch_init();
    EXPECT_TRUE(touch_layer_stale()) << "a new game draws afresh";
}

// Actions, bindings and the poll: defaults, the save section, locks, stick and names.
#include <gtest/gtest.h>
#include <cstdio>
#include "core/game.h"
#include "input/input.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "present/lang.h"

namespace {
// Bindings, raw key state and the lock are globals, so SetUp puts them back before each test; a
// test may leave an action unbound or the lock on without disturbing the next one here.
class Poll : public ::testing::Test {
protected:
    void SetUp() override {
        lang_init();
        input_raw_reset();
        input_defaults();
        input_init();
        input_lock = false;
    }
    // One frame: the keys listed go down, then the poll runs.
    void frame(std::initializer_list<int> down = {}, std::initializer_list<int> up = {}) {
        // The poll comes last so that it sees this frame's changes. Releases go in before presses,
        // and a key in neither list keeps its state: frame() without arguments goes on holding
        // whatever is down.
        input_raw_begin_frame();
        for (int k : up) input_raw_key(k, false);
        for (int k : down) input_raw_key(k, true);
        input_poll();
    }
};
}  // namespace

TEST_F(Poll, MissingBindingsTakeTheirDefaults) {
    std::string path = ::testing::TempDir() + "dv_keys.ini";
    std::remove(path.c_str());
    ASSERT_TRUE(file_write_atomic(path, "[keys]\nk_gas=65\n"));
    ASSERT_TRUE(ini_open(path));
    input_load_bindings();
    ini_close();
    // Gas is on 90 (Z) by default, so 65 can only come from the file; the codes below are absent
    // from it and must be defaults.
    EXPECT_EQ(bind_key[act_gas], 65);
    EXPECT_EQ(bind_key[act_left], 37);
    EXPECT_EQ(bind_pad[act_gas], 32769);
    EXPECT_EQ(bind_key[act_back], 27);
    // Written back, the section holds all eighteen keys.
    ASSERT_TRUE(ini_open(path));
    input_save_bindings();
    ini_close();
    // Opened afresh, so the keys are looked up in what was saved.
    ASSERT_TRUE(ini_open(path));
    for (const std::string& id : action_ids()) {
        EXPECT_TRUE(ini_key_exists("keys", "k_" + id)) << id;
        EXPECT_TRUE(ini_key_exists("keys", "p_" + id)) << id;
    }
    ini_close();
}

TEST_F(Poll, EnterConfirmsAfterRebindingButNotWhileLocked) {
    bind_key[act_start] = 'Q';
    frame({13});
    EXPECT_TRUE(k_start_pressed);
    frame({}, {13});
    frame({'Q'});
    EXPECT_TRUE(k_start_pressed);
    // Q has to come up before the locked frame. A key still held gives no new press, and the check
    // below would then pass whatever the lock does.
    frame({}, {'Q'});
    input_lock = true;
    frame({13, 'Q', 38});
    EXPECT_FALSE(k_start_pressed);
    EXPECT_FALSE(k_up);
}

// F4 and Alt+Enter both flip the window; Alt+Enter is never also a confirm.
TEST_F(Poll, AltEnterFlipsTheWindowLikeF4AndConfirmsNothing) {
    // SetUp does not touch the window, so the flips need a known start: off, on by F4, off again
    // by Alt+Enter.
    window_set_fullscreen(false);
    frame({vk::f(4)});
    EXPECT_TRUE(window_fullscreen());
    frame({}, {vk::f(4)});
    frame({vk::alt});
    frame({vk::enter});
    EXPECT_FALSE(window_fullscreen());
    EXPECT_FALSE(k_start_pressed);
    frame({}, {vk::enter, vk::alt});
    frame({vk::enter});
    EXPECT_TRUE(k_start_pressed) << "Enter alone still confirms";
    EXPECT_FALSE(window_fullscreen());
}

TEST_F(Poll, HeldAndEdgeFlags) {
    frame({90, 87});
    EXPECT_TRUE(k_gas);
    EXPECT_TRUE(k_up);  // W moves menus up ...
    EXPECT_FALSE(k_left);  // ... and steers nothing
    // Z and W are still down: gas is a held flag and stays set, up is an edge and lasts one frame.
    frame();
    EXPECT_TRUE(k_gas);
    EXPECT_FALSE(k_up);
    bind_key[act_gas] = 0;  // an action without a key is never down
    frame();
    EXPECT_FALSE(k_gas);
}

TEST_F(Poll, StickDeadZone) {
    struct Case { float x; bool left, right; };
    // A float holds 0.25 exactly, so these cases pin the border itself: at 0.25 the stick is still
    // at rest, and only beyond it does it steer.
    const Case cases[] = {{-0.25f, false, false}, {-0.26f, true, false}, {0.25f, false, false}, {0.3f, false, true}};
    input_raw_pad_connected(true);
    for (const Case& c : cases) {
        input_raw_pad_axis(c.x);
        frame();
        EXPECT_EQ(k_left, c.left) << c.x;
        EXPECT_EQ(k_right, c.right) << c.x;
    }
    // The stick still steers under the lock.
    input_lock = true;
    input_raw_pad_axis(-1);
    frame();
    EXPECT_TRUE(k_left);
}

TEST_F(Poll, PadScanTakesTheFirstButtonOfTheTable) {
    EXPECT_EQ(pad_scan(), -1);  // no pad
    input_raw_pad_connected(true);
    input_raw_begin_frame();
    input_raw_pad_button(32778, true);
    input_raw_pad_button(32771, true);
    // 32778 went down first, so the answer follows the table and not the order of pressing.
    EXPECT_EQ(pad_scan(), 32771);
}

TEST(KeyNames, Table) {
    lang_init();
    // The names expected below are English, so the language is set after lang_init, and lang_cache
    // follows the change.
    lang = 1;
    lang_cache();
    const std::pair<int, const char*> keys[] = {{112, "F1"}, {123, "F12"}, {105, "NUM9"}, {96, "NUM0"}, {186, "#186"},
                                                {0, "-"}, {13, "ENTER"}, {65, "A"}, {48, "0"}, {37, "LEFT"}, {32, "SPACE"}};
    for (auto [code, text] : keys) EXPECT_EQ(key_name(code), text) << code;
    const std::pair<int, const char*> pads[] = {{0, "-"}, {32769, "A"}, {32778, "START"}, {32785, "-"}};
    for (auto [code, text] : pads) EXPECT_EQ(pad_name(code), text) << code;
    EXPECT_EQ(pad_name(32781), L("pad_dpad_u"));
    EXPECT_EQ(pad_button_list().size(), 16u);
}

// The rule behind the controls screen's rebinding, on bindings a save file may hold.
TEST(BindSwap, TheOldHolderTakesTheOldCodeUnlessItIsFixed) {
    using Binds = std::array<int, action_count>;
    constexpr int esc = 27, fixed = 27;
    // Action a asks for code. other is the index of the first action that held the code, or -1 if
    // there was none or a is out of range; it is reported even when the swap is refused.
    struct Case {
        const char* what;
        Binds before;
        int a, code;
        Binds after;
        int other;
        bool refused;
    };
    // With two holders, action 0 moves from 1 to 3 and actions 1 and 2 both receive its old 1. A
    // refusal needs a holder that would be handed the fixed code: action 8 may leave 27 for the
    // free 40, but not for 3, which action 2 holds.
    const Case cases[] = {
        {"swap with the holder", {1, 2, 3, 4, 5, 6, 7, 8, esc}, 0, 3, {3, 2, 1, 4, 5, 6, 7, 8, esc}, 2, false},
        {"a free code", {1, 2, 3, 4, 5, 6, 7, 8, esc}, 0, 40, {40, 2, 3, 4, 5, 6, 7, 8, esc}, -1, false},
        {"its own code", {1, 2, 3, 4, 5, 6, 7, 8, esc}, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, esc}, -1, false},
        {"an unbound action gives its nothing", {0, 2, 3, 4, 5, 6, 7, 8, esc}, 0, 3, {3, 2, 0, 4, 5, 6, 7, 8, esc}, 2,
         false},
        // An older save bound one code twice: both holders let it go.
        {"two holders", {1, 3, 3, 4, 5, 6, 7, 8, esc}, 0, 3, {3, 1, 1, 4, 5, 6, 7, 8, esc}, 1, false},
        {"Escape cannot move", {1, 2, 3, 4, 5, 6, 7, 8, esc}, 8, 3, {1, 2, 3, 4, 5, 6, 7, 8, esc}, 2, true},
        {"Escape onto a free code", {1, 2, 3, 4, 5, 6, 7, 8, esc}, 8, 40, {1, 2, 3, 4, 5, 6, 7, 8, 40}, -1, false},
        {"no such action", {1, 2, 3, 4, 5, 6, 7, 8, esc}, 9, 3, {1, 2, 3, 4, 5, 6, 7, 8, esc}, -1, false},
        {"no such action below", {1, 2, 3, 4, 5, 6, 7, 8, esc}, -1, 3, {1, 2, 3, 4, 5, 6, 7, 8, esc}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Binds b = c.before;
        const BindChange r = input_bind_swap(b, c.a, c.code, fixed);
        EXPECT_EQ(b, c.after);
        EXPECT_EQ(r.other, c.other);
        EXPECT_EQ(r.refused, c.refused);
    }
}

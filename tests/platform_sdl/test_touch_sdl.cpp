// The SDL backend's pointers: five of them shared by the mouse and the fingers, any of
// which may be a finger, and the mouse heard on pointer 0 whenever no finger holds it.
#include <gtest/gtest.h>
#include <SDL.h>
#include "platform/input.h"
#include "platform/platform.h"

namespace {
class SdlPointers : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!platform_init()) GTEST_SKIP() << "SDL cannot start here";
        platform_pump();
    }
    void TearDown() override { platform_shutdown(); }

    static void finger(SDL_FingerID id, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void mouse_button(bool down, int x = 40, int y = 30) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Which pointers are held down after a pump, as a bit set.
    static unsigned held() {
        platform_pump();
        unsigned bits = 0;
        for (int i = 0; i < ptr_max; ++i)
            if (ptr_get(i).down) bits |= 1u << i;
        return bits;
    }
};
}  // namespace

TEST_F(SdlPointers, FiveFingersAllCountAndTheMouseKeepsPointerZeroWhenFree) {
    // Five fingers take pointers 0 to 4; a sixth is not heard.
    for (SDL_FingerID id = 10; id < 16; ++id) finger(id, true);
    EXPECT_EQ(held(), 0x1Fu);
    for (int i = 0; i < ptr_max; ++i) EXPECT_TRUE(ptr_get(i).finger) << i;
    // While a finger holds pointer 0 the mouse is not heard there.
    mouse_button(false);
    EXPECT_EQ(held(), 0x1Fu);
    // Fingers lifted free their pointers; the sixth finger never had one.
    for (SDL_FingerID id = 10; id < 16; ++id) finger(id, false);
    EXPECT_EQ(held(), 0u);

    // The mouse held takes pointer 0; a finger then takes the next free one.
    mouse_button(true, 40, 30);
    EXPECT_EQ(held(), 0x01u);
    EXPECT_FALSE(ptr_get(0).finger);
    finger(20, true);
    EXPECT_EQ(held(), 0x03u);
    mouse_button(false);
    finger(20, false);
    EXPECT_EQ(held(), 0u);
    EXPECT_TRUE(ptr_get(0).active) << "the mouse still points after its button is up";
}

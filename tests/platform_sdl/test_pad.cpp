// The SDL backend's pad 0 with a virtual game controller: plugged in while running,
// its buttons, triggers and stick mapped to the game's codes, and unplugged again.
#include <gtest/gtest.h>
#include <SDL.h>
#include "platform/input.h"
#include "platform/platform.h"

namespace {
class VirtualPad : public ::testing::Test {
protected:
    int device = -1;
    SDL_Joystick* joy = nullptr;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!platform_init()) GTEST_SKIP() << "SDL cannot start here";
        platform_pump();
        ASSERT_FALSE(pad_connected());
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joy = SDL_JoystickOpen(device);
        ASSERT_NE(joy, nullptr);
    }
    void TearDown() override {
        if (joy) SDL_JoystickClose(joy);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        platform_shutdown();
    }
    void pump() {
        SDL_JoystickUpdate();
        platform_pump();
    }
};
}  // namespace

TEST_F(VirtualPad, PluggedInButtonsTriggersStickAndUnplugged) {
    pump();
    ASSERT_TRUE(pad_connected());

    struct Case { int sdl_button; int code; };
    const Case buttons[] = {{SDL_CONTROLLER_BUTTON_A, 32769}, {SDL_CONTROLLER_BUTTON_Y, 32772},
                            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 32774}, {SDL_CONTROLLER_BUTTON_START, 32778},
                            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 32783}};
    for (const Case& c : buttons) {
        SDL_JoystickSetVirtualButton(joy, c.sdl_button, 1);
        pump();
        EXPECT_TRUE(pad_pressed(c.code)) << c.code;
        EXPECT_TRUE(pad_held(c.code)) << c.code;
        pump();
        EXPECT_FALSE(pad_pressed(c.code)) << c.code;  // an edge lasts one frame
        SDL_JoystickSetVirtualButton(joy, c.sdl_button, 0);
        pump();
        EXPECT_FALSE(pad_held(c.code)) << c.code;
    }

    // A trigger counts as a button past half its travel.
    // A virtual joystick axis spans the full range; the controller reads it as 0 .. 32767.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -20000);
    pump();
    EXPECT_FALSE(pad_held(32776));
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    pump();
    EXPECT_TRUE(pad_held(32776));

    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    EXPECT_LT(pad_axis_lx(), -0.99f);

    SDL_JoystickClose(joy);
    joy = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    pump();
    EXPECT_FALSE(pad_connected());
    EXPECT_FLOAT_EQ(pad_axis_lx(), 0.0f);
}

// The SDL backend's system services: the wall clock, quitting, the local time and the
// window's focus.
#include <gtest/gtest.h>
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "test_folder.h"

#include <SDL.h>
#include <tuple>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// The wall clock is read only on the real backend; SDL's dummy drivers need no display.
TEST(SysState, ClockAndQuitReset) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TestFolder folder("sys");
    folder.enter(false);
    if (!platform_init()) GTEST_SKIP() << "SDL cannot start here";
    sys_quit();
    EXPECT_TRUE(sys_quit_requested());
    sys_reset();
    EXPECT_FALSE(sys_quit_requested());
    const double t0 = sys_ms();
    EXPECT_GE(t0, 0);
    EXPECT_LT(t0, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double t1 = sys_ms();
    EXPECT_GE(t1 - t0, 19.0);
    sys_reset();
    EXPECT_LT(sys_ms(), t1) << "reset starts the clock from 0 again";

    const LocalTime lt = sys_local_time();
    EXPECT_GE(lt.year, 2024);
    EXPECT_GE(lt.month, 1);
    EXPECT_LE(lt.month, 12);
    EXPECT_GE(lt.day, 1);
    EXPECT_LE(lt.day, 31);
    EXPECT_LE(lt.hour, 23);
    EXPECT_LE(lt.minute, 59);
    EXPECT_LE(lt.second, 60);

    sys_date_override(2026, 12, 31);
    EXPECT_EQ(sys_local_time().month, 12);
    EXPECT_EQ(sys_local_time().day, 31);
    sys_date_override(0, 0, 0);
    EXPECT_EQ(sys_local_time().month, lt.month);

    // Focus follows the window events the pump takes.
    EXPECT_TRUE(window_focused());
    for (const auto& [event, focused, visible] :
         {std::tuple{SDL_WINDOWEVENT_FOCUS_LOST, false, true}, std::tuple{SDL_WINDOWEVENT_MINIMIZED, false, false},
          std::tuple{SDL_WINDOWEVENT_FOCUS_GAINED, true, false}, std::tuple{SDL_WINDOWEVENT_RESTORED, true, true}}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(event);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        EXPECT_TRUE(platform_pump());
        EXPECT_EQ(window_focused(), focused) << int(event);
        EXPECT_EQ(window_visible(), visible) << int(event);
    }
    platform_shutdown();
}

}  // namespace

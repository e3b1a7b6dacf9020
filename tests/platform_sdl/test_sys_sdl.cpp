// The SDL backend's system services: the wall clock, quitting and the local time.
#include <gtest/gtest.h>
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/sys.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// The wall clock is read only on the real backend; SDL's dummy drivers need no display.
TEST(SysState, ClockAndQuitReset) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char tmpl[] = "/tmp/dv_sys_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    save_dir_override(tmpl);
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
    platform_shutdown();
    save_dir_override("");
    std::filesystem::remove_all(tmpl);
}

}  // namespace

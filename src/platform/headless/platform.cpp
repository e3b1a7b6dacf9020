// The headless backend: scripted input, a simulated clock advanced one step per frame.
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "platform/headless/headless_internal.h"

namespace {
long frames_done = 0;
}  // namespace

bool platform_init() {
    frames_done = 0;
    input_raw_reset();
    gfx_init();
    headless_reset();
    return true;
}

void platform_shutdown() {}

bool platform_pump() {
    // The simulated clock does not move while the disk works: a save's outcome arrives at
    // the same frame in every run.
    file_writes_wait();
    input_raw_begin_frame();
    return headless_pump() && !sys_quit_requested();
}

int platform_steps_due() {
    // Each call adds about 16.67 ms, so sixty calls make one simulated second.
    sys_clock_advance(1000.0 / 60.0);
    return 1;
}

void platform_frame_done() { ++frames_done; }
long platform_frame_index() { return frames_done; }

void kb_text_input(bool on) { text_input_state_set(on); }
void cursor_set(Cursor c) { cursor_set_state(c); }

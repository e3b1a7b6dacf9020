// What the headless backend's files call in one another: the script player (script.cpp)
// is driven by the backend's start-up and event pump. Only src/platform/headless/
// includes it.
#pragma once

// Forgets the script, the recording and the window state, and resets the clock.
void headless_reset();
// Applies the script's events due this frame; false once a quit event is reached.
bool headless_pump();

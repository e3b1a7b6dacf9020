// Calls that go up the stack. A lower layer raises them; the top layer connects what
// answers them at start-up (game/hooks.cpp). A hook left null does nothing, so a test
// can run a subsystem alone.
#pragma once
#include <string>

struct CoreHooks {
    // A floating score text at a point of the logical screen (the race HUD shows it).
    void (*popup)(double x, double y, std::string text) = nullptr;
    // A setting that the save file keeps has changed: write the file now.
    void (*settings_changed)() = nullptr;
    // The current language has changed: rebuild every catalogue that holds its texts.
    void (*language_changed)() = nullptr;
};
extern CoreHooks core_hooks;

// The screens above the race that the race, the pause menu and the result screen leave to.
// The top layer connects them at start-up (game_install_hooks); with one left null the
// current screen stays.
#pragma once
#include <memory>

#include "core/game.h"

struct RaceHooks {
    std::unique_ptr<Screen> (*title_screen)() = nullptr;
    std::unique_ptr<Screen> (*name_entry_screen)() = nullptr;
};
extern RaceHooks race_hooks;

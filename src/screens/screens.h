// The menu screens and how the race reaches them.
#pragma once
#include <memory>

#include "core/game.h"

std::unique_ptr<Screen> title_screen_create();
// Race setup for a cup run (run.mode 0) or a single stage (run.mode 1).
std::unique_ptr<Screen> setup_screen_create();
std::unique_ptr<Screen> garage_screen_create();
// The chase: side and stage, then the chase on the race screen.
std::unique_ptr<Screen> chase_setup_screen_create();
std::unique_ptr<Screen> scores_screen_create();
// The LAN lobby: host or join a duel.
std::unique_ptr<Screen> lan_screen_create();
// Name entry for name_mode 0 (a new record after a run) or 1 (the driver's name).
std::unique_ptr<Screen> name_entry_create();
// All eight awards and their progress; confirm or back returns.
std::unique_ptr<Screen> awards_screen_create();
// Typing cheat codes and switching found cheats on and off.
std::unique_ptr<Screen> cheats_screen_create();
// Where the awards and cheats screens go back to: the options hub, which points this at
// itself; the title screen until it does.
extern std::unique_ptr<Screen> (*options_return_screen)();

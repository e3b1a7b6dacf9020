// The menu screens and how the race reaches them.
#pragma once
#include <memory>
#include <string>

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

// The settings and information screens, each returning to the options screen.
std::unique_ptr<Screen> options_screen_create();
std::unique_ptr<Screen> video_screen_create();
std::unique_ptr<Screen> audio_screen_create();
// The text key of what the audio screen last said about the music folder ("custom_missing",
// "custom_empty", "custom_unplayable", "custom_found", "custom_none"); "" for nothing.
std::string audio_folder_status();
// The text key of the line the audio screen shows while nothing can be heard
// ("sound_no_device", "sound_no_system"); "" while a device plays.
std::string audio_device_notice();
std::unique_ptr<Screen> controls_screen_create();
std::unique_ptr<Screen> profile_screen_create();
std::unique_ptr<Screen> help_screen_create();
std::unique_ptr<Screen> credits_screen_create();

// Help: pages of lines; line i of page p with the current keys in place of %L (steering),
// %G (gas), %B (brake), %T (turbo) and %H (horn).
constexpr int help_pages = 3, help_lines = 6;
std::string help_line(int page, int i);

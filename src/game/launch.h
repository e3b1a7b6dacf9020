// What the command line asks of a game start: the settings it sets before the first
// screen, or a line of help or version instead of the game.
#pragma once
#include <string>
#include <vector>

struct LaunchOptions {
    bool help = false, version = false;
    int scale = 0;        // 1..5, 0: as saved
    int fullscreen = -1;  // 1 on, 0 off, -1: as saved
    int lang = -1;        // 0..2, -1: as saved or taken from the system
    bool dev_log = false; // switch developer mode (and its log) on
    std::string save_dir; // "" : the usual save folder
};

extern LaunchOptions game_launch;

// Parses argv[1..]; false with a one-line reason in err for an unknown or malformed option.
bool launch_parse(const std::vector<std::string>& args, LaunchOptions& out, std::string& err);
std::string launch_usage();
std::string launch_version();
// Start-up, right after the save file is read: the settings given on the command line
// take the place of the saved ones and are kept like a choice made on their screens.
void launch_apply_settings();

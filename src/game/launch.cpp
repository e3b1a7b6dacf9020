/*
 * Turns the command line into a LaunchOptions record and later lays that record over the settings
 * read from the save file. Parsing writes only to the record and the error text; the globals
 * win_scale, fullscreen and lang change in launch_apply_settings, which reads game_launch. That
 * call belongs after save_load, whose values it overrides, and before lang_cache and video_apply,
 * which game_startup runs afterwards.
 */
#include "game/launch.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gfx.h"
#include "net/online.h"
#include "platform/window.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/save.h"

LaunchOptions game_launch;

namespace {

// A whole number in lo..hi, nothing else.
bool parse_int(const std::string& s, int lo, int hi, int& out) {
    // At most three digits keeps the number at 999 or below, so atoi cannot overflow. Signs and
    // spaces fail the digit test; "05" passes as 5.
    if (s.empty() || s.size() > 3) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // out is written before the range test, so after false it may hold a rejected number.
    out = std::atoi(s.c_str());
    return out >= lo && out <= hi;
}

}  // namespace

// Stops at the first bad argument, leaving out partly filled. When an option is repeated the later
// one wins: --fullscreen --windowed ends with 0.
bool launch_parse(const std::vector<std::string>& args, LaunchOptions& out, std::string& err) {
    out = LaunchOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the outer loop's index onto the value, so the next pass does not read it as an
        // option.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                err = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = 1;
        } else if (a == "--windowed") {
            out.fullscreen = 0;
        } else if (a == "--dev-log") {
            out.dev_log = true;
        } else if (a == "--scale") {
            if (!value(v)) return false;
            if (!parse_int(v, video_scale_min, video_scale_max, out.scale)) {
                err = "--scale takes a whole number from " + std::to_string(video_scale_min) + " to " +
                      std::to_string(video_scale_max);
                return false;
            }
        } else if (a == "--lang") {
            if (!value(v)) return false;
            if (v == "de") out.lang = 0;
            else if (v == "en") out.lang = 1;
            else if (v == "fr") out.lang = 2;
            else {
                err = "--lang takes de, en or fr";
                return false;
            }
        } else if (a == "--save-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                err = "--save-dir needs a folder";
                return false;
            }
            out.save_dir = v;
        } else {
            err = "unknown option " + a + " (dashvane --help lists them)";
            return false;
        }
    }
    return true;
}

std::string launch_usage() {
    return "usage: dashvane [options]\n"
           "  --fullscreen      start in fullscreen\n"
           "  --windowed        start in a window\n"
           "  --scale N         window of N times 320x224 pixels (1 to 5)\n"
           "  --lang de|en|fr   language of the texts\n"
           "  --save-dir DIR    keep the save file and the art overrides in DIR\n"
           "  --dev-log         switch developer mode on: a log file in the working folder\n"
           "  --version         print the version and end\n"
           "  --help            print this and end\n"
           "Scale, fullscreen, language and developer mode are kept like a choice made in\n"
           "the options.\n";
}

std::string launch_version() {
    return std::string("dashvane ") + online_version + " (build " + online_build + ")\n";
}

void launch_apply_settings() {
    bool changed = false;
    if (game_launch.scale > 0) {
        int scale = game_launch.scale;
        // With --scale 5 and room for 3, stderr names a 1600x1120 window and win_scale becomes 3.
        // The reduced factor is the one that gets saved.
        if (scale > video_scale_fitting()) {
            int w = 0, h = 0;
            window_usable_size(w, h);
            scale = video_scale_fitting();
            std::fprintf(stderr, "dashvane: --scale %d: a %dx%d window does not fit this screen (room for %dx%d); using %d\n",
                         game_launch.scale, frame_w * game_launch.scale, frame_h * game_launch.scale, w, h, scale);
        }
        if (win_scale != scale) {
            win_scale = scale;
            changed = true;
        }
    }
    // The first test keeps -1 (not given) from being read as a wish for windowed mode, since -1 ==
    // 1 is false too.
    if (game_launch.fullscreen >= 0 && fullscreen != (game_launch.fullscreen == 1)) {
        fullscreen = game_launch.fullscreen == 1;
        changed = true;
    }
    if (game_launch.lang >= 0 && lang != game_launch.lang) {
        lang = game_launch.lang;
        changed = true;
    }
    // dev_toggle flips the mode, so it may run only while the mode is off. Otherwise one
    // save_store covers all the changes above, and none is made when nothing differed.
    if (game_launch.dev_log && !dev_mode) dev_toggle();  // writes the file itself
    else if (changed) save_store();
}

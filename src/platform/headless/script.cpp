// The headless backend's input script, applied frame by frame.
#include "platform/headless.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/sys.h"

void sys_reset();

namespace {
std::vector<ScriptEvent> script;
size_t next_event = 0;
long pump_frame = 0;
std::vector<std::pair<long, int>> pending_release;  // taps release one frame later

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int pad_code_named(const std::string& n) {
    static const char* names[] = {"A", "B", "X", "Y", "LB", "RB", "LT", "RT", "BACK", "START",
                                  "LS", "RS", "DUP", "DDOWN", "DLEFT", "DRIGHT"};
    std::string u = upper(n);
    for (int i = 0; i < pad_btn::count; ++i)
        if (u == names[i]) return pad_btn::first + i;
    char* end = nullptr;
    long v = std::strtol(n.c_str(), &end, 10);
    return (end && *end == 0 && v >= pad_btn::first && v <= pad_btn::last) ? int(v) : -1;
}
}  // namespace

int headless_key_code(const std::string& name) {
    std::string u = upper(name);
    struct Named { const char* n; int vk; };
    static constexpr Named named[] = {
        {"LEFT", vk::left}, {"UP", vk::up}, {"RIGHT", vk::right}, {"DOWN", vk::down},
        {"ENTER", vk::enter}, {"RETURN", vk::enter}, {"ESC", vk::esc}, {"ESCAPE", vk::esc},
        {"SPACE", vk::space}, {"BACKSPACE", vk::backspace}, {"TAB", vk::tab}, {"SHIFT", vk::shift},
        {"CTRL", vk::ctrl}, {"ALT", vk::alt}, {"DEL", vk::del}, {"HOME", vk::home}, {"END", vk::end},
        {"PGUP", vk::page_up}, {"PGDN", vk::page_down},
    };
    for (const Named& k : named)
        if (u == k.n) return k.vk;
    if (u.size() == 1 && ((u[0] >= 'A' && u[0] <= 'Z') || (u[0] >= '0' && u[0] <= '9'))) return u[0];
    if (u.size() >= 2 && u[0] == 'F' && std::all_of(u.begin() + 1, u.end(), ::isdigit)) {
        int n = std::atoi(u.c_str() + 1);
        if (n >= 1 && n <= 12) return vk::f(n);
    }
    if (!u.empty() && std::all_of(u.begin(), u.end(), ::isdigit)) {
        int v = std::atoi(u.c_str());
        if (v > 0 && v < vk::count) return v;
    }
    return -1;
}

bool headless_parse_script(const std::string& text, std::vector<ScriptEvent>& out, std::string& err) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        auto hash = line.find('#');
        std::string body = line.substr(0, hash);
        std::istringstream ls(body);
        ScriptEvent e;
        std::string verb;
        if (!(ls >> e.frame)) {
            if (body.find_first_not_of(" \t\r") == std::string::npos) continue;
            err = "line " + std::to_string(line_no) + ": expected a frame number";
            return false;
        }
        if (!(ls >> verb) || e.frame < 0) {
            err = "line " + std::to_string(line_no) + ": expected an action";
            return false;
        }
        verb = upper(verb);
        std::string arg;
        auto bad = [&](const std::string& why) {
            err = "line " + std::to_string(line_no) + ": " + why;
            return false;
        };
        if (verb == "PRESS" || verb == "RELEASE" || verb == "TAP") {
            ls >> arg;
            e.code = headless_key_code(arg);
            if (e.code < 0) return bad("unknown key '" + arg + "'");
            e.kind = verb == "RELEASE" ? ScriptEvent::release : ScriptEvent::press;
            out.push_back(e);
            if (verb == "TAP") {
                e.kind = ScriptEvent::release;
                e.frame += 1;
                out.push_back(e);
            }
            continue;
        } else if (verb == "TYPE") {
            std::getline(ls, arg);
            if (!arg.empty() && arg[0] == ' ') arg.erase(0, 1);
            e.kind = ScriptEvent::type;
            e.text = arg;
        } else if (verb == "PAD") {
            ls >> arg;
            arg = upper(arg);
            if (arg != "ON" && arg != "OFF") return bad("pad on or off");
            e.kind = arg == "ON" ? ScriptEvent::pad_on : ScriptEvent::pad_off;
        } else if (verb == "PADPRESS" || verb == "PADRELEASE") {
            ls >> arg;
            e.code = pad_code_named(arg);
            if (e.code < 0) return bad("unknown pad button '" + arg + "'");
            e.kind = verb == "PADPRESS" ? ScriptEvent::pad_press : ScriptEvent::pad_release;
        } else if (verb == "STICK") {
            if (!(ls >> e.x)) return bad("stick needs a value");
            e.kind = ScriptEvent::stick;
        } else if (verb == "TOUCH") {
            std::string phase;
            if (!(ls >> e.code >> e.x >> e.y >> phase) || e.code < 0 || e.code >= ptr_max)
                return bad("touch <i> <x> <y> down|move|up");
            phase = upper(phase);
            e.touch_phase = phase == "DOWN" ? 0 : phase == "MOVE" ? 1 : phase == "UP" ? 2 : -1;
            if (e.touch_phase < 0) return bad("touch phase down, move or up");
            e.kind = ScriptEvent::touch;
        } else if (verb == "QUIT") {
            e.kind = ScriptEvent::quit;
        } else {
            return bad("unknown action '" + verb + "'");
        }
        out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

void headless_set_script(std::vector<ScriptEvent> events) {
    std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    script = std::move(events);
    next_event = 0;
}

void headless_reset() {
    script.clear();
    next_event = 0;
    pump_frame = 0;
    pending_release.clear();
    sys_reset();
}

long headless_pump_frame() { return pump_frame; }

// One pump per game step: applies every event scheduled for this frame.
bool headless_pump() {
    bool keep = true;
    while (next_event < script.size() && script[next_event].frame <= pump_frame) {
        const ScriptEvent& e = script[next_event++];
        switch (e.kind) {
        case ScriptEvent::press: input_raw_key(e.code, true); break;
        case ScriptEvent::release: input_raw_key(e.code, false); break;
        case ScriptEvent::type: input_raw_text(e.text); break;
        case ScriptEvent::pad_on: input_raw_pad_connected(true); break;
        case ScriptEvent::pad_off: input_raw_pad_connected(false); break;
        case ScriptEvent::pad_press: input_raw_pad_button(e.code, true); break;
        case ScriptEvent::pad_release: input_raw_pad_button(e.code, false); break;
        case ScriptEvent::stick: input_raw_pad_axis(e.x); break;
        case ScriptEvent::touch: input_raw_pointer(e.code, e.touch_phase != 2, e.x, e.y, e.touch_phase != 2); break;
        case ScriptEvent::quit: keep = false; break;
        }
    }
    ++pump_frame;
    return keep;
}

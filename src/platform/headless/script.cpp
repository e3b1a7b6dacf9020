// The headless backend's input script, applied frame by frame.
#include "platform/headless.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/sys.h"
#include "platform/headless/headless_internal.h"

namespace {
// Plays a list of timed events into the raw input layer, one frame per pump. Text becomes events
// in headless_parse_script, headless_set_script installs them, and headless_pump passes those that
// are due to apply, which also handles events fed in by headless_feed. While recording is on,
// apply keeps a copy of each input event, and headless_format_event turns such a copy back into a
// script line. All of this shares the plain variables below without a lock. headless_reset empties
// them, so a script or a recording must be set up after it.
std::vector<ScriptEvent> script;
// Index of the first event not yet applied. It only moves forward, which works because script is
// kept sorted by frame.
size_t next_event = 0;
// The frame the next pump will serve. It has already moved on by the time a pump returns, which is
// why headless_feed subtracts one.
long pump_frame = 0;
std::vector<std::pair<long, int>> pending_release;  // taps release one frame later
bool recording = false;
std::vector<ScriptEvent> recorded;

// The position is the code: name i stands for pad_btn::first + i when parsing, and
// headless_format_event counts from 32769 in the same order. Reordering the names would change
// what existing scripts mean.
constexpr const char* pad_names[] = {"A", "B", "X", "Y", "LB", "RB", "LT", "RT", "BACK", "START",
                                     "LS", "RS", "DUP", "DDOWN", "DLEFT", "DRIGHT"};
// Indexed by HeadlessWindow.
constexpr const char* window_names[] = {"BLUR", "FOCUS", "MINIMISE", "RESTORE"};
struct NamedKey { const char* n; int vk; };
// The first name of a code is the one recordings write.
constexpr NamedKey named_keys[] = {
    {"LEFT", vk::left}, {"UP", vk::up}, {"RIGHT", vk::right}, {"DOWN", vk::down},
    {"ENTER", vk::enter}, {"RETURN", vk::enter}, {"ESC", vk::esc}, {"ESCAPE", vk::esc},
    {"SPACE", vk::space}, {"BACKSPACE", vk::backspace}, {"TAB", vk::tab}, {"SHIFT", vk::shift},
    {"CTRL", vk::ctrl}, {"ALT", vk::alt}, {"DEL", vk::del}, {"HOME", vk::home}, {"END", vk::end},
    {"PGUP", vk::page_up}, {"PGDN", vk::page_down},
};

// The cast matters because toupper is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int pad_code_named(const std::string& n) {
    std::string u = upper(n);
    for (int i = 0; i < pad_btn::count; ++i)
        if (u == pad_names[i]) return pad_btn::first + i;
    char* end = nullptr;
    long v = std::strtol(n.c_str(), &end, 10);
    // The whole text must be a number, so "32770x" is refused, as is a code outside the pad range.
    return (end && *end == 0 && v >= pad_btn::first && v <= pad_btn::last) ? int(v) : -1;
}
}  // namespace

// The order of the tests decides what a short name means. "7" is the digit key, code 55, while
// "07" passes the single-character test by and ends up as code 7. "F" is the letter and "F4" the
// function key; "F13" matches nothing and gives -1.
int headless_key_code(const std::string& name) {
    std::string u = upper(name);
    for (const NamedKey& k : named_keys)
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

// On failure out holds the events of the lines before the bad one, still unsorted, so a caller
// should use it only after true. err is written only on failure.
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
            // A blank or comment-only line also fails to give a number, and is skipped here rather
            // than refused. The carriage return is in the set for files with Windows line ends.
            if (body.find_first_not_of(" \t\r") == std::string::npos) continue;
            err = "line " + std::to_string(line_no) + ": expected a frame number";
            return false;
        }
        // A negative frame is refused with the same message as a missing action.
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
            // A tap is stored as two events: "10 tap Z" gives a press at 10 and a release at 11.
            // The release may now stand ahead of events for frame 10 from later lines; the sort at
            // the end puts that right.
            if (verb == "TAP") {
                e.kind = ScriptEvent::release;
                e.frame += 1;
                out.push_back(e);
            }
            continue;
        } else if (verb == "TYPE") {
            std::getline(ls, arg);
            // Only the one space after the verb is dropped, so further leading spaces belong to
            // the typed text.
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
        } else if (verb == "MOUSE") {
            std::string button;
            if (!(ls >> e.x >> e.y >> button)) return bad("mouse <x> <y> up|down");
            button = upper(button);
            if (button != "UP" && button != "DOWN") return bad("mouse button up or down");
            // The mouse borrows the touch phase numbers, 0 for down and 2 for up; apply and
            // headless_format_event both test for 0.
            e.touch_phase = button == "DOWN" ? 0 : 2;
            e.kind = ScriptEvent::mouse;
        } else if (verb == "WHEEL") {
            if (!(ls >> e.code)) return bad("wheel needs a number of notches");
            e.kind = ScriptEvent::wheel;
        } else if (verb == "WINDOW") {
            ls >> arg;
            arg = upper(arg);
            int w = -1;
            for (int i = 0; i < 4; ++i)
                if (arg == window_names[i]) w = i;
            if (w < 0) return bad("window blur, focus, minimise or restore");
            e.kind = ScriptEvent::window;
            e.code = w;
        } else if (verb == "QUIT") {
            e.kind = ScriptEvent::quit;
        } else if (verb == "START") {
            // Kept as text: what the numbers mean is the simulator's business.
            std::string what, num, args;
            ls >> what;
            what = upper(what);
            int n = 0;
            bool numbers = true, ghost = false;
            while (ls >> num) {
                // A race may name a ghost after its numbers.
                if (what == "RACE" && n == 3 && !ghost && upper(num) == "GHOST") {
                    ghost = true;
                    args += " ghost";
                    continue;
                }
                char* end = nullptr;
                std::strtod(num.c_str(), &end);
                // Each argument must be a number to its last character. Anything that follows
                // "ghost" clears the flag too, so the ghost word can only come last.
                numbers = numbers && end && *end == 0 && !ghost;
                args += " " + num;
                ++n;
            }
            if ((what != "RACE" && what != "FLY") || n != 3 || !numbers)
                return bad("start race <cup> <stage> <difficulty> [ghost] or start fly <cup> <stage> <speed>");
            e.kind = ScriptEvent::start;
            e.text = (what == "RACE" ? "race" : "fly") + args;
        } else if (verb == "DIGEST") {
            std::string part, parts;
            while (ls >> part) {
                const size_t eq = part.find('=');
                const std::string hex = eq == std::string::npos ? "" : part.substr(eq + 1);
                // A part without '=' leaves hex empty and fails the length test; eq == 0 catches a
                // part with no name.
                if (eq == 0 || hex.size() != 16 || !std::all_of(hex.begin(), hex.end(), ::isxdigit))
                    return bad("digest parts are <name>=<16 hex digits>");
                parts += (parts.empty() ? "" : " ") + part;
            }
            if (parts.empty()) return bad("digest needs a part");
            e.kind = ScriptEvent::digest;
            e.text = parts;
        } else if (verb == "END") {
            e.kind = ScriptEvent::end;
        } else {
            return bad("unknown action '" + verb + "'");
        }
        out.push_back(e);
    }
    // The sort must be stable, because events of one frame apply in script order. "5 tap Z"
    // followed by "6 press Z" gives release, then press at frame 6, and the key ends up held.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

// Sorts again since the events need not come from the parser. The frame counter is not rewound:
// with pump_frame at 30, an event for frame 10 is applied by the next pump, as part of frame 30.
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
    recording = false;
    recorded.clear();
    headless_window_reset();
    sys_reset();
}

namespace {
// Applies one event to the raw input of a frame; false for quit.
bool apply(const ScriptEvent& e, long frame) {
    switch (e.kind) {
    case ScriptEvent::press: input_raw_key(e.code, true); break;
    case ScriptEvent::release: input_raw_key(e.code, false); break;
    case ScriptEvent::type: input_raw_text(e.text); break;
    case ScriptEvent::pad_on: input_raw_pad_connected(true); break;
    case ScriptEvent::pad_off: input_raw_pad_connected(false); break;
    case ScriptEvent::pad_press: input_raw_pad_button(e.code, true); break;
    case ScriptEvent::pad_release: input_raw_pad_button(e.code, false); break;
    case ScriptEvent::stick: input_raw_pad_axis(e.x); break;
    case ScriptEvent::touch: input_raw_pointer(e.code, e.touch_phase != 2, e.x, e.y, e.touch_phase != 2, true); break;
    // The second argument stays true with the button up, unlike a touch, where both flags drop at
    // phase 2.
    case ScriptEvent::mouse: input_raw_pointer(0, true, e.x, e.y, e.touch_phase == 0); break;
    case ScriptEvent::wheel: input_raw_wheel(e.code); break;
    // Clamped so that an event built by hand with a code outside 0 to 3 still gives a valid
    // HeadlessWindow.
    case ScriptEvent::window: headless_window_event(HeadlessWindow(std::clamp(e.code, 0, 3))); break;
    // Leaves the switch instead of returning, so that the quit is recorded before false goes back.
    case ScriptEvent::quit: break;
    case ScriptEvent::start:
    case ScriptEvent::digest:
    // Returning here keeps these lines out of a new recording made while an old one is replayed.
    case ScriptEvent::end: return true;  // not input
    }
    if (recording) {
        recorded.push_back(e);
        // The copy takes the frame it was applied in, which differs from its own number for late
        // or fed events.
        recorded.back().frame = frame;
    }
    return e.kind != ScriptEvent::quit;
}
}  // namespace

// One pump per game step: applies every event scheduled for this frame.
bool headless_pump() {
    bool keep = true;
    // A quit does not stop the loop: the remaining events of the frame are still applied and
    // recorded, and only the result changes.
    while (next_event < script.size() && script[next_event].frame <= pump_frame)
        if (!apply(script[next_event++], pump_frame)) keep = false;
    ++pump_frame;
    return keep;
}

void headless_record(bool on) {
    recording = on;
    // Switching on starts afresh; switching off keeps what was recorded so that it can be read
    // afterwards.
    if (on) recorded.clear();
}

// The reference is to the live list, which grows with further events and is emptied by
// headless_record(true) or headless_reset.
const std::vector<ScriptEvent>& headless_recorded() { return recorded; }

// The pump of the current frame has run, so the event belongs to the frame before the
// counter (frame 0 when no frame ran yet).
void headless_feed(const ScriptEvent& e) { apply(e, std::max(0L, pump_frame - 1)); }

std::string headless_format_event(const ScriptEvent& e) {
    auto key_name = [](int vk) -> std::string {
        // The first match wins, so vk::enter is written as ENTER and not RETURN.
        for (const NamedKey& k : named_keys)
            if (k.vk == vk) return k.n;
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
        // F1 to F12 are codes 112 to 123: 115 becomes F4.
        if (vk >= 112 && vk <= 123) return "F" + std::to_string(vk - 111);
        char num[16];
        // Two digits at least: a lone digit names the digit key.
        std::snprintf(num, sizeof num, "%02d", vk);
        return num;
    };
    auto pad_name = [](int code) -> std::string {
        // 32770 becomes "B"; a code outside the named range is written as a decimal number.
        return code >= 32769 && code <= 32784 ? pad_names[code - 32769] : std::to_string(code);
    };
    // Nine significant digits read back as the same float.
    auto real = [](float v) {
        char num[32];
        std::snprintf(num, sizeof num, "%.9g", double(v));
        return std::string(num);
    };
    std::string line = std::to_string(e.frame) + " ";
    switch (e.kind) {
    case ScriptEvent::press: return line + "press " + key_name(e.code);
    case ScriptEvent::release: return line + "release " + key_name(e.code);
    case ScriptEvent::type: return line + "type " + e.text;
    case ScriptEvent::pad_on: return line + "pad on";
    case ScriptEvent::pad_off: return line + "pad off";
    case ScriptEvent::pad_press: return line + "padpress " + pad_name(e.code);
    case ScriptEvent::pad_release: return line + "padrelease " + pad_name(e.code);
    case ScriptEvent::stick: return line + "stick " + real(e.x);
    case ScriptEvent::touch: {
        static constexpr const char* phases[] = {"down", "move", "up"};
        return line + "touch " + std::to_string(e.code) + " " + real(e.x) + " " + real(e.y) + " " +
               phases[std::clamp(e.touch_phase, 0, 2)];
    }
    case ScriptEvent::mouse:
        return line + "mouse " + real(e.x) + " " + real(e.y) + (e.touch_phase == 0 ? " down" : " up");
    case ScriptEvent::wheel: return line + "wheel " + std::to_string(e.code);
    case ScriptEvent::window: {
        static constexpr const char* words[] = {"blur", "focus", "minimise", "restore"};
        return line + "window " + words[std::clamp(e.code, 0, 3)];
    }
    case ScriptEvent::quit: return line + "quit";
    case ScriptEvent::start: return line + "start " + e.text;
    case ScriptEvent::digest: return line + "digest " + e.text;
    case ScriptEvent::end: return line + "end";
    }
    return line;
}

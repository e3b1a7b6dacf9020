// The input poll: keyboard, pad 0 and touch mapped onto the game's action flags.
#include "input/input.h"
#include <cctype>
#include <cmath>
#include "core/font.h"
#include "core/game.h"
#include "input/touch.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "present/lang.h"

// Both tables are indexed by action. A key code of 0 or less counts as unbound.
std::array<int, action_count> bind_key{};
std::array<int, action_count> bind_pad{};
bool k_left, k_right, k_gas, k_brake, k_drift;
bool k_reset_pressed, k_horn_pressed, k_start_pressed, k_back_pressed;
// k_up and k_down are true only in the step of the press, like the _pressed flags, although k_left
// and k_right above are held states.
bool k_up, k_down, k_left_pressed, k_right_pressed;

namespace {
// In the order of the actions: left, right, gas, brake, drift, reset, horn, start, back.
constexpr std::array<int, action_count> default_keys{vk::left,   vk::right, vk::of('Z'), vk::of('X'), vk::space,
                                                     vk::of('R'), vk::of('H'), vk::enter,  vk::esc};
constexpr std::array<int, action_count> default_pads{pad_btn::dpad_left, pad_btn::dpad_right, pad_btn::a,
                                                     pad_btn::x,         pad_btn::rb,         pad_btn::back,
                                                     pad_btn::lb,        pad_btn::start,      pad_btn::y};
constexpr float stick_dead = 0.25f;
}  // namespace

// These ids form the stored names, such as k_gas and p_gas, so renaming one orphans its saved
// binding. Their order must match the action indices.
const std::vector<std::string>& action_ids() {
    static const std::vector<std::string> ids{"left", "right", "gas", "brake", "drift", "reset", "horn", "start", "back"};
    return ids;
}

// Looked up anew on each call, so the names follow a change of language.
std::vector<std::string> action_names() {
    static constexpr const char* keys[action_count] = {"act_left", "act_right", "act_gas", "act_brake", "act_turbo",
                                                       "act_reset", "act_horn", "act_confirm", "act_back"};
    std::vector<std::string> out;
    for (const char* k : keys) out.push_back(L(k));
    return out;
}

void input_defaults() {
    bind_key = default_keys;
    bind_pad = default_pads;
}

// Gives action a the new code and hands its old one to whoever held the new: with gas on Z and
// brake on X, binding gas to X puts brake on Z. An a out of range changes nothing.
BindChange input_bind_swap(std::array<int, action_count>& binds, int a, int code, int fixed) {
    BindChange r;
    if (a < 0 || a >= action_count) return r;
    const int old = binds[size_t(a)];
    for (int i = 0; i < action_count && r.other < 0; ++i)
        if (i != a && binds[size_t(i)] == code) r.other = i;
    // Swapping would pass the fixed code to another action, so it is refused before anything is
    // written. If no other action holds the new code, the change goes through.
    if (r.other >= 0 && fixed > 0 && old == fixed) {
        r.refused = true;
        return r;
    }
    // Every holder, not only the first: a save file written before swapping was the rule
    // may bind one code to several actions.
    for (int i = 0; i < action_count; ++i)
        if (i != a && binds[size_t(i)] == code) binds[size_t(i)] = old;
    binds[size_t(a)] = code;
    return r;
}

// A stored code; one too large to be any key or pad code keeps the default rather
// than overflow the conversion.
static int read_code(const std::string& key, int def) {
    // The comparison is false for NaN as well, so that also falls back to the default.
    const double v = ini_read_real("keys", key, def);
    return std::fabs(v) < 1e6 ? int(v) : def;
}

void input_load_bindings() {
    // Must come first: each entry's current value serves below as the fallback for a missing or
    // unusable one.
    input_defaults();
    for (int i = 0; i < action_count; ++i) {
        const std::string& id = action_ids()[size_t(i)];
        bind_key[size_t(i)] = read_code("k_" + id, bind_key[size_t(i)]);
        bind_pad[size_t(i)] = read_code("p_" + id, bind_pad[size_t(i)]);
    }
}

void input_save_bindings() {
    for (int i = 0; i < action_count; ++i) {
        const std::string& id = action_ids()[size_t(i)];
        ini_write_real("keys", "k_" + id, bind_key[size_t(i)]);
        ini_write_real("keys", "p_" + id, bind_pad[size_t(i)]);
    }
}

namespace {
// Action a held, or went down this frame, on its bound key or pad button; nothing while
// the input is locked.
bool input_down(int a) {
    if (input_lock || a < 0 || a >= action_count) return false;
    int k = bind_key[size_t(a)];
    // pad_ok is refreshed at the start of input_poll, so the pad bindings count only after that.
    return (k > 0 && kb_held(k)) || (pad_ok && pad_held(bind_pad[size_t(a)]));
}

bool input_pressed(int a) {
    if (input_lock || a < 0 || a >= action_count) return false;
    int k = bind_key[size_t(a)];
    return (k > 0 && kb_pressed(k)) || (pad_ok && pad_pressed(bind_pad[size_t(a)]));
}

// The layout's label of a key as the font can draw it: upper case, every character in the
// font; "" when there is none or the font lacks a character.
std::string layout_label(int code) {
    std::string out;
    const std::string& raw = kb_key_label(code);
    for (size_t i = 0; i < raw.size();) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        // Length of the UTF-8 character from its lead byte: 0xC3 >> 5 is 6, so two bytes. The
        // check below rejects a label that ends in the middle of a character.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (i + len > raw.size()) return "";
        std::string ch = raw.substr(i, len);
        // toupper handles the one-byte characters; the three umlauts are mapped by hand. Any other
        // character keeps its case and must be in the font as it is.
        if (len == 1) ch[0] = char(std::toupper(c));
        else if (ch == "\u00E4") ch = "\u00C4";
        else if (ch == "\u00F6") ch = "\u00D6";
        else if (ch == "\u00FC") ch = "\u00DC";
        // Refusing a blank lets the space bar fall through to the translated name in key_name.
        if (ch == " " || font_map.find(ch) == std::string_view::npos) return "";
        out += ch;
        i += len;
    }
    return out;
}
}  // namespace

std::string key_name(int code) {
    // Keys are read by position; the name is the one printed on that key in the player's
    // layout, where the platform knows it.
    if (std::string label = layout_label(code); !label.empty()) return label;
    switch (code) {
    case 0: return "-";
    case vk::left: return L("key_left");
    case vk::right: return L("key_right");
    case vk::up: return L("key_up");
    case vk::down: return L("key_down");
    case vk::space: return L("key_space");
    case vk::enter: return "ENTER";
    case vk::esc: return "ESC";
    case vk::shift: return "SHIFT";
    case vk::ctrl: return L("key_ctrl");
    case vk::alt: return L("key_alt");
    case vk::tab: return "TAB";
    case vk::backspace: return "BACK";
    case vk::del: return L("key_del");
    case vk::home: return L("key_home");
    case vk::end: return L("key_end");
    case vk::page_up: return L("key_pgup");
    case vk::page_down: return L("key_pgdn");
    default: break;
    }
    // Digit and letter codes equal their ASCII characters, so the code itself is the label.
    if ((code >= vk::digit_0 && code <= vk::digit_9) || (code >= vk::letter_a && code <= vk::letter_z))
        return std::string(1, char(code));
    if (code >= vk::f1 && code <= vk::f12) return "F" + std::to_string(code - vk::f1 + 1);
    if (code >= vk::num_0 && code <= vk::num_9) return "NUM" + std::to_string(code - vk::num_0);
    return "#" + std::to_string(code);
}

// Puts the current key names into a help text: with A and D bound to steering, "%L" becomes "A/D".
// Each search resumes behind the inserted name, so a name containing its own placeholder cannot
// loop forever.
std::string key_names_fill(std::string s) {
    const auto put = [&s](const std::string& from, const std::string& to) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    };
    put("%L", key_name(bind_key[act_left]) + "/" + key_name(bind_key[act_right]));
    put("%G", key_name(bind_key[act_gas]));
    put("%B", key_name(bind_key[act_brake]));
    put("%T", key_name(bind_key[act_drift]));
    put("%H", key_name(bind_key[act_horn]));
    return s;
}

std::string pad_name(int code) {
    static constexpr const char* fixed[] = {"A", "B", "X", "Y", "LB", "RB", "LT", "RT", "BACK", "START", "LS", "RS"};
    // Indexing relies on the codes from a to rs being consecutive and in the order of this table.
    if (code >= pad_btn::a && code <= pad_btn::rs) return fixed[code - pad_btn::a];
    switch (code) {
    case pad_btn::dpad_up: return L("pad_dpad_u");
    case pad_btn::dpad_down: return L("pad_dpad_d");
    case pad_btn::dpad_left: return L("pad_dpad_l");
    case pad_btn::dpad_right: return L("pad_dpad_r");
    default: return "-";
    }
}

const std::vector<int>& pad_button_list() {
    static const std::vector<int> list = [] {
        std::vector<int> v;
        for (int c = pad_btn::first; c <= pad_btn::last; ++c) v.push_back(c);
        return v;
    }();
    return list;
}

// Returns the lowest code if several buttons went down together. Like key_scan it ignores
// input_lock.
int pad_scan() {
    if (!pad_connected()) return -1;
    for (int c : pad_button_list())
        if (pad_pressed(c)) return c;
    return -1;
}

// The fallback to the last key catches one pressed and released within the same frame. Code 0 is
// skipped because it means no key.
int key_scan() {
    if (!kb_any_pressed()) return -1;
    // The key that went down this frame and is still down, else the last one pressed.
    for (int vk = 1; vk < vk::count; ++vk)
        if (kb_pressed(vk) && kb_held(vk)) return vk;
    int last = kb_last_key();
    return last > 0 ? last : -1;
}

void input_init() {
    k_left = k_right = k_gas = k_brake = k_drift = false;
    k_reset_pressed = k_horn_pressed = k_start_pressed = k_back_pressed = false;
    k_up = k_down = k_left_pressed = k_right_pressed = false;
}

void input_poll() {
    // Set before any binding is read, because input_down and input_pressed test it.
    pad_ok = pad_connected();
    float stick = pad_ok ? pad_axis_lx() : 0.0f;
    // A deflection of 0.2 counts as centred and 0.3 steers right; exactly 0.25 does not steer
    // either.
    if (std::fabs(stick) < stick_dead) stick = 0;
    k_left = input_down(act_left) || stick < -stick_dead;
    k_right = input_down(act_right) || stick > stick_dead;
    k_gas = input_down(act_gas);
    k_brake = input_down(act_brake);
    k_drift = input_down(act_drift);
    k_horn_pressed = input_pressed(act_horn);
    k_reset_pressed = input_pressed(act_reset);
    // Alt+Enter is the window's own switch (as F4), never a confirm.
    const bool alt_enter = kb_held(vk::alt) && kb_pressed(vk::enter);
    // Enter here and Esc below work beside the bound keys, so menus stay usable whatever the
    // player has bound.
    k_start_pressed = !alt_enter && (input_pressed(act_start) || (!input_lock && kb_pressed(vk::enter)));
    k_back_pressed = input_pressed(act_back) || (!input_lock && kb_pressed(vk::esc));
    // Menu directions use fixed keys and the d-pad, not the bindings, so rebinding the steering
    // leaves them alone.
    k_up = kb_pressed(vk::up) || kb_pressed(vk::of('W')) || (pad_ok && pad_pressed(pad_btn::dpad_up));
    k_down = kb_pressed(vk::down) || kb_pressed(vk::of('S')) || (pad_ok && pad_pressed(pad_btn::dpad_down));
    k_left_pressed = kb_pressed(vk::left) || (pad_ok && pad_pressed(pad_btn::dpad_left));
    k_right_pressed = kb_pressed(vk::right) || (pad_ok && pad_pressed(pad_btn::dpad_right));
    // The four lines above do not test the lock, so it is applied here. The window switch and F7
    // below work even while locked.
    if (input_lock) k_up = k_down = k_left_pressed = k_right_pressed = false;
    // F4 or Alt+Enter flips the window only; the stored fullscreen setting stays as it is.
    if (kb_pressed(vk::f(4)) || alt_enter) window_set_fullscreen(!window_fullscreen());
    if (kb_pressed(vk::f(7))) touch_dbg = !touch_dbg;
    // Runs last because the assignments above would overwrite any of these flags it had set
    // earlier.
    touch_apply();
}

void FrameMouse::poll() {
    wheel = ptr_wheel();
    const Pointer& p = ptr_get(0);
    // Without an active pointer the last position stays and on is left as it was, so in() keeps
    // answering for the old place.
    if (!p.active) {
        moved = click = false;
        return;
    }
    int w = 0, h = 0;
    window_drawable_size(w, h);
    const FrameFit fit = window_fit(w, h);
    // At scale 3 with an offset of 20, pointer x 320 becomes logical x 100. The floor of 1 avoids
    // dividing by zero.
    const double s = std::max(1, fit.scale);
    const double nx = (double(p.x) - fit.x) / s, ny = (double(p.y) - fit.y) / s;
    // A resize shifts the logical position under a resting pointer; comparing raw coordinates
    // under an unchanged fit keeps that from counting as movement. The first active poll reports
    // none either, as on is still false.
    const bool same_fit = fit.scale == fit_scale && fit.x == fit_x && fit.y == fit_y;
    moved = on && same_fit && (p.x != raw_x || p.y != raw_y);
    on = true;
    raw_x = p.x;
    raw_y = p.y;
    fit_scale = fit.scale;
    fit_x = fit.x;
    fit_y = fit.y;
    x = nx;
    y = ny;
    click = p.pressed;
    if (moved) moved_ms = sys_ms();
}

// Brings the position up to date but swallows this frame's movement, click and wheel. The next
// poll then compares against the new position.
void FrameMouse::take() {
    poll();
    moved = click = false;
    wheel = 0;
}

// Edges are inclusive, so two areas sharing an edge both contain a point on it. False until a
// pointer has been active once.
bool FrameMouse::in(double x0, double y0, double x1, double y1) const {
    return on && x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

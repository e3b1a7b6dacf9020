// The input poll: keyboard, pad 0 and touch mapped onto the game's action flags.
#include "input/input.h"
#include <cmath>
#include "core/game.h"
#include "input/touch.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/window.h"
#include "present/lang.h"

std::array<int, action_count> bind_key{};
std::array<int, action_count> bind_pad{};
bool k_left, k_right, k_gas, k_brake, k_drift;
bool k_reset_pressed, k_horn_pressed, k_start_pressed, k_back_pressed;
bool k_up, k_down, k_left_pressed, k_right_pressed;

namespace {
constexpr std::array<int, action_count> default_keys{37, 39, 90, 88, 32, 82, 72, 13, 27};
constexpr std::array<int, action_count> default_pads{32783, 32784, 32769, 32771, 32774, 32777, 32773, 32778, 32772};
constexpr int pad_dpad_up = 32781, pad_dpad_down = 32782, pad_dpad_left = 32783, pad_dpad_right = 32784;
constexpr float stick_dead = 0.25f;
}  // namespace

const std::vector<std::string>& action_ids() {
    static const std::vector<std::string> ids{"left", "right", "gas", "brake", "drift", "reset", "horn", "start", "back"};
    return ids;
}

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

// A stored code; one too large to be any key or pad code keeps the default rather
// than overflow the conversion.
static int read_code(const std::string& key, int def) {
    const double v = ini_read_real("keys", key, def);
    return std::fabs(v) < 1e6 ? int(v) : def;
}

void input_load_bindings() {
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

bool input_down(int a) {
    if (input_lock || a < 0 || a >= action_count) return false;
    int k = bind_key[size_t(a)];
    return (k > 0 && kb_held(k)) || (pad_ok && pad_held(bind_pad[size_t(a)]));
}

bool input_pressed(int a) {
    if (input_lock || a < 0 || a >= action_count) return false;
    int k = bind_key[size_t(a)];
    return (k > 0 && kb_pressed(k)) || (pad_ok && pad_pressed(bind_pad[size_t(a)]));
}

std::string key_name(int code) {
    switch (code) {
    case 0: return "-";
    case 37: return L("key_left");
    case 39: return L("key_right");
    case 38: return L("key_up");
    case 40: return L("key_down");
    case 32: return L("key_space");
    case 13: return "ENTER";
    case 27: return "ESC";
    case 16: return "SHIFT";
    case 17: return L("key_ctrl");
    case 18: return L("key_alt");
    case 9: return "TAB";
    case 8: return "BACK";
    case 46: return L("key_del");
    case 36: return L("key_home");
    case 35: return L("key_end");
    case 33: return L("key_pgup");
    case 34: return L("key_pgdn");
    default: break;
    }
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) return std::string(1, char(code));
    if (code >= 112 && code <= 123) return "F" + std::to_string(code - 111);
    if (code >= 96 && code <= 105) return "NUM" + std::to_string(code - 96);
    return "#" + std::to_string(code);
}

std::string pad_name(int code) {
    static constexpr const char* fixed[] = {"A", "B", "X", "Y", "LB", "RB", "LT", "RT", "BACK", "START", "LS", "RS"};
    if (code >= 32769 && code <= 32780) return fixed[code - 32769];
    switch (code) {
    case pad_dpad_up: return L("pad_dpad_u");
    case pad_dpad_down: return L("pad_dpad_d");
    case pad_dpad_left: return L("pad_dpad_l");
    case pad_dpad_right: return L("pad_dpad_r");
    default: return "-";
    }
}

const std::vector<int>& pad_button_list() {
    static const std::vector<int> list = [] {
        std::vector<int> v;
        for (int c = 32769; c <= 32784; ++c) v.push_back(c);
        return v;
    }();
    return list;
}

int pad_scan() {
    if (!pad_connected()) return -1;
    for (int c : pad_button_list())
        if (pad_pressed(c)) return c;
    return -1;
}

int key_scan() {
    if (!kb_any_pressed()) return -1;
    // The key that went down this frame and is still down, else the last one pressed.
    for (int vk = 1; vk < 256; ++vk)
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
    pad_ok = pad_connected();
    float stick = pad_ok ? pad_axis_lx() : 0.0f;
    if (std::fabs(stick) < stick_dead) stick = 0;
    k_left = input_down(act_left) || stick < -stick_dead;
    k_right = input_down(act_right) || stick > stick_dead;
    k_gas = input_down(act_gas);
    k_brake = input_down(act_brake);
    k_drift = input_down(act_drift);
    k_horn_pressed = input_pressed(act_horn);
    k_reset_pressed = input_pressed(act_reset);
    k_start_pressed = input_pressed(act_start) || (!input_lock && kb_pressed(13));
    k_back_pressed = input_pressed(act_back) || (!input_lock && kb_pressed(27));
    k_up = kb_pressed(38) || kb_pressed(87) || (pad_ok && pad_pressed(pad_dpad_up));
    k_down = kb_pressed(40) || kb_pressed(83) || (pad_ok && pad_pressed(pad_dpad_down));
    k_left_pressed = kb_pressed(37) || (pad_ok && pad_pressed(pad_dpad_left));
    k_right_pressed = kb_pressed(39) || (pad_ok && pad_pressed(pad_dpad_right));
    if (input_lock) k_up = k_down = k_left_pressed = k_right_pressed = false;
    // F4 flips the window only; the stored fullscreen setting stays as it is.
    if (kb_pressed(115)) window_set_fullscreen(!window_fullscreen());
    if (kb_pressed(118)) touch_dbg = !touch_dbg;
}

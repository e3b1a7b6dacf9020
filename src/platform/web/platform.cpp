// The browser backend: DOM events by physical key, pad 0 from the Gamepad API, touch and
// mouse on the canvas, and the 60 Hz steps paced by the animation frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "platform/web.h"
#include "platform/window.h"
#include "platform/web/parts.h"

namespace {
long frames_done = 0;
bool handlers_on = false;

// Browser events arrive between animation frames; they are held here and handed to the
// raw input state by the pump, after it cleared the last frame's went-down flags.
struct Pending {
    enum Kind { key, text, pointer, wheel } kind;
    int code = 0;
    bool down = false, active = false;
    float x = 0, y = 0;
    std::string utf8;
    bool finger = false;
};
std::vector<Pending> pending;
void (*key_watch)(int, bool) = nullptr;

struct CodeVk { const char* code; int vk; };
// KeyboardEvent.code names the key by its position (as on a US keyboard), whatever the
// layout prints on it.
constexpr CodeVk code_table[] = {
    {"Enter", vk::enter}, {"NumpadEnter", vk::enter}, {"Escape", vk::esc}, {"Backspace", vk::backspace},
    {"Tab", vk::tab}, {"Space", vk::space}, {"ArrowLeft", vk::left}, {"ArrowUp", vk::up},
    {"ArrowRight", vk::right}, {"ArrowDown", vk::down}, {"ShiftLeft", vk::shift}, {"ShiftRight", vk::shift},
    {"ControlLeft", vk::ctrl}, {"ControlRight", vk::ctrl}, {"AltLeft", vk::alt}, {"AltRight", vk::alt},
    {"Pause", vk::pause}, {"CapsLock", vk::caps_lock}, {"PageUp", vk::page_up}, {"PageDown", vk::page_down},
    {"End", vk::end}, {"Home", vk::home}, {"PrintScreen", vk::print_screen}, {"Insert", vk::insert},
    {"Delete", vk::del}, {"NumpadMultiply", vk::num_multiply}, {"NumpadAdd", vk::num_plus},
    {"NumpadSubtract", vk::num_minus}, {"NumpadDecimal", vk::num_period}, {"NumpadDivide", vk::num_divide},
    {"Semicolon", vk::semicolon}, {"Equal", vk::equals}, {"Comma", vk::comma}, {"Minus", vk::minus},
    {"Period", vk::period}, {"Slash", vk::slash}, {"Backquote", vk::grave}, {"BracketLeft", vk::left_bracket},
    {"Backslash", vk::backslash}, {"BracketRight", vk::right_bracket}, {"Quote", vk::apostrophe},
    {"IntlBackslash", vk::non_us_backslash},
};

bool digits_after(std::string_view s, std::string_view prefix, int& n) {
    if (s.substr(0, prefix.size()) != prefix || s.size() == prefix.size()) return false;
    n = 0;
    for (char c : s.substr(prefix.size())) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return true;
}

bool layout_key(int vk) {
    return (vk >= vk::digit_0 && vk <= vk::digit_9) || (vk >= vk::letter_a && vk <= vk::letter_z) ||
           (vk >= vk::semicolon && vk <= vk::non_us_backslash);
}

// One character of printable text, upper case where it has one: the label of a key.
std::string label_of(std::string_view key) {
    if (key.empty() || key.size() > 4) return "";
    const unsigned char c0 = static_cast<unsigned char>(key[0]);
    const size_t len = c0 < 0x80 ? 1 : c0 >= 0xF0 ? 4 : c0 >= 0xE0 ? 3 : c0 >= 0xC0 ? 2 : 0;
    if (len != key.size() || (len == 1 && c0 <= ' ')) return "";
    std::string out(key);
    if (len == 1 && c0 >= 'a' && c0 <= 'z') out[0] = char(c0 - 'a' + 'A');
    return out;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
    const int vk = web_vk_from_code(e->code);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    web_audio_gesture();
    // A page may go fullscreen only inside the handler of a key or click: F4 is answered
    // here, while its event is handled, and not handed to the game, whose own F4 would
    // ask a step later, outside it.
    if (vk == vk::f(4)) {
        if (down && !e->repeat) window_set_fullscreen(!window_fullscreen());
        return EM_TRUE;
    }
    if (vk) {
        // A layout the keyboard map could not tell learns its labels from the keys typed.
        if (down && layout_key(vk) && !e->ctrlKey && !e->altKey && !e->metaKey && kb_key_label(vk).empty()) {
            const std::string l = label_of(e->key);
            if (!l.empty()) input_raw_key_label(vk, l);
        }
        if (!(down && e->repeat)) pending.push_back({Pending::key, vk, down, false, 0, 0, {}});
        else if (vk == vk::backspace) {
            pending.push_back({Pending::key, vk, false, false, 0, 0, {}});
            pending.push_back({Pending::key, vk, true, false, 0, 0, {}});
        }
    }
    if (down && text_input_state() && !e->ctrlKey && !e->metaKey) {
        const std::string_view k(e->key);
        if (!label_of(k).empty() || k == " ") pending.push_back({Pending::text, 0, false, false, 0, 0, std::string(k)});
    }
    // The page must not scroll or jump on the game's keys; the browser keeps its own
    // shortcuts (reload, developer tools with a modifier, zoom).
    const std::string_view code(e->code);
    if (e->ctrlKey || e->metaKey || code == "F5" || code == "F11") return EM_FALSE;
    return vk ? EM_TRUE : EM_FALSE;
}

// The five pointers are shared by the mouse and the fingers, as on the desktop: a finger
// takes the lowest free pointer, 0 included while the mouse button is up, and while a
// finger holds pointer 0 the mouse is not heard.
long finger_ids[ptr_max] = {};
bool finger_on[ptr_max] = {};
bool mouse_held = false;

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) web_audio_gesture();
    if (finger_on[0]) return EM_FALSE;
    const float s = web_css_to_pixels();
    bool down = (e->buttons & 1) != 0;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) down = true;
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) down = false;
    mouse_held = down;
    pending.push_back({Pending::pointer, 0, down, true, float(e->targetX) * s, float(e->targetY) * s, {}});
    return EM_FALSE;
}

EM_BOOL on_wheel(int, const EmscriptenWheelEvent* e, void*) {
    if (e->deltaY != 0) pending.push_back({Pending::wheel, e->deltaY < 0 ? 1 : -1, false, false, 0, 0, {}});
    return EM_TRUE;
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
    web_audio_gesture();
    const float s = web_css_to_pixels();
    const bool ending = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    for (int t = 0; t < e->numTouches; ++t) {
        const EmscriptenTouchPoint& p = e->touches[t];
        if (!p.isChanged) continue;
        int slot = -1;
        for (int i = 0; i < ptr_max; ++i)
            if (finger_on[i] && finger_ids[i] == p.identifier) slot = i;
        if (slot < 0 && !ending)
            for (int i = 0; i < ptr_max && slot < 0; ++i)
                if (!finger_on[i] && !(i == 0 && mouse_held)) { slot = i; finger_on[i] = true; finger_ids[i] = p.identifier; }
        if (slot < 0) continue;
        pending.push_back({Pending::pointer, slot, !ending, !ending, float(p.targetX) * s, float(p.targetY) * s, {}, true});
        if (ending) finger_on[slot] = false;
    }
    // No mouse events are made up from the touches: the touch layer reads the fingers.
    return EM_TRUE;
}

// The standard mapping's button order: A B X Y LB RB LT RT BACK START LS RS and the D-pad.
constexpr int pad_order[] = {pad_btn::a, pad_btn::b, pad_btn::x, pad_btn::y, pad_btn::lb, pad_btn::rb,
                             pad_btn::lt, pad_btn::rt, pad_btn::back, pad_btn::start, pad_btn::ls, pad_btn::rs,
                             pad_btn::dpad_up, pad_btn::dpad_down, pad_btn::dpad_left, pad_btn::dpad_right};
bool pad_was = false;
bool pad_down[std::size(pad_order)] = {};

void pad_poll() {
    bool connected = false;
    EmscriptenGamepadEvent st{};
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS && emscripten_get_num_gamepads() > 0 &&
        emscripten_get_gamepad_status(0, &st) == EMSCRIPTEN_RESULT_SUCCESS)
        connected = st.connected;
    if (connected != pad_was) {
        input_raw_pad_connected(connected);
        pad_was = connected;
        for (bool& b : pad_down) b = false;
    }
    if (!connected) return;
    for (size_t i = 0; i < std::size(pad_order); ++i) {
        if (int(i) >= st.numButtons) break;
        // Triggers are analogue: held past half travel, as on the desktop.
        const bool down = (i == 6 || i == 7) ? st.analogButton[i] > 0.5 : st.digitalButton[i] != 0;
        if (down != pad_down[i]) {
            input_raw_pad_button(pad_order[i], down);
            pad_down[i] = down;
        }
    }
    if (st.numAxes > 0) input_raw_pad_axis(float(st.axis[0]));
}

void handlers_install() {
    if (handlers_on) return;
    handlers_on = true;
    const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(win, nullptr, true, on_key);
    emscripten_set_keyup_callback(win, nullptr, true, on_key);
    emscripten_set_mousedown_callback(web_canvas_target, nullptr, true, on_mouse);
    emscripten_set_mouseup_callback(win, nullptr, true, on_mouse);
    emscripten_set_mousemove_callback(web_canvas_target, nullptr, true, on_mouse);
    emscripten_set_wheel_callback(web_canvas_target, nullptr, true, on_wheel);
    emscripten_set_touchstart_callback(web_canvas_target, nullptr, true, on_touch);
    emscripten_set_touchmove_callback(web_canvas_target, nullptr, true, on_touch);
    emscripten_set_touchend_callback(web_canvas_target, nullptr, true, on_touch);
    emscripten_set_touchcancel_callback(web_canvas_target, nullptr, true, on_touch);
    web_window_handlers_install();
}

// Pacing: steps are due on a fixed 60 Hz schedule from the page's clock. An animation
// frame a little early still takes its step (the display's refresh jitters around the
// schedule), never one ahead of it.
constexpr double step_ms = 1000.0 / 60.0;
constexpr double early_ms = 2.0;
double next_step = 0;
bool pacing_started = false;
}  // namespace

int web_vk_from_code(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return vk::letter_a + (code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return vk::digit_0 + (code[5] - '0');
    int n = 0;
    if (code.size() == 7 && digits_after(code, "Numpad", n)) return vk::num_0 + n;
    if (digits_after(code, "F", n) && n >= 1 && n <= 12) return vk::f(n);
    for (const CodeVk& c : code_table)
        if (code == c.code) return c.vk;
    return 0;
}

extern "C" {
// The keyboard map of the page's layout, one key at a time (navigator.keyboard).
EMSCRIPTEN_KEEPALIVE void web_key_label(const char* code, const char* key) {
    const int vk = web_vk_from_code(code);
    if (!vk || !layout_key(vk)) return;
    const std::string l = label_of(key);
    if (!l.empty()) input_raw_key_label(vk, l);
}
}

EM_JS(void, web_key_labels_request, (), {
    if (!navigator.keyboard || !navigator.keyboard.getLayoutMap) return;
    navigator.keyboard.getLayoutMap().then(function(map) {
        map.forEach(function(key, code) {
            var c = webNewString(code), k = webNewString(key);
            _web_key_label(c, k);
            _free(c);
            _free(k);
        });
    }).catch(function() {});
});

void web_key_watch(void (*fn)(int vk, bool down)) { key_watch = fn; }

bool platform_init() {
    frames_done = 0;
    pacing_started = false;
    pending.clear();
    input_raw_reset();
    gfx_init();
    handlers_install();
    input_raw_key_labels_clear();
    web_key_labels_request();
    return true;
}

void platform_shutdown() { audio_dev_close_web(); }

bool platform_pump() {
    web_clock_step();
    web_window_pump();
    input_raw_begin_frame();
    for (const Pending& p : pending) {
        switch (p.kind) {
        case Pending::key:
            input_raw_key(p.code, p.down);
            if (key_watch) key_watch(p.code, p.down);
            break;
        case Pending::text: input_raw_text(p.utf8); break;
        case Pending::pointer: input_raw_pointer(p.code, p.active, p.x, p.y, p.down, p.finger); break;
        case Pending::wheel: input_raw_wheel(p.code); break;
        }
    }
    pending.clear();
    pad_poll();
    return !sys_quit_requested();
}

int platform_steps_due() {
    const double now = emscripten_get_now();
    if (web_lockstep_on()) {
        next_step = now + step_ms;
        return 1;
    }
    if (!pacing_started) {
        pacing_started = true;
        next_step = now;
    }
    int due = 0;
    while (next_step <= now + early_ms && due < 15) {
        next_step += step_ms;
        ++due;
    }
    // After a stall longer than a quarter second (a hidden tab gets no frames) the missed
    // steps are dropped.
    if (next_step <= now) next_step = now + step_ms;
    return due;
}

void platform_frame_done() {
    ++frames_done;
    web_storage_frame();
}
long platform_frame_index() { return frames_done; }

void kb_text_input(bool on) { text_input_state_set(on); }

void cursor_set(Cursor c) {
    cursor_set_state(c);
    web_cursor_show(c == Cursor::hand);
}

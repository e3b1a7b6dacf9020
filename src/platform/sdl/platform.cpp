// SDL backend: event pump, key mapping, pad 0, frame pacing.
#include <SDL.h>
#include <chrono>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <thread>
#include "platform/audio_dev.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "platform/sdl/sdl_internal.h"

namespace {
// Set once SDL_Init has succeeded. While it is false, kb_text_input and cursor_set only record
// what was asked for, and platform_shutdown does nothing.
bool sdl_up = false;
long frames_done = 0;
SDL_GameController* pad = nullptr;
// The instance id, which SDL's button and removal events carry; it is not the device index used
// for opening.
SDL_JoystickID pad_id = -1;
// Index 0 is the arrow and 1 the hand; each is created when first asked for and freed at shutdown.
SDL_Cursor* cursors[2] = {nullptr, nullptr};

// Physical key (scancode) to the Windows virtual-key code the game stores.
int vk_from_scancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return vk::letter_a + (s - SDL_SCANCODE_A);
    // SDL orders its digit scancodes 1 to 9 and then 0, while virtual-key codes start at 0, so
    // zero needs a case of its own here and on the number pad.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return vk::of('1') + (s - SDL_SCANCODE_1);
    if (s == SDL_SCANCODE_0) return vk::digit_0;
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return vk::f1 + (s - SDL_SCANCODE_F1);
    // Example: keypad 3 gives 96 + 1 + 2 = 99.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return vk::num_0 + 1 + (s - SDL_SCANCODE_KP_1);
    switch (s) {
    case SDL_SCANCODE_KP_0: return vk::num_0;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return vk::enter;
    case SDL_SCANCODE_ESCAPE: return vk::esc;
    case SDL_SCANCODE_BACKSPACE: return vk::backspace;
    case SDL_SCANCODE_TAB: return vk::tab;
    case SDL_SCANCODE_SPACE: return vk::space;
    case SDL_SCANCODE_LEFT: return vk::left;
    case SDL_SCANCODE_UP: return vk::up;
    case SDL_SCANCODE_RIGHT: return vk::right;
    case SDL_SCANCODE_DOWN: return vk::down;
    // Left and right modifiers share one code, so the game cannot tell them apart.
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return vk::shift;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return vk::ctrl;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return vk::alt;
    case SDL_SCANCODE_PAUSE: return vk::pause;
    case SDL_SCANCODE_CAPSLOCK: return vk::caps_lock;
    case SDL_SCANCODE_PAGEUP: return vk::page_up;
    case SDL_SCANCODE_PAGEDOWN: return vk::page_down;
    case SDL_SCANCODE_END: return vk::end;
    case SDL_SCANCODE_HOME: return vk::home;
    case SDL_SCANCODE_PRINTSCREEN: return vk::print_screen;
    case SDL_SCANCODE_INSERT: return vk::insert;
    case SDL_SCANCODE_DELETE: return vk::del;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::num_multiply;
    case SDL_SCANCODE_KP_PLUS: return vk::num_plus;
    case SDL_SCANCODE_KP_MINUS: return vk::num_minus;
    case SDL_SCANCODE_KP_PERIOD: return vk::num_period;
    case SDL_SCANCODE_KP_DIVIDE: return vk::num_divide;
    case SDL_SCANCODE_SEMICOLON: return vk::semicolon;
    case SDL_SCANCODE_EQUALS: return vk::equals;
    case SDL_SCANCODE_COMMA: return vk::comma;
    case SDL_SCANCODE_MINUS: return vk::minus;
    case SDL_SCANCODE_PERIOD: return vk::period;
    case SDL_SCANCODE_SLASH: return vk::slash;
    case SDL_SCANCODE_GRAVE: return vk::grave;
    case SDL_SCANCODE_LEFTBRACKET: return vk::left_bracket;
    case SDL_SCANCODE_BACKSLASH: return vk::backslash;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::right_bracket;
    case SDL_SCANCODE_APOSTROPHE: return vk::apostrophe;
    case SDL_SCANCODE_NONUSBACKSLASH: return vk::non_us_backslash;
    // 0 stands for a key the game has no code for; the callers skip it.
    default: return 0;
    }
}

// The label of every layout-dependent key, from SDL's key for its scancode, so the game
// can name a key as printed on the player's keyboard while it reads keys by position.
void key_labels_refresh() {
    // Clearing first matters: the loop skips codes that already have a label, so the old layout's
    // names would otherwise survive a change.
    input_raw_key_labels_clear();
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const int vk = vk_from_scancode(SDL_Scancode(s));
        // The last range spans 186 to 226 and has gaps, but vk_from_scancode returns only
        // punctuation codes within it.
        const bool by_layout = (vk >= vk::digit_0 && vk <= vk::digit_9) || (vk >= vk::letter_a && vk <= vk::letter_z) ||
                               (vk >= vk::semicolon && vk <= vk::non_us_backslash);
        // The first scancode to give a code its label keeps it.
        if (!by_layout || !kb_key_label(vk).empty()) continue;
        const SDL_Keycode k = SDL_GetKeyFromScancode(SDL_Scancode(s));
        // A key without a meaning in this layout keeps the empty label.
        if (k == SDLK_UNKNOWN) continue;
        const char* name = SDL_GetKeyName(k);
        if (name && *name) input_raw_key_label(vk, name);
    }
}

// SDL's standard controller buttons to the game's stored codes.
int pad_code(int b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return pad_btn::a;
    case SDL_CONTROLLER_BUTTON_B: return pad_btn::b;
    case SDL_CONTROLLER_BUTTON_X: return pad_btn::x;
    case SDL_CONTROLLER_BUTTON_Y: return pad_btn::y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return pad_btn::lb;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return pad_btn::rb;
    case SDL_CONTROLLER_BUTTON_BACK: return pad_btn::back;
    case SDL_CONTROLLER_BUTTON_START: return pad_btn::start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return pad_btn::ls;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return pad_btn::rs;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return pad_btn::dpad_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return pad_btn::dpad_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return pad_btn::dpad_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return pad_btn::dpad_right;
    // 0 lies outside the pad's code range, so input_raw_pad_button ignores such a button. The
    // triggers are absent here because SDL reports them as axes; pad_triggers handles them.
    default: return 0;
    }
}

void pad_open_first() {
    // An open pad stays in use when another is plugged in, and a repeated device-added event does
    // nothing.
    if (pad) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // A controller that fails to open is passed over and the search goes on with the next one.
        pad = SDL_GameControllerOpen(i);
        if (pad) {
            pad_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            input_raw_pad_connected(true);
            return;
        }
    }
}

void pad_close() {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
    pad_id = -1;
    // This also releases every held button and centres the stick in the raw state.
    input_raw_pad_connected(false);
}

// Triggers read as buttons past half travel.
void pad_triggers() {
    if (!pad) return;
    // SDL trigger axes run from 0 to 32767, so a trigger counts as held from 16385 up.
    constexpr int half = 16384;
    input_raw_pad_button(pad_btn::lt, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > half);
    input_raw_pad_button(pad_btn::rt, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > half);
    // SDL's axis goes down to -32768, which gives slightly less than -1 here; input_raw_pad_axis
    // clamps it.
    input_raw_pad_axis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f);
}

// The five pointers are shared by the mouse and the fingers. A finger takes the lowest
// free pointer, 0 included, so five fingers all count; pointer 0 is free to a finger
// while the mouse button is up, and while a finger holds it the mouse is not heard.
SDL_FingerID finger_ids[ptr_max] = {};
bool finger_on[ptr_max] = {};
bool mouse_held = false;

void finger_event(const SDL_TouchFingerEvent& f, bool down) {
    int slot = -1;
    for (int i = 0; i < ptr_max; ++i)
        if (finger_on[i] && finger_ids[i] == f.fingerId) slot = i;
    if (slot < 0 && down)
        for (int i = 0; i < ptr_max && slot < 0; ++i)
            if (!finger_on[i] && !(i == 0 && mouse_held)) {
                slot = i;
                finger_on[i] = true;
                finger_ids[i] = f.fingerId;
            }
    if (slot < 0) return;
    // Positions come normalised to the window.
    int w = 0, h = 0;
    window_drawable_size(w, h);
    input_raw_pointer(slot, down, f.x * float(w), f.y * float(h), down, true);
    if (!down) finger_on[slot] = false;
}

void pointers_reset() {
    for (bool& on : finger_on) on = false;
    mouse_held = false;
}

void mouse_event(float x, float y, bool down) {
    if (finger_on[0]) return;
    mouse_held = down;
    input_raw_pointer(0, true, x, y, down);
}

// Mouse events come in window points; pointers are in drawable pixels.
float mouse_scale() { return window_point_scale(); }

bool sdl_pump() {
    bool keep = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: keep = false; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = vk_from_scancode(e.key.keysym.scancode);
            if (vk && !(e.type == SDL_KEYDOWN && e.key.repeat)) input_raw_key(vk, e.type == SDL_KEYDOWN);
            else if (vk == vk::backspace && e.key.repeat) input_raw_key(vk, false), input_raw_key(vk, true);
            break;
        }
        case SDL_TEXTINPUT: input_raw_text(e.text.text); break;
        case SDL_KEYMAPCHANGED: key_labels_refresh(); break;
        case SDL_CONTROLLERDEVICEADDED: pad_open_first(); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (e.cdevice.which == pad_id) { pad_close(); pad_open_first(); }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.which == pad_id)
                input_raw_pad_button(pad_code(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                mouse_event(float(e.motion.x) * mouse_scale(), float(e.motion.y) * mouse_scale(),
                            (e.motion.state & SDL_BUTTON_LMASK) != 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                mouse_event(float(e.button.x) * mouse_scale(), float(e.button.y) * mouse_scale(),
                            e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID)
                input_raw_wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_FINGERDOWN: finger_event(e.tfinger, true); break;
        case SDL_FINGERMOTION: finger_event(e.tfinger, true); break;
        case SDL_FINGERUP: finger_event(e.tfinger, false); break;
        case SDL_WINDOWEVENT: window_sdl_event(e.window); break;
        case SDL_AUDIODEVICEADDED: if (!e.adevice.iscapture) audio_dev_device_added(); break;
        case SDL_AUDIODEVICEREMOVED: if (!e.adevice.iscapture) audio_dev_device_removed(int(e.adevice.which)); break;
        default: break;
        }
    }
    pad_triggers();
    return keep;
}

using clock_type = std::chrono::steady_clock;
clock_type::time_point pacing_start;  // when step 0 was due
long steps_taken = 0;                  // steps handed out since pacing_start
// With the timer slack at 1 us (platform_init) a sleep here wakes 90 to 140 us late; the
// few frames that wake past the step start it that much late, which nobody sees, and
// the spin that covered it cost more than a race frame's drawing.
constexpr auto spin_margin = std::chrono::microseconds(50);
bool pacing_started = false;
}  // namespace

bool platform_init() {
    frames_done = 0;
    pacing_started = false;
#if defined(__linux__)
    // The pacing sleeps to a deadline: the default slack of 50 us would wake it later still.
    prctl(PR_SET_TIMERSLACK, 1000UL);
#endif
    input_raw_reset();
    pointers_reset();
    gfx_init();
    // With no display SDL would fall back to a driver that shows nothing, and the game
    // would run where nobody sees it. A driver chosen on purpose (tests) is respected.
    const auto set = [](const char* v) { return v && *v; };
    if (!set(std::getenv("DISPLAY")) && !set(std::getenv("WAYLAND_DISPLAY")) && !set(SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        std::fprintf(stderr, "dashvane: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "dashvane: cannot open the display: %s\n", SDL_GetError());
        return false;
    }
    sdl_up = true;
    key_labels_refresh();
    // A sound system that will not start is reported once, when the game opens its device.
    audio_dev_quiet_system();
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    // A mapping file of the player's, for pads SDL does not know, must be read before
    // the controller subsystem starts.
    std::string db = save_dir() + "gamecontrollerdb.txt";
    if (file_exists(db)) SDL_GameControllerAddMappingsFromFile(db.c_str());
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) pad_open_first();
    return true;
}

void platform_shutdown() {
    // The flag makes a second call harmless, and so is a call after a failed start.
    if (sdl_up) {
        audio_dev_close();
        window_close();
        pad_close();
        // Everything SDL created is released before SDL_Quit. The pointers are nulled so that a
        // later platform_init creates fresh cursors.
        for (SDL_Cursor*& c : cursors) { if (c) SDL_FreeCursor(c); c = nullptr; }
        SDL_Quit();
        sdl_up = false;
    }
}

bool platform_pump() {
    // Last frame's presses are cleared before new events arrive; the other way round, the game
    // would see none.
    input_raw_begin_frame();
    return sdl_pump() && !sys_quit_requested();
}

int platform_steps_due() {
    // Step n is due at start + n / 60 s exactly, so the game keeps real time over any run.
    const auto due_at = [](long n) { return pacing_start + std::chrono::nanoseconds(n * 1'000'000'000LL / 60); };
    auto now = clock_type::now();
    if (!pacing_started) {
        pacing_started = true;
        pacing_start = now;
        steps_taken = 0;
    }
    const auto next = due_at(steps_taken);
    if (now < next) {
        // Sleep to an absolute deadline just short of the step (the timer may wake late by
        // tens of microseconds), then spin only that last stretch: a steady 60 Hz whatever
        // the monitor's refresh rate, without burning a core on waiting.
        if (next - now > spin_margin) std::this_thread::sleep_until(next - spin_margin);
        while (clock_type::now() < next) std::this_thread::yield();
        now = clock_type::now();
    }
    int due = 0;
    while (due_at(steps_taken) <= now && due < 15) {
        ++steps_taken;
        ++due;
    }
    // After a stall longer than a quarter second the missed steps are dropped: the clock
    // starts again from now.
    if (due_at(steps_taken) <= now) {
        pacing_start = now;
        steps_taken = 1;
    }
    return due;
}

void platform_frame_done() { ++frames_done; }
long platform_frame_index() { return frames_done; }

void kb_text_input(bool on) {
    // An unchanged request stops here, so callers may repeat it every frame without restarting
    // SDL's text input.
    if (on == text_input_state()) return;
    text_input_state_set(on);
    if (!sdl_up) return;
    if (on) SDL_StartTextInput(); else SDL_StopTextInput();
}

void cursor_set(Cursor c) {
    cursor_set_state(c);
    if (!sdl_up) return;
    int i = c == Cursor::hand ? 1 : 0;
    if (!cursors[i]) cursors[i] = SDL_CreateSystemCursor(i ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    // If the system has no such cursor, the current shape stays on screen, although cursor_state
    // already reports the new one.
    if (cursors[i]) SDL_SetCursor(cursors[i]);
}

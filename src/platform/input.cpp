// Raw input state shared by both backends: keys, pad 0, pointers, typed text.
#include "platform/input.h"
#include "platform/backend.h"
#include <algorithm>
#include <array>
#include "platform/keys.h"

namespace {
constexpr int vk_count = vk::count;
constexpr int pad_first = pad_btn::first, pad_count = pad_btn::count;
// Held keys and buttons, lx and pointer positions last until an event changes them, while
// went_down, any_down, typed, backspaces, pad_down, wheel and the pointers' pressed and released
// are wiped by input_raw_begin_frame. last_key survives the frame, so it may name a key pressed
// long ago.
struct RawInput {
    std::array<bool, vk_count> held{}, went_down{};
    bool any_down = false;
    int last_key = 0;
    std::string typed;
    int backspaces = 0;
    bool pad_on = false;
    std::array<bool, pad_count> pad_held{}, pad_down{};
    float lx = 0;
    std::array<Pointer, ptr_max> ptr{};
    int wheel = 0;
    Cursor cursor = Cursor::arrow;
};
RawInput raw;
bool text_on = false;

int pad_slot(int code) { return code - pad_first; }
bool pad_valid(int code) { return code >= pad_first && code < pad_first + pad_count; }
}  // namespace

bool kb_held(int vk) { return vk > 0 && vk < vk_count && raw.held[size_t(vk)]; }
bool kb_pressed(int vk) { return vk > 0 && vk < vk_count && raw.went_down[size_t(vk)]; }
bool kb_any_pressed() { return raw.any_down; }
int kb_last_key() { return raw.last_key; }
const std::string& kb_typed() { return raw.typed; }
int kb_backspaces() { return raw.backspaces; }

bool pad_connected() { return raw.pad_on; }
bool pad_held(int code) { return raw.pad_on && pad_valid(code) && raw.pad_held[size_t(pad_slot(code))]; }
bool pad_pressed(int code) { return raw.pad_on && pad_valid(code) && raw.pad_down[size_t(pad_slot(code))]; }
float pad_axis_lx() { return raw.pad_on ? raw.lx : 0.0f; }

const Pointer& ptr_get(int i) {
    static const Pointer none;
    return i >= 0 && i < ptr_max ? raw.ptr[size_t(i)] : none;
}

int ptr_wheel() { return raw.wheel; }

namespace {
std::array<std::string, vk_count> key_labels;
}  // namespace

const std::string& kb_key_label(int vk) {
    static const std::string none;
    return vk > 0 && vk < vk_count ? key_labels[size_t(vk)] : none;
}

void input_raw_key_label(int vk, const std::string& label) {
    if (vk > 0 && vk < vk_count) key_labels[size_t(vk)] = label;
}

void input_raw_key_labels_clear() {
    for (std::string& l : key_labels) l.clear();
}

void input_raw_reset() {
    raw = RawInput{};
    text_on = false;
}

// Must run before a frame's events are fed, since it wipes the presses recorded so far.
void input_raw_begin_frame() {
    raw.went_down.fill(false);
    raw.any_down = false;
    raw.typed.clear();
    raw.backspaces = 0;
    raw.pad_down.fill(false);
    for (Pointer& p : raw.ptr) p.pressed = p.released = false;
    raw.wheel = 0;
}

void input_raw_key(int vk, bool down) {
    if (vk <= 0 || vk >= vk_count) return;
    // Only a change from up to down is a press, so a repeated down event adds nothing. A key
    // pressed and released within one frame still reads as pressed, because the release clears
    // held but not went_down.
    if (down && !raw.held[size_t(vk)]) {
        raw.went_down[size_t(vk)] = true;
        raw.any_down = true;
        raw.last_key = vk;
        // Counted, not flagged: the SDL pump feeds an auto-repeat as up then down, so three
        // repeats in one frame add three.
        if (vk == vk::backspace) ++raw.backspaces;
    }
    raw.held[size_t(vk)] = down;
}

void input_raw_text(const std::string& utf8) {
    // Bounded: a frame never holds more typed text than any entry field could take.
    if (raw.typed.size() + utf8.size() <= 256) raw.typed += utf8;
}

void input_raw_pad_connected(bool on) {
    raw.pad_on = on;
    // Otherwise a button held at unplugging would still count as held after reconnecting, and its
    // next press would go unnoticed.
    if (!on) {
        raw.pad_held.fill(false);
        raw.lx = 0;
    }
}

void input_raw_pad_button(int code, bool down) {
    if (!pad_valid(code)) return;
    size_t s = size_t(pad_slot(code));
    if (down && !raw.pad_held[s]) raw.pad_down[s] = true;
    raw.pad_held[s] = down;
}

// A raw stick value of -32768 divided by 32767 falls just below -1, and the clamp brings it back.
void input_raw_pad_axis(float lx) { raw.lx = lx < -1 ? -1 : (lx > 1 ? 1 : lx); }

void input_raw_pointer(int i, bool active, float x, float y, bool down, bool finger) {
    if (i < 0 || i >= ptr_max) return;
    Pointer& p = raw.ptr[size_t(i)];
    // Both edges compare with the previous p.down, so they must be worked out before it is
    // overwritten below. A tap within one frame leaves pressed and released both true.
    if (down && !p.down) p.pressed = true;
    if (!down && p.down) p.released = true;
    p.active = active;
    p.x = x;
    p.y = y;
    p.down = down;
    p.finger = finger;
}

// Bounded: a burst of notches in one frame counts as a few, never overflows.
void input_raw_wheel(int notches) { raw.wheel = std::clamp(raw.wheel + std::clamp(notches, -16, 16), -16, 16); }

void cursor_set_state(Cursor c) { raw.cursor = c; }
Cursor cursor_state() { return raw.cursor; }
bool text_input_state() { return text_on; }
void text_input_state_set(bool on) { text_on = on; }

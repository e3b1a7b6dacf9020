// Raw input of the platform: keys by Windows virtual-key code, pad 0, pointers, text.
#pragma once
#include <string>

// Keyboard. Codes are Windows virtual-key codes mapped from physical keys (scancodes),
// so the same key counts on every layout. "pressed" means went down since the last pump.
bool kb_held(int vk);
bool kb_pressed(int vk);
bool kb_any_pressed();
int kb_last_key();                 // code of the last key that went down, 0 if none yet
const std::string& kb_typed();     // characters typed since the last pump, UTF-8
int kb_backspaces();               // Backspace presses since the last pump
// The label printed on the key at code vk's position in the current keyboard layout
// (AZERTY: "W" on the key that is Z in QWERTY), as the backend reports it; "" when it
// reports none. Only keys whose label depends on the layout have one: letters, digits,
// punctuation.
const std::string& kb_key_label(int vk);
void kb_text_input(bool on);       // start or stop text input (shows an on-screen keyboard where there is one)

// Game controller in slot 0. Button codes 32769..32784 (A B X Y LB RB LT RT BACK START LS
// RS D-up D-down D-left D-right, named in platform/keys.h); triggers count as held past
// half travel.
bool pad_connected();
bool pad_held(int code);
bool pad_pressed(int code);
float pad_axis_lx();               // left stick x, -1 .. +1

// Up to five pointers, mouse and fingers alike: a finger takes the lowest free index,
// pointer 0 is the mouse or the first finger; positions in window pixels.
constexpr int ptr_max = 5;
struct Pointer {
    bool active = false;
    float x = 0, y = 0;
    bool down = false, pressed = false, released = false;
    bool finger = false;  // a finger on a touch screen, not the mouse
};
const Pointer& ptr_get(int i);
// Mouse wheel notches turned since the last pump: positive away from the player (up).
int ptr_wheel();

enum class Cursor { arrow, hand };
void cursor_set(Cursor c);
Cursor cursor_state();             // the shape last set

// The platform backends feed these; tests may too.
void input_raw_reset();
void input_raw_begin_frame();                 // clears the went-down flags and typed text
void input_raw_key(int vk, bool down);
// The layout's label of the key at code vk ("" forgets it); kept across input_raw_reset,
// since the layout outlives a frame's input.
void input_raw_key_label(int vk, const std::string& label);
void input_raw_key_labels_clear();
void input_raw_text(const std::string& utf8);
void input_raw_pad_connected(bool on);
void input_raw_pad_button(int code, bool down);
void input_raw_pad_axis(float lx);
void input_raw_pointer(int i, bool active, float x, float y, bool down, bool finger = false);
void input_raw_wheel(int notches);

// Names of the raw key and pad codes. Keys are Windows virtual-key codes and pad buttons
// 32769..32784, the numbers the save file stores in its bindings.
#pragma once

namespace vk {
constexpr int backspace = 8, tab = 9, enter = 13, shift = 16, ctrl = 17, alt = 18, pause = 19,
              caps_lock = 20, esc = 27, space = 32, page_up = 33, page_down = 34, end = 35,
              home = 36, left = 37, up = 38, right = 39, down = 40, print_screen = 44,
              insert = 45, del = 46;
constexpr int digit_0 = 48, digit_9 = 57;       // the digits in order
constexpr int letter_a = 65, letter_z = 90;     // the letters in order
constexpr int num_0 = 96, num_9 = 105;          // the number pad's digits in order
constexpr int num_multiply = 106, num_plus = 107, num_minus = 109, num_period = 110, num_divide = 111;
constexpr int f1 = 112, f12 = 123;              // F1..F12 in order
constexpr int semicolon = 186, equals = 187, comma = 188, minus = 189, period = 190, slash = 191,
              grave = 192, left_bracket = 219, backslash = 220, right_bracket = 221,
              apostrophe = 222, non_us_backslash = 226;
constexpr int count = 256;                      // every code is below this
// The code of letter c ('A'..'Z') or digit c ('0'..'9'): its character code.
constexpr int of(char c) { return c; }
constexpr int f(int n) { return f1 - 1 + n; }   // F1..F12
}  // namespace vk

namespace pad_btn {
constexpr int a = 32769, b = 32770, x = 32771, y = 32772, lb = 32773, rb = 32774, lt = 32775,
              rt = 32776, back = 32777, start = 32778, ls = 32779, rs = 32780, dpad_up = 32781,
              dpad_down = 32782, dpad_left = 32783, dpad_right = 32784;
constexpr int first = a, last = dpad_right, count = last - first + 1;
}  // namespace pad_btn

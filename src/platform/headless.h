// Headless backend: simulated clock, scripted input, frames captured to PNG.
#pragma once
#include <string>
#include <vector>

// One scripted input event. The script is text, one event per line, '#' starts a comment:
//   <frame> press <key>      key held from that frame on (a VK number or a name: LEFT,
//   <frame> release <key>    RIGHT, UP, DOWN, ENTER, ESC, SPACE, F1..F12, A..Z, 0..9)
//   <frame> tap <key>        pressed at frame, released at frame + 1
//   <frame> type <text>      text typed at that frame (rest of the line)
//   <frame> pad on|off       pad 0 plugged in or out
//   <frame> padpress <btn> / padrelease <btn>   A B X Y LB RB LT RT BACK START LS RS DUP DDOWN DLEFT DRIGHT or a code
//   <frame> stick <x>        left stick x
//   <frame> touch <i> <x> <y> down|move|up   pointer i, a finger, in window pixels
//   <frame> mouse <x> <y> up|down             the mouse (pointer 0) at x, y, left button up or down
//   <frame> wheel <n>        mouse wheel turned n notches (positive: up)
//   <frame> window blur|focus|minimise|restore   another window takes the keyboard or
//                            gives it back; the window is minimised or shown again
//   <frame> quit             the player closes the window
// A recording (dashvane_sim --record) is a script of the input as it was applied, frame by
// frame, with three more kinds of line that are not input and that the pump skips:
//   0 start race <cup> <stage> <difficulty>   the run opened that stage's race directly
//   0 start race <cup> <stage> <difficulty> ghost   the same against the ghost kept
//                                             beside the recording (<recording>.ghost)
//   0 start fly <cup> <stage> <speed>         the run opened the fly-through
//                                             (no start line: the run began on the first screen)
//   <frame> digest <part>=<16 hex digits> ... the state digest at the start of that frame,
//                                             after frames 0 .. frame-1 ran
//   <frame> end                               the run stopped after that many frames
struct ScriptEvent {
    long frame = 0;
    enum Kind { press, release, type, pad_on, pad_off, pad_press, pad_release, stick, touch, mouse,
                wheel, window, quit, start, digest, end } kind = press;
    int code = 0;          // key or pad code, pointer index for touch, wheel notches,
                           // HeadlessWindow for window
    float x = 0, y = 0;    // stick value, touch or mouse position
    int touch_phase = 0;   // 0 down, 1 move, 2 up; mouse: 0 button down, 2 up
    std::string text;      // typed text; the arguments of start and digest lines
};

// What a window line does to the virtual window (window_focused, window_visible).
enum class HeadlessWindow : int { blur = 0, focus = 1, minimise = 2, restore = 3 };
void headless_window_event(HeadlessWindow e);
// Start-up state: shown and focused (headless_reset calls it).
void headless_window_reset();
// Tests: the room window_usable_size reports, as a small desktop would; 0, 0 the default.
void headless_usable_size(int w, int h);

// Parses a script; on a bad line returns false and says which in err.
bool headless_parse_script(const std::string& text, std::vector<ScriptEvent>& out, std::string& err);
void headless_set_script(std::vector<ScriptEvent> events);
// Key code for a name in scripts ("LEFT", "Z", "F4", "37"); -1 when unknown.
int headless_key_code(const std::string& name);

// Recording: while on, every input event the backend applies, from the script or fed in
// with headless_feed, is kept with the frame whose input it became part of.
void headless_record(bool on);
const std::vector<ScriptEvent>& headless_recorded();
// Applies an input event to the current frame's input, after that frame's script events
// (a driver run before the poll feeds its keys here, so that a recording keeps them).
void headless_feed(const ScriptEvent& e);
// The script line of one event, which headless_parse_script reads back as the same event.
std::string headless_format_event(const ScriptEvent& e);

// TCP. By default the headless backend uses real sockets (platform/tcp.h), so two
// processes can race on 127.0.0.1. A test can switch to an in-process loopback instead:
// the game's tcp_* calls then meet endpoints that the test holds and drives by hand.
// Switching either way drops every loopback connection and pending event.
void headless_tcp_loopback(bool on);
// The test as a host at port: the game's tcp_connect to any address at that port is
// answered, or with answer false never answered (like a host that drops the packets);
// a port nobody listens on refuses. The game's tcp_listen on that port then fails.
void headless_loop_listen(int port, bool answer = true);
// The test end of the newest connection the game dialled to a test listener, -1 none.
int headless_loop_accepted();
// The test as a guest: dials the game's listener at port; the test end, -1 if none.
int headless_loop_dial(int port);
// Bytes for the game, which receives them at its next poll.
void headless_loop_send(int end, const std::vector<uint8_t>& bytes);
// What the game sent to this end since the last take.
std::vector<uint8_t> headless_loop_take(int end);
// The test closes its end: the game sees the connection closed at its next poll.
void headless_loop_close(int end);
// False once the game closed its side of the connection.
bool headless_loop_open(int end);

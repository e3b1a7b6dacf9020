// The LAN screen: the lobby of a duel. Host a race, or type the host's address and join;
// the host picks the stage; the race opens on its own once the greeting is through.
#include <algorithm>
#include <cmath>
#include <string>

#include "audio/mixer.h"
#include "core/font.h"
#include "input/input.h"
#include "input/touch.h"
#include "net/net.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "track/catalogue.h"

namespace {

// Runs the lobby in two modes: moving over the rows, and typing the address, which takes the whole
// step until Enter or Esc. The connection itself lives in the shared net_ variables; confirm
// starts or closes it, and draw shows its state afresh each frame. The typed address stays in
// ip_txt and is handed over only by the join row. Typing raises input_lock and text input, which
// have to be released again, by the end of typing or by the destructor.
constexpr int row_host = 0, row_ip = 1, row_join = 2, row_stage = 3, row_back = 4, row_count = 5;
constexpr size_t ip_max = 15;      // "255.255.255.255"
constexpr size_t ip_min = 7;       // "1.1.1.1"
constexpr double cursor_ms = 350;  // the typing cursor blinks this long on, then off
constexpr int panel_y = 132, panel_h = 44;
constexpr Rgb col_editing = 0xFFE278, col_panel = 0x141E3A, col_head = 0x8CDCFF;
constexpr Rgb col_connected = 0x78FF96, col_status = 0x96A5C3;

struct LanScreen : Screen {
    int sel = 0;
    std::string ip_txt;
    bool editing = false;
    bool keyboard = false;  // the on-screen keyboard was shown for this screen

    const char* name() const override { return "lan"; }

    void create() override {
        sel = menu_recall(name(), row_count);
        // Without an earlier address the field starts with a common home network prefix, so often
        // only the last number has to be typed.
        ip_txt = net_ip.empty() ? "192.168.1." : net_ip;
        editing = false;
        input_lock = false;
        net_stage = std::clamp(net_stage, 0, stage_count - 1);
        // With touch the keyboard stays up for the whole screen; otherwise it is on only while the
        // address is edited.
        keyboard = touch_active();
        if (keyboard) kb_text_input(true);
    }

    // However the screen is left (back, or the race opening on its own), the keyboard
    // goes and the lock is lifted.
    ~LanScreen() override {
        // Checks editing too, since the screen can be replaced while the player is still typing.
        if (keyboard || editing) kb_text_input(false);
        input_lock = false;
        // A virtual call in a destructor resolves to this class, so name() still gives "lan" here,
        // the same key that create recalls.
        menu_remember(name(), sel);
    }
    void leave(std::unique_ptr<Screen> next) { menu_open(std::move(next)); }

    // Typed characters go in before backspace is handled, so with both in one frame the newest
    // character is removed. Anything but digits and dots is dropped, as is input beyond 15
    // characters.
    void step_editing() {
        for (const char c : kb_typed())
            if (((c >= '0' && c <= '9') || c == '.') && ip_txt.size() < ip_max) ip_txt += c;
        if (kb_pressed(vk::backspace) && !ip_txt.empty()) ip_txt.pop_back();
        // Both keys end the typing and keep the text as it stands; Esc does not bring back the
        // earlier address.
        if (kb_pressed(vk::enter) || kb_pressed(vk::esc)) {
            editing = false;
            input_lock = false;
            if (!keyboard) kb_text_input(false);
            menu_sound_select();
        }
    }

    void confirm() {
        menu_sound_select();
        switch (sel) {
        case row_host:
            // Drawn before hosting starts, so that the new race has its seed from the outset.
            net_seed = rng_int(999999);
            net_host_start();
            break;
        case row_ip:
            editing = true;
            input_lock = true;
            kb_text_input(true);
            break;
        case row_join:
            // A shorter text starts no connection; the message appears in the status panel, which
            // prints net_msg.
            if (ip_txt.size() >= ip_min) net_join(ip_txt);
            else net_msg = L("net_err_ip");
            break;
        // The stage changes with LEFT and RIGHT in step, so confirming it has nothing to do.
        case row_stage: break;
        case row_back:
            // Closes the connection before leaving, as the back key does in step; otherwise
            // hosting or joining would go on behind the title screen.
            net_close();
            leave(title_screen_create());
            break;
        }
    }

    void step() override {
        if (editing) {
            step_editing();
            // Skips the navigation, so the Enter or Esc that ends the typing cannot also confirm a
            // row or leave the screen in this step.
            return;
        }
        sel = menu_navigate(sel, row_count);
        if (sel == row_stage && (k_left_pressed || k_right_pressed)) {
            // Adding stage_count before the second remainder turns -1 into the last stage, as a
            // C++ remainder keeps the sign. With both keys pressed, right wins.
            net_stage = ((net_stage + (k_right_pressed ? 1 : -1)) % stage_count + stage_count) % stage_count;
            menu_sound_move();
        }
        if (k_start_pressed) {
            confirm();
        } else if (k_back_pressed) {
            net_close();
            leave(title_screen_create());
        }
    }

    void draw() override {
        menu_bg();
        menu_title(L("lan_title"), L("lan_sub"));
        const bool waiting = net_state == NetState::hosting;
        const bool idle = net_state == NetState::idle;
        menu_row(row_host, L("lan_host"), waiting ? L("net_waiting") : "", sel, !idle && !waiting);
        std::string ip = ip_txt;
        if (editing && std::fmod(sys_ms(), 2 * cursor_ms) < cursor_ms) ip += "_";
        menu_row(row_ip, L("lan_ip"), ip, sel, false, editing ? long(col_editing) : -1);
        menu_row(row_join, L("lan_join"), "", sel, waiting);
        const bool guest_busy = !net_host && !idle;
        // net_stage is shared, so the index is clamped again here instead of relying on the clamp
        // in create.
        menu_row(row_stage, L("lan_stage"), stage_names[size_t(std::clamp(net_stage, 0, stage_count - 1))], sel,
                 guest_busy);
        menu_row(row_back, L("back"), "", sel);

        gfx_set_alpha(0.3f);
        gfx_rect(12, panel_y, frame_w - 13, panel_y + panel_h, col_panel);
        gfx_set_alpha(1);
        draw_px_shadow(160, panel_y + 8, L("lan_status"), 1, col_head, TextAlign::centre);
        const bool connected = net_state == NetState::connected;
        draw_px_shadow(160, panel_y + 24, net_msg.empty() ? L("net_idle") : net_msg, 1,
                       connected ? col_connected : col_status, TextAlign::centre);

        menu_hint(editing ? L("lan_hint_ip") : L("hint_options"), L("lan_hint_port") + std::to_string(net_tcp_port > 0 ? net_tcp_port : net_port));
    }
};

}  // namespace

std::unique_ptr<Screen> lan_screen_create() { return std::make_unique<LanScreen>(); }

// LAN race: the connection state machine, the wire format and the network controller.
// The other machine is not trusted: every frame is bounded and checked before a field of
// it is read, a frame that breaks the format drops the connection, and messages that do
// not belong to the current state are ignored.
#include "net/net.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/util.h"
#include "driving/player.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "platform/tcp.h"
#include "present/lang.h"
#include "progress/save.h"
#include "track/catalogue.h"
#include "traffic/chase.h"

NetState net_state = NetState::idle;
bool net_host = false;
int net_sock = -1;
int net_peer = -1;
std::string net_ip;
std::string net_msg;
std::string net_name;
int net_seed = 0;
int net_stage = 0;
double net_send_t = 0;
double net_quiet = 0;
NetResult net_result = NetResult::undecided;
bool net_linked = false;
double net_wait_t = 0;
bool net_alone = false;
int64_t net_own_ms = -1;
int net_tcp_port = net_port;
std::vector<uint8_t> net_rx;
size_t net_rx_len = 0;
std::vector<uint8_t> net_tx;
double rival_sx = -1, rival_sy = 0, rival_scale = 0;
NetHooks net_hooks;

namespace {
// Defined further down.
void net_send_hello();
void net_send_ready();
void net_send_bye();
void net_race_begin();
std::string net_own_name();

constexpr int seed_max = 999999;
constexpr int veh_max = 5;                   // vehicle indices 0..5
constexpr double rival_x_limit = 2.5;        // half-widths: a car never gets further out
constexpr double rival_coast_limit = 0.25;   // seconds a STATE is carried on at its speed
constexpr int kmh_max = 999;
constexpr double sane_speed = 10 * full_speed;  // world units per second no car reaches

// The rival's last reported position and how long ago it came: between the STATE
// messages (four steps apart) the car carries on at its reported speed.
double rival_pos0 = 0;
double rival_age = 0;

bool is(NetState s) { return net_state == s; }
void set(NetState s) { net_state = s; }

// Little-endian fields.
uint32_t get_u32(std::span<const uint8_t> p, size_t at) {
    return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
}
int get_s16(std::span<const uint8_t> p, size_t at) { return int16_t(uint16_t(p[at] | p[at + 1] << 8)); }
int get_u16(std::span<const uint8_t> p, size_t at) { return int(p[at] | p[at + 1] << 8); }
void put_u8(int v) { net_tx.push_back(uint8_t(v)); }
void put_u16(int v) {
    net_tx.push_back(uint8_t(v & 0xFF));
    net_tx.push_back(uint8_t((v >> 8) & 0xFF));
}
void put_u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) net_tx.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

// A local number as a u32 field: max(0, floor(v)), 0 for NaN, at most 2^32 - 1.
uint32_t wire_u32(double v) {
    if (!(v > 0)) return 0;
    const double f = std::floor(v);
    return f >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(f);
}

void frame_begin(NetMsg type) {
    net_tx.clear();
    put_u16(0);
    put_u8(int(type));
}

void frame_send() {
    const size_t n = net_tx.size() - 2;
    net_tx[0] = uint8_t(n & 0xFF);
    net_tx[1] = uint8_t(n >> 8);
    if (net_peer >= 0 && net_linked) tcp_send(net_peer, net_tx);
}

void rx_clear() { net_rx_len = 0; }

void rival_park() {
    rival.active = false;
    rival.finished = false;
}

// The guest a host had: gone, and the host waits for the next one.
void drop_guest() {
    if (net_peer >= 0) {
        net_send_bye();
        tcp_close(net_peer);
    }
    net_peer = -1;
    net_linked = false;
    net_name.clear();
    rival.name.clear();
    rival_park();
    rx_clear();
    set(NetState::hosting);
    net_msg = L("net_waiting");
}

// The other side is gone while this race runs: the race goes on alone.
void race_alone(const char* key) {
    net_msg = L(key);
    rival.active = false;
    net_alone = true;
    set(NetState::over);
}

// A frame that no build of this game sends: the connection is dropped.
void violation() {
    rx_clear();
    if (is(NetState::racing) || is(NetState::over)) {
        if (is(NetState::racing)) race_alone("net_lost");
        if (net_peer >= 0) tcp_close(net_peer);
        if (net_sock == net_peer) net_sock = -1;
        net_peer = -1;
        net_linked = false;
    } else if (net_host) {
        drop_guest();
    } else {
        net_msg = L("net_err_version");
        net_close();
    }
}

void on_hello(std::span<const uint8_t> p) {
    if (p.size() < net_hello_fixed || p.size() < net_hello_fixed + p[8]) return violation();
    // A greeting belongs to the arrival only: repeated later it could change the cup of
    // a race that runs.
    const bool expected = net_linked && (net_host ? is(NetState::hosting) : is(NetState::dialling));
    if (!expected) return;
    if (p[0] != net_version) {
        net_msg = L("net_err_version");
        net_close();
        return;
    }
    const std::string name = net_clean_name(p.subspan(net_hello_fixed, p[8]));
    net_name = name;
    rival.name = name;
    rival.veh = std::clamp(int(p[3]), 0, veh_max);
    rival.spr = sprite_get(vehicle_get(rival.veh).img);
    if (!net_host) {
        track_use_cup(p[1]);
        net_stage = std::clamp(int(p[2]), 0, stage_count - 1);
        net_seed = int(std::min<uint32_t>(get_u32(p, 4), uint32_t(seed_max)));
        net_send_hello();
    }
    set(NetState::connected);
    net_wait_t = 0;
    net_msg = L("net_connected") + " " + name;
    net_send_ready();
}

void on_state(std::span<const uint8_t> p) {
    if (p.size() < net_state_len) return violation();
    if (!is(NetState::racing)) return;
    rival_pos0 = get_u32(p, 0) / 100.0;
    rival_age = 0;
    rival.pos = rival_pos0;
    rival.x = std::clamp(get_s16(p, 4) / 1000.0, -rival_x_limit, rival_x_limit);
    rival.kmh = std::min(get_u16(p, 6), kmh_max);
    rival.frm = p[8];
    rival.flags = p[9] & 0x0F;
    rival.active = true;
}

// The duel's verdict once both race times are known, the same on both machines: the
// lower time wins, a dead heat goes to the host. 1 this machine won, 2 it lost.
NetResult verdict(int64_t own_ms, int64_t rival_ms) {
    return own_ms < rival_ms || (own_ms == rival_ms && net_host) ? NetResult::won : NetResult::lost;
}

void on_finish(std::span<const uint8_t> p) {
    if (p.size() < net_finish_len) return violation();
    // Once the other side was given up the race runs alone: a late FINISH is not heard.
    if (!(is(NetState::racing) || is(NetState::over)) || rival.finished || net_alone) return;
    rival.finished = true;
    rival.time_ms = get_u32(p, 0);
    rival.score = get_u32(p, 4);
    if (net_own_ms < 0) {
        // This machine is still on the road or in its goal panel: a loss unless its own
        // time, told by net_finish, turns out lower.
        net_result = NetResult::lost;
        return;
    }
    const NetResult v = verdict(net_own_ms, rival.time_ms);
    if (v == NetResult::lost && net_result == NetResult::won) {
        // The race screen counted the win when this machine finished.
        stat_wins = std::max(0.0, stat_wins - 1);
        save_store();
    }
    net_result = v;
}

void on_bye() {
    if (is(NetState::racing)) {
        race_alone("net_left");
    } else if (is(NetState::over)) {
        net_msg = L("net_left");
        rival.active = false;
    } else {
        // In the lobby a goodbye is the same as the line going dead.
        net_msg = L("net_left");
        rival.active = false;
        net_close();
    }
}

}  // namespace

void net_init() {
    // A test that starts a second game in the same process leaves no socket behind.
    if (net_sock >= 0) tcp_close(net_sock);
    if (net_peer >= 0 && net_peer != net_sock) tcp_close(net_peer);
    net_state = NetState::idle;
    net_host = false;
    net_sock = -1;
    net_peer = -1;
    net_ip.clear();
    net_msg.clear();
    net_name.clear();
    net_seed = 0;
    net_stage = 0;
    net_send_t = 0;
    net_quiet = 0;
    net_result = NetResult::undecided;
    net_linked = false;
    net_wait_t = 0;
    net_alone = false;
    net_own_ms = -1;
    net_tcp_port = net_port;
    net_rx.assign(net_rx_start_size, 0);
    net_rx_len = 0;
    net_tx.clear();
    net_tx.reserve(64);
    rival_sx = -1;
    rival_sy = 0;
    rival_scale = 0;
    rival_pos0 = 0;
    rival_age = 0;
    rival = Rival{};
    rival.spr = sprite_get("spr_car");
}

bool net_host_start() {
    net_close();
    net_sock = tcp_listen(net_tcp_port);
    if (net_sock < 0) {
        net_msg = L("net_err_port");
        return false;
    }
    net_host = true;
    net_peer = -1;
    net_linked = false;
    net_name.clear();
    set(NetState::hosting);
    net_msg = L("net_waiting");
    return true;
}

bool net_join(const std::string& ip) {
    net_close();
    const int s = tcp_connect(ip, net_tcp_port);
    if (s < 0) {
        net_msg = L("net_err_socket");
        return false;
    }
    net_ip = ip;
    net_peer = net_sock = s;
    net_host = false;
    net_linked = false;
    net_wait_t = 0;
    net_name.clear();
    set(NetState::dialling);
    net_msg = L("net_dialing") + " " + ip;
    return true;
}

void net_close() {
    if (!is(NetState::idle)) net_send_bye();
    if (net_sock >= 0) tcp_close(net_sock);
    if (net_peer >= 0 && net_peer != net_sock) tcp_close(net_peer);
    net_sock = net_peer = -1;
    net_linked = false;
    set(NetState::idle);
    rx_clear();
    rival_park();
}

namespace {
// One frame on the wire each; nothing without a connected peer.
void net_send_hello() {
    const std::string name = net_own_name();
    frame_begin(NetMsg::hello);
    put_u8(net_version);
    put_u8(std::clamp(run.cup, 0, 255));
    put_u8(std::clamp(net_stage, 0, 255));
    put_u8(std::clamp(run.vehicle, 0, 255));
    put_u32(uint32_t(std::clamp(net_seed, 0, seed_max)));
    put_u8(int(name.size()));
    net_tx.insert(net_tx.end(), name.begin(), name.end());
    frame_send();
}

void net_send_ready() {
    frame_begin(NetMsg::ready);
    frame_send();
}

void net_send_start() {
    frame_begin(NetMsg::start);
    put_u32(uint32_t(std::clamp(net_seed, 0, seed_max)));
    frame_send();
}
}  // namespace

void net_send_state() {
    frame_begin(NetMsg::state);
    put_u32(wire_u32(pl.pos * 100));
    const double lat = std::isfinite(pl.x) ? std::round(pl.x * 1000) : 0;
    put_u16(int(std::clamp(lat, -32000.0, 32000.0)) & 0xFFFF);
    put_u16(std::isfinite(pl.speed) ? std::clamp(speed_kmh(std::clamp(pl.speed, 0.0, 1e6)), 0, kmh_max) : 0);
    // The sprite frame follows the speed; a speed beyond any car's has no frame.
    const bool sane = pl.speed >= 0 && pl.speed <= sane_speed;
    put_u8(sane ? player_sprite().frm & 0xFF : 0);
    put_u8((k_brake ? 1 : 0) | (pl.turbo > 0 ? 2 : 0) | (pl.spin > 0 ? 4 : 0) | (run.siren_on ? 8 : 0));
    frame_send();
}

namespace {
void net_send_finish(double ms, double score) {
    frame_begin(NetMsg::finish);
    put_u32(wire_u32(ms));
    put_u32(wire_u32(score));
    frame_send();
}

void net_send_bye() {
    frame_begin(NetMsg::bye);
    frame_send();
}
}  // namespace

void net_receive(std::span<const uint8_t> data) {
    if (net_rx.size() < net_rx_start_size) net_rx.assign(net_rx_start_size, 0);
    // Taken in pieces that fit the buffer; whole frames are handled after each piece.
    while (!data.empty()) {
        const size_t n = std::min(data.size(), net_rx.size() - net_rx_len);
        if (n == 0) {  // cannot happen while frames are at most net_frame_max long
            violation();
            return;
        }
        std::memcpy(net_rx.data() + net_rx_len, data.data(), n);
        net_rx_len += n;
        data = data.subspan(n);
        size_t at = 0;
        while (net_rx_len - at >= 2) {
            const size_t len = size_t(get_u16(net_rx, at));
            if (len < 1 || len > net_frame_max) {
                violation();
                return;
            }
            if (net_rx_len - at < 2 + len) break;
            const std::span<const uint8_t> frame(net_rx.data() + at + 3, len - 1);
            const int type = net_rx[at + 2];
            at += 2 + len;
            const NetState before = net_state;
            const int peer = net_peer;
            net_handle(type, frame);
            // Handling may drop the connection: whatever else came with it is void.
            if (net_rx_len == 0 || net_peer != peer || (before != net_state && is(NetState::idle))) {
                rx_clear();
                return;
            }
        }
        std::memmove(net_rx.data(), net_rx.data() + at, net_rx_len - at);
        net_rx_len -= at;
    }
}

void net_handle(int type, std::span<const uint8_t> payload) {
    net_quiet = 0;
    switch (type) {
    case int(NetMsg::hello): on_hello(payload); break;
    case int(NetMsg::ready):
        if (net_host && is(NetState::connected)) {
            net_send_start();
            net_race_begin();
        }
        break;
    case int(NetMsg::start):
        if (net_host || !is(NetState::connected)) break;
        if (payload.size() < net_start_len) return violation();
        net_seed = int(std::min<uint32_t>(get_u32(payload, 0), uint32_t(seed_max)));
        net_race_begin();
        break;
    case int(NetMsg::state): on_state(payload); break;
    case int(NetMsg::finish): on_finish(payload); break;
    case int(NetMsg::bye): on_bye(); break;
    default: break;  // a type of a later build: consumed and ignored
    }
}

namespace {
// Starts the duel on this machine and opens the race screen.
void net_race_begin() {
    set(NetState::racing);
    net_result = NetResult::undecided;
    net_own_ms = -1;
    net_alone = false;
    net_send_t = 0;
    net_quiet = 0;
    rival_park();
    rival_age = 0;
    net_stage = std::clamp(net_stage, 0, stage_count - 1);
    stage_run_begin(RunMode::lan, net_stage);
    if (net_hooks.race_screen) screen_open(net_hooks.race_screen());
}
}  // namespace

void net_finish(double ms, double score) {
    net_own_ms = wire_u32(ms);
    // With the other time in hand the times decide; without it this machine is first.
    net_result = rival.finished ? verdict(net_own_ms, rival.time_ms) : NetResult::won;
    net_send_finish(ms, score);
    if (!is(NetState::idle)) set(NetState::over);
}

namespace {
// One socket event: a guest arriving, a dial answered, bytes, or the line gone.
void net_event(const TcpEvent& ev) {
    switch (ev.kind) {
    case TcpEventKind::accepted:
        // One guest at a time, and only while waiting for one: any other caller is
        // turned away at once.
        if (ev.listener != net_sock || !net_host || !is(NetState::hosting) || net_peer >= 0) {
            tcp_close(ev.sock);
            return;
        }
        net_peer = ev.sock;
        net_linked = true;
        net_quiet = 0;
        net_wait_t = 0;
        rx_clear();
        net_seed = rng_int(seed_max);
        net_msg = L("net_connected");
        net_send_hello();
        return;
    case TcpEventKind::connected:
        if (ev.sock != net_sock || net_host || !is(NetState::dialling)) return;
        net_peer = net_sock;
        net_linked = true;
        net_quiet = 0;
        net_wait_t = 0;
        net_msg = L("net_connected");
        return;
    case TcpEventKind::connect_failed:
        if (ev.sock != net_sock || net_host) return;
        net_msg = L("net_err_connect");
        net_close();
        return;
    case TcpEventKind::data:
        if (ev.sock == net_peer && net_linked) net_receive(ev.data);
        return;
    case TcpEventKind::closed:
        if (ev.sock != net_peer || net_peer < 0) return;
        if (is(NetState::racing)) {
            race_alone("net_left");
            tcp_close(net_peer);
            if (net_sock == net_peer) net_sock = -1;
            net_peer = -1;
            net_linked = false;
        } else {
            net_msg = L("net_left");
            rival.active = false;
            net_close();
        }
        return;
    }
}
}  // namespace

void net_events() {
    static std::vector<TcpEvent> events;
    events.clear();
    tcp_poll(events);
    for (const TcpEvent& ev : events) net_event(ev);
}

void net_update(double dt) {
    if (is(NetState::idle)) return;
    net_quiet += dt;
    net_wait_t += dt;
    // A peer that has finished sends no more STATE: its silence is not a lost line (a
    // hang-up still arrives as a closed socket).
    if (is(NetState::racing) && !rival.finished && net_quiet > net_quiet_limit) {
        race_alone("net_lost");
        return;
    }
    // Silence is not watched in the lobby, but an arrival has a deadline: a dial nobody
    // answers, or a caller that connects and never greets, would hold the line forever.
    const bool greeting = (is(NetState::hosting) && net_peer >= 0) || is(NetState::dialling) ||
                          is(NetState::connected);
    if (greeting && net_wait_t > net_greet_limit) {
        if (net_host) {
            drop_guest();
        } else {
            net_msg = L("net_err_connect");
            net_close();
        }
        return;
    }
    if (!is(NetState::racing)) return;
    if (rival.active) {
        rival_age = std::min(rival_age + dt, rival_coast_limit);
        rival.pos = rival_pos0 + rival_age * rival.kmh * full_speed / full_speed_kmh;
    }
    const char* screen = screen_current_name();
    if (screen && std::strcmp(screen, "race") == 0) {
        net_send_t -= dt;
        if (net_send_t <= 0) {
            net_send_t = net_send_every;
            net_send_state();
        }
    }
}

namespace {
// The driver name this machine greets with: the first 16 characters of profile_name,
// "GAST" when it has none.
std::string net_own_name() {
    if (profile_name.empty()) return "GAST";
    // Whole UTF-8 characters: a lead byte and the continuation bytes after it.
    size_t at = 0, chars = 0;
    while (at < profile_name.size() && chars < net_name_max) {
        ++at;
        while (at < profile_name.size() && (uint8_t(profile_name[at]) & 0xC0) == 0x80) ++at;
        ++chars;
    }
    return profile_name.substr(0, std::min<size_t>(at, 255));
}
}  // namespace

std::string net_clean_name(std::span<const uint8_t> bytes) {
    std::string s;
    for (size_t i = 0; i < bytes.size() && s.size() < net_name_max; ++i) {
        const uint8_t b = bytes[i];
        if (b >= 'a' && b <= 'z') s += char(b - 'a' + 'A');
        else if (b >= 0x20 && b < 0x7F) s += char(b);
        else s += '?';
    }
    return s;
}

// LAN race: connection state, wire constants and buffers of the two-machine duel, and the
// network controller that drives it on every screen.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/game.h"

struct TcpEvent;

constexpr int net_port = 26550;      // the host listens here, the guest dials it
constexpr int net_version = 1;       // protocol version carried in HELLO

// Message types on the wire: u16 length (type byte + payload), u8 type, payload; all
// integers little-endian.
enum class NetMsg : uint8_t { hello = 1, ready = 2, start = 3, state = 4, finish = 5, bye = 6 };

// Connection states of net_state.
enum class NetState : int { idle = 0, hosting = 1, dialling = 2, connected = 3, racing = 4, over = 5 };
// The verdict of a LAN race as this machine holds it.
enum class NetResult : int { undecided = 0, won = 1, lost = 2 };

// Payload sizes of the fixed messages, and the HELLO before its name.
constexpr size_t net_hello_fixed = 9, net_start_len = 4, net_state_len = 10, net_finish_len = 8;
// Longest frame taken (length field): a HELLO with a 255-byte name is 265. A longer one
// is no frame of this protocol, and the connection that sent it is dropped.
constexpr size_t net_frame_max = 512;
constexpr size_t net_name_max = 16;  // characters of a driver's name sent and shown

constexpr double net_quiet_limit = 6;   // seconds without a frame that lose a running race
constexpr double net_greet_limit = 10;  // seconds a dial and its greeting may take
constexpr double net_send_every = 0.05; // seconds between STATE messages (every 4th step)

extern NetState net_state;
extern bool net_host;         // this machine hosts
extern int net_sock;          // listening socket (host) or connecting socket (guest), -1 none
extern int net_peer;          // socket carrying the conversation, -1 none
extern std::string net_ip;    // last address dialled
extern std::string net_msg;   // status text for the LAN screen
extern std::string net_name;  // the other driver's name from its greeting
extern int net_seed;          // 0..999999, chosen by the host
extern int net_stage;         // 0..14 stage of the race in the current cup
extern double net_send_t;     // seconds until the next STATE
extern double net_quiet;      // seconds since the last whole frame arrived
// The lower race time wins, a dead heat goes to the host; with one time known, the
// machine that finished leads.
extern NetResult net_result;

extern bool net_linked;       // net_peer is connected (the guest's dial has succeeded)
extern double net_wait_t;     // seconds since the dial or the guest's arrival (greeting clock)
extern bool net_alone;        // the other side left or fell silent during this race
extern int64_t net_own_ms;    // this machine's race time as sent in its FINISH, -1 none yet
extern int net_tcp_port;      // port listened on and dialled: net_port (tests pick others)

// Bytes received but not yet taken as whole frames: the first net_rx_len bytes of net_rx
// are valid. net_rx holds 4096 bytes and never grows: no frame is longer than
// net_frame_max, so a full buffer always starts with a whole frame.
constexpr size_t net_rx_start_size = 4096;
extern std::vector<uint8_t> net_rx;
extern size_t net_rx_len;
// Assembles one outgoing frame.
extern std::vector<uint8_t> net_tx;

// The rival's screen placement, written by the renderer each frame; rival_sx is -1 when
// it was not drawn.
extern double rival_sx, rival_sy, rival_scale;

// Calls up the stack, installed by the top layer: the race screen net_race_begin opens.
struct NetHooks {
    std::unique_ptr<Screen> (*race_screen)() = nullptr;
};
extern NetHooks net_hooks;

// Start-up state: idle, no sockets, empty buffers, the rival parked and inactive.
void net_init();

// Lobby. Each first closes any connection. False (and the reason in net_msg) on failure.
bool net_host_start();
bool net_join(const std::string& ip);
// Sends BYE when connected, closes both sockets, idle; net_msg, net_host and net_result stay.
void net_close();

// One STATE frame on the wire (the race screen's position report); nothing without a
// connected peer.
void net_send_state();

// The bytes of one receive event: appended and taken as whole frames.
void net_receive(std::span<const uint8_t> data);
// One whole frame: its type and payload.
void net_handle(int type, std::span<const uint8_t> payload);
// The race screen's report that this machine's race is over (race time in ms, score):
// sends FINISH and decides net_result from both times if the other's has arrived.
void net_finish(double ms, double score);

// The network controller, every frame on every screen: the socket events that arrived
// since the last frame (before the screen's step), then the protocol tick (after it).
void net_events();
void net_update(double dt);

// A name from the wire as it is shown: at most 16 characters, upper case, printable ASCII
// (any other byte shows as '?').
std::string net_clean_name(std::span<const uint8_t> bytes);

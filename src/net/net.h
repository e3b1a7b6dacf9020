// LAN race: connection state, wire constants and buffers of the two-machine duel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int net_port = 26550;      // the host listens here, the guest dials it
constexpr int net_version = 1;       // protocol version carried in HELLO

// Message types on the wire: u16 length (type byte + payload), u8 type, payload.
enum class NetMsg : uint8_t { hello = 1, ready = 2, start = 3, state = 4, finish = 5, bye = 6 };

// Connection states of net_state.
enum class NetState : int { idle = 0, hosting = 1, dialling = 2, connected = 3, racing = 4, over = 5 };

extern int net_state;         // a NetState value
extern bool net_host;         // this machine hosts
extern int net_sock;          // listening socket (host) or connecting socket (guest), -1 none
extern int net_peer;          // socket carrying the conversation, -1 none
extern std::string net_ip;    // last address dialled
extern std::string net_msg;   // status text for the LAN screen
extern std::string net_name;  // the other driver's name from its greeting
extern int net_seed;          // 0..999999, chosen by the host
extern int net_stage;         // 0..14 stage of the race in the current cup
extern double net_send_t;     // seconds until the next STATE
extern double net_quiet;      // seconds since data last arrived
extern int net_result;        // 0 undecided, 1 won (finished first), 2 lost

// Bytes received but not yet taken as whole frames: the first net_rx_len bytes of net_rx
// are valid; net_rx starts at 4096 bytes and grows when a frame needs more.
constexpr size_t net_rx_start_size = 4096;
extern std::vector<uint8_t> net_rx;
extern size_t net_rx_len;
// Assembles one outgoing frame.
extern std::vector<uint8_t> net_tx;

// The rival's screen placement, written by the renderer each frame; rival_sx is -1 when
// it was not drawn.
extern double rival_sx, rival_sy, rival_scale;

// Start-up state: idle, no sockets, empty buffers, the rival parked and inactive.
void net_init();

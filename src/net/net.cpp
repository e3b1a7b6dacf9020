// LAN race: the protocol's globals and their start-up state. No socket is opened here.
#include "net/net.h"

#include "platform/sprites.h"
#include "traffic/chase.h"

int net_state = 0;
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
int net_result = 0;
std::vector<uint8_t> net_rx;
size_t net_rx_len = 0;
std::vector<uint8_t> net_tx;
double rival_sx = -1, rival_sy = 0, rival_scale = 0;

void net_init() {
    net_state = int(NetState::idle);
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
    net_result = 0;
    net_rx.assign(net_rx_start_size, 0);
    net_rx_len = 0;
    net_tx.clear();
    net_tx.reserve(64);
    rival_sx = -1;
    rival_sy = 0;
    rival_scale = 0;
    rival = Rival{};
    rival.spr = sprite_get("spr_car");
}

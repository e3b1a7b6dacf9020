// The browser backend's TCP: a page cannot open or accept raw connections, so the LAN
// duel is a desktop game's; every socket call says no at once.
#include "platform/tcp.h"

int tcp_listen(int) { return -1; }
int tcp_connect(const std::string&, int) { return -1; }
bool tcp_send(int, std::span<const uint8_t>) { return false; }
void tcp_close(int) {}
void tcp_poll(std::vector<TcpEvent>&) {}
int tcp_local_port(int) { return -1; }

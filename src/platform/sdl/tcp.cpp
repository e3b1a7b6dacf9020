// The SDL backend's TCP: the POSIX sockets of the shared platform code.
#include "platform/tcp.h"
#include "platform/tcp_posix.h"

int tcp_listen(int port) { return tcp_posix_listen(port); }
int tcp_connect(const std::string& ipv4, int port) { return tcp_posix_connect(ipv4, port); }
bool tcp_send(int sock, std::span<const uint8_t> bytes) { return tcp_posix_send(sock, bytes); }
void tcp_close(int sock) { tcp_posix_close(sock); }
void tcp_poll(std::vector<TcpEvent>& out) { tcp_posix_poll(out); }
int tcp_local_port(int sock) { return tcp_posix_local_port(sock); }

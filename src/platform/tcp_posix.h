// The POSIX implementation of platform/tcp.h, shared by both backends. Not for game code:
// only the backends' tcp files call it, under the tcp_ names of their own.
#pragma once
#include "platform/tcp.h"

int tcp_posix_listen(int port);
int tcp_posix_connect(const std::string& ipv4, int port);
bool tcp_posix_send(int sock, std::span<const uint8_t> bytes);
void tcp_posix_close(int sock);
void tcp_posix_poll(std::vector<TcpEvent>& out);
int tcp_posix_local_port(int sock);

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>

#include "devserver/server_state.hpp"

namespace devserver {

namespace {

bool Describe(const sockaddr_storage& addr, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(addr);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    port = ntohs(in6.sin6_port);
  } else {
    return false;
  }
  ip = text;
  return true;
}

}  // namespace

bool CloseClientConnection(const httplib::Request& req) {
  // The HTTP library does not hand its socket to a handler, so the socket is found among the
  // process's descriptors by its two ends. shutdown() leaves the descriptor to its owner,
  // which then fails to write and closes it as usual.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  const int max_fd = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
  for (int fd = 0; fd < max_fd; ++fd) {
    sockaddr_storage peer{}, local{};
    socklen_t peer_len = sizeof peer, local_len = sizeof local;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0) continue;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len) != 0) continue;
    std::string peer_ip, local_ip;
    int peer_port = -1, local_port = -1;
    if (!Describe(peer, peer_ip, peer_port) || !Describe(local, local_ip, local_port)) continue;
    if (peer_port == req.remote_port && local_port == req.local_port &&
        peer_ip == req.remote_addr) {
      shutdown(fd, SHUT_RDWR);
      return true;
    }
  }
  return false;
}

bool IsLoopback(const std::string& address) {
  return address == "::1" || address.rfind("127.", 0) == 0 || address.rfind("::ffff:127.", 0) == 0;
}

}  // namespace devserver

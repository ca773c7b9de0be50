#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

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

// The HTTP library hands its sockets to nobody, so they are found among the process's open
// descriptors by their two ends. shutdown() leaves each descriptor to its owner, whose next read
// or write then fails and which closes it as usual.
template <class Match>
int ShutDownSockets(Match match) {
  std::vector<int> fds;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const std::string name = entry.path().filename().string();
    fds.push_back(std::atoi(name.c_str()));
  }
  if (ec) {  // no /proc: every possible descriptor
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const int max_fd = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
    for (int fd = 0; fd < max_fd; ++fd) fds.push_back(fd);
  }
  int closed = 0;
  for (int fd : fds) {
    sockaddr_storage peer{}, local{};
    socklen_t peer_len = sizeof peer, local_len = sizeof local;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0) continue;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len) != 0) continue;
    std::string peer_ip, local_ip;
    int peer_port = -1, local_port = -1;
    if (!Describe(peer, peer_ip, peer_port) || !Describe(local, local_ip, local_port)) continue;
    if (match(peer_ip, peer_port, local_port)) {
      shutdown(fd, SHUT_RDWR);
      ++closed;
    }
  }
  return closed;
}

}  // namespace

bool CloseClientConnection(const httplib::Request& req) {
  return ShutDownSockets([&](const std::string& peer_ip, int peer_port, int local_port) {
           return peer_port == req.remote_port && local_port == req.local_port &&
                  peer_ip == req.remote_addr;
         }) > 0;
}

void CloseConnectionsTo(int port) {
  // Accepted connections are the ones whose own end is the listening port; clients of the same
  // process (the embedding app) have the port at the other end.
  ShutDownSockets([port](const std::string&, int, int local_port) { return local_port == port; });
}

bool IsLoopback(const std::string& address) {
  return address == "::1" || address.rfind("127.", 0) == 0 || address.rfind("::ffff:127.", 0) == 0;
}

}  // namespace devserver

#pragma once
// A backend on 127.0.0.1 that answers {"STATUS": 0} to every action over HTTP/1.1, except one
// it is told to drop: that request is read whole and counted as handled, as a server that acted
// on it would, and then its connection is closed without a byte of reply. Connections are kept
// open for a next request unless keep-alive is turned off. Plain sockets, so that what happens
// on each connection is exactly what is written here.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace backend_test {

class DroppingBackend {
 public:
  DroppingBackend() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 64);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~DroppingBackend() {
    stopping_ = true;
    acceptor_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listener_);
  }

  std::string base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/api/auth/";
  }
  void Drop(const std::string& action) {
    std::lock_guard lock(mutex_);
    dropped_ = action;
  }
  void set_keep_alive(bool keep) { keep_alive_ = keep; }
  // How many requests for `action` were read whole.
  int handled(const std::string& action) const {
    std::lock_guard lock(mutex_);
    auto found = handled_.find(action);
    return found == handled_.end() ? 0 : found->second;
  }

 private:
  void Accept() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Bytes up to the end of the next request's body; false when the connection ends first.
  bool ReadRequest(int fd, std::string& pending, std::string& head) {
    std::size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      if (!ReadMore(fd, pending)) return false;
    }
    head = pending.substr(0, end);
    std::size_t length = 0;
    for (const char* name : {"\r\nContent-Length:", "\r\ncontent-length:"}) {
      if (std::size_t at = head.find(name); at != std::string::npos)
        length = std::strtoul(head.c_str() + at + std::string(name).size(), nullptr, 10);
    }
    while (pending.size() < end + 4 + length) {
      if (!ReadMore(fd, pending)) return false;
    }
    pending.erase(0, end + 4 + length);
    return true;
  }
  bool ReadMore(int fd, std::string& pending) {
    while (!stopping_) {
      pollfd waiting{fd, POLLIN, 0};
      int ready = ::poll(&waiting, 1, 20);
      if (ready == 0) continue;
      char buffer[4096];
      ssize_t n = ready > 0 ? ::read(fd, buffer, sizeof buffer) : -1;
      if (n <= 0) return false;
      pending.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    return false;
  }

  void Serve(int fd) {
    std::string pending, head;
    while (ReadRequest(fd, pending, head)) {
      // "POST /api/auth/ACTION HTTP/1.1"
      const std::size_t start = head.find("/api/auth/") + 10;
      const std::string action = head.substr(start, head.find(' ', start) - start);
      bool drop;
      {
        std::lock_guard lock(mutex_);
        ++handled_[action];
        drop = action == dropped_;
      }
      if (drop) break;
      const std::string body = R"({"STATUS": 0})";
      const std::string reply =
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
          "Content-Length: " +
          std::to_string(body.size()) + "\r\n" + (keep_alive_ ? "" : "Connection: close\r\n") +
          "\r\n" + body;
      if (::write(fd, reply.data(), reply.size()) < 0 || !keep_alive_) break;
    }
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> keep_alive_{true};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor only, until it is joined
  mutable std::mutex mutex_;
  std::string dropped_;
  std::map<std::string, int> handled_;
};

}  // namespace backend_test

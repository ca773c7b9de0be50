#pragma once
// An HTTP server on 127.0.0.1 in a thread of its own, for the HTTP client's tests.

#include <httplib.h>

#include <chrono>
#include <thread>

namespace platform_test {

template <class ServerType = httplib::Server>
class LoopbackServer {
 public:
  template <class... Args>
  explicit LoopbackServer(Args&&... args) : server_(std::forward<Args>(args)...) {}
  ~LoopbackServer() { Stop(); }

  ServerType& server() { return server_; }

  // Binds to a free port and serves until Stop(); returns the port.
  int Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ < 0) return port_;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
  }
  void Stop() {
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  std::string Url(const std::string& path, const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  ServerType server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace platform_test

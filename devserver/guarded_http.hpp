#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace devserver {

struct HeadLimits {
  std::chrono::milliseconds deadline{2000};  // for the whole head, from the connection's accept
  int per_address = 64;                      // connections of one client address at once
  size_t max_head_bytes = 32 * 1024;
  int workers = 32;
  std::chrono::milliseconds read_timeout{500};  // each read and write once the head is in
  std::chrono::milliseconds write_timeout{1000};
};

// The HTTP library's server, except that a worker never waits for a request head. The library
// gives a connection to a worker at once and renews its read time-out with every line, so a
// few clients sending one header line now and then hold every worker. Here one thread reads
// the heads of every connection without blocking, each head within one deadline, and a worker
// gets a connection only once its head is whole. The body then has as long as the head had.
// Each client address has a bounded number of connections at once; others are refused.
class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(const HeadLimits& limits);
  ~GuardedHttpServer() override;

  // After the listening loop has ended: lets go of the connections still reading their head
  // and waits for the workers to finish theirs.
  void StopConnections();

  // Connections of `address` now open, for tests.
  int ConnectionsOf(const std::string& address) const;

 private:
  struct Connection;
  class InlineQueue;

  bool process_and_close_socket(socket_t sock) override;  // on the accepting thread
  void ReadHeads();                                       // the head thread's loop
  void Serve(std::unique_ptr<Connection> connection);     // on a worker
  void Release(Connection& connection);                   // closes it and counts it gone
  void Refuse(Connection& connection, int status, const std::string& why);

  const HeadLimits limits_;
  int epoll_ = -1;
  int wake_ = -1;  // eventfd: new connections or the stop
  std::thread head_thread_;
  std::unique_ptr<httplib::ThreadPool> workers_;

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> arrived_;  // for the head thread to take
  std::unordered_map<std::string, int> per_address_;
  bool stopping_ = false;
  bool stopped_ = false;
};

}  // namespace devserver

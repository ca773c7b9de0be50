#include "devserver/guarded_http.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "devserver/protocol.hpp"

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

bool Describe(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
  char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, service,
                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return false;
  ip = host;
  port = std::atoi(service);
  return true;
}

// The connection's far end (`peer`) or its own, as the HTTP library names them.
void EndOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  auto* any = reinterpret_cast<sockaddr*>(&addr);
  if ((peer ? getpeername(fd, any, &len) : getsockname(fd, any, &len)) != 0 ||
      !Describe(addr, len, ip, port)) {
    ip.clear();
    port = 0;
  }
}

// Waits for `events` until the read or write time-out or the deadline, whichever comes first.
bool WaitFor(int fd, short events, std::chrono::milliseconds timeout, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const auto wait = std::min(timeout, left);
    if (wait.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(wait.count()));
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Reads what has arrived and not been read: closed with it unread, the socket would be reset and
// the client could lose the refusal sent just before.
void Drain(int fd) {
  char chunk[4096];
  for (int i = 0; i < 64 && ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT) > 0; ++i) {
  }
}

std::string PlainReply(int status, const char* reason, const std::string& why) {
  const std::string body = FailureReply(why);
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

struct GuardedHttpServer::Connection {
  int fd = -1;
  std::string address;
  int port = 0;
  Clock::time_point deadline;
  std::string head;  // what was read: the head, and perhaps the start of the body
};

class GuardedHttpServer::InlineQueue : public httplib::TaskQueue {
 public:
  // The accepting thread hands each connection over without waiting for anything.
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

namespace {

// A connection whose head was read already: reads give those bytes first, then the socket's,
// every read and write within its time-out and all of them before the deadline.
class ReadAheadStream : public httplib::Stream {
 public:
  ReadAheadStream(int fd, std::string ahead, const HeadLimits& limits, Clock::time_point deadline)
      : fd_(fd), ahead_(std::move(ahead)), limits_(limits), deadline_(deadline) {}

  bool is_readable() const override {
    return offset_ < ahead_.size() || WaitFor(fd_, POLLIN, limits_.read_timeout, deadline_);
  }
  bool is_writable() const override {
    return WaitFor(fd_, POLLOUT, limits_.write_timeout, Clock::now() + limits_.write_timeout);
  }
  ssize_t read(char* ptr, size_t size) override {
    if (offset_ < ahead_.size()) {
      const size_t n = std::min(size, ahead_.size() - offset_);
      std::memcpy(ptr, ahead_.data() + offset_, n);
      offset_ += n;
      return static_cast<ssize_t>(n);
    }
    for (;;) {
      if (!is_readable()) return -1;
      const ssize_t n = ::recv(fd_, ptr, size, 0);
      if (n >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return n;
    }
  }
  ssize_t write(const char* ptr, size_t size) override {
    for (;;) {
      if (!is_writable()) return -1;
      const ssize_t n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
      if (n >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return n;
    }
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    EndOf(fd_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    EndOf(fd_, false, ip, port);
  }
  socket_t socket() const override { return fd_; }

 private:
  int fd_;
  std::string ahead_;
  size_t offset_ = 0;
  const HeadLimits& limits_;
  Clock::time_point deadline_;
};

}  // namespace

GuardedHttpServer::GuardedHttpServer(const HeadLimits& limits) : limits_(limits) {
  new_task_queue = [] { return new InlineQueue; };
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event wake{};
  wake.events = EPOLLIN;
  wake.data.fd = wake_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &wake);
  workers_ =
      std::make_unique<httplib::ThreadPool>(static_cast<size_t>(std::max(1, limits.workers)));
  head_thread_ = std::thread([this] { ReadHeads(); });
}

GuardedHttpServer::~GuardedHttpServer() {
  StopConnections();
  ::close(epoll_);
  ::close(wake_);
}

void GuardedHttpServer::StopConnections() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return;
    stopped_ = stopping_ = true;
  }
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t w = ::write(wake_, &one, sizeof one);
  head_thread_.join();
  workers_->shutdown();
}

int GuardedHttpServer::ConnectionsOf(const std::string& address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = per_address_.find(address);
  return it == per_address_.end() ? 0 : it->second;
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  auto connection = std::make_unique<Connection>();
  connection->fd = sock;
  connection->deadline = Clock::now() + limits_.deadline;
  EndOf(sock, true, connection->address, connection->port);
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopping_) {
    lock.unlock();
    ::close(sock);
    return false;
  }
  int& open = per_address_[connection->address];
  if (open >= limits_.per_address) {
    lock.unlock();
    const std::string reply =
        PlainReply(503, "Service Unavailable", "too many connections from " + connection->address);
    Drain(sock);
    [[maybe_unused]] ssize_t w =
        ::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return false;
  }
  ++open;
  ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
  arrived_.push_back(std::move(connection));
  lock.unlock();
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t w = ::write(wake_, &one, sizeof one);
  return true;
}

void GuardedHttpServer::Release(Connection& connection) {
  ::shutdown(connection.fd, SHUT_RDWR);
  ::close(connection.fd);
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = per_address_.find(connection.address);
  if (it != per_address_.end() && --it->second <= 0) per_address_.erase(it);
}

void GuardedHttpServer::Refuse(Connection& connection, int status, const std::string& why) {
  const std::string reply = PlainReply(
      status, status == 408 ? "Request Timeout" : "Request Header Fields Too Large", why);
  Drain(connection.fd);
  [[maybe_unused]] ssize_t w =
      ::send(connection.fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  Release(connection);
}

void GuardedHttpServer::ReadHeads() {
  std::unordered_map<int, std::unique_ptr<Connection>> reading;
  std::vector<epoll_event> events(64);
  char chunk[4096];
  for (;;) {
    // Until the next deadline, or a little while when there is none.
    int wait_ms = 1000;
    const auto now = Clock::now();
    for (const auto& [fd, c] : reading) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(c->deadline - now).count() + 1;
      wait_ms = static_cast<int>(std::clamp<long long>(left, 0, wait_ms));
    }
    const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), wait_ms);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
      for (auto& c : arrived_) {
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.fd = c->fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c->fd, &e);
        reading.emplace(c->fd, std::move(c));
      }
      arrived_.clear();
    }
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == wake_) {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t r = ::read(wake_, &count, sizeof count);
        continue;
      }
      auto it = reading.find(fd);
      if (it == reading.end()) continue;
      Connection& c = *it->second;
      bool gone = false;
      for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got > 0) {
          c.head.append(chunk, static_cast<size_t>(got));
          if (c.head.size() > limits_.max_head_bytes) break;
          continue;
        }
        gone = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        break;
      }
      const bool whole = c.head.find("\r\n\r\n") != std::string::npos;
      if (!whole && !gone && c.head.size() <= limits_.max_head_bytes) continue;
      ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
      std::unique_ptr<Connection> done = std::move(it->second);
      reading.erase(it);
      if (whole) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        auto* handed = done.release();
        workers_->enqueue([this, handed] { Serve(std::unique_ptr<Connection>(handed)); });
      } else if (gone) {
        Release(*done);
      } else {
        Refuse(*done, 431, "request head too large");
      }
    }
    const auto later = Clock::now();
    for (auto it = reading.begin(); it != reading.end();) {
      if (it->second->deadline > later) {
        ++it;
        continue;
      }
      ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->first, nullptr);
      Refuse(*it->second, 408, "the request head took too long");
      it = reading.erase(it);
    }
  }
  for (auto& [fd, c] : reading) Release(*c);
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& c : arrived_) {
    ::close(c->fd);
    if (--per_address_[c->address] <= 0) per_address_.erase(c->address);
  }
  arrived_.clear();
}

void GuardedHttpServer::Serve(std::unique_ptr<Connection> connection) {
  ReadAheadStream stream(connection->fd, std::move(connection->head), limits_,
                         Clock::now() + limits_.deadline);
  // One request per connection: an idle kept-alive connection would hold a worker, and the app
  // sends bursts of parallel requests. On loopback reconnecting is cheap.
  bool closed = false;
  process_request(stream, true, closed, nullptr);
  Release(*connection);
}

}  // namespace devserver

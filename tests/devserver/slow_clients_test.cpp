#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/devserver/test_support.hpp"

namespace devserver::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A raw client connection, to send a request as slowly as a test wants.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawClient() { Close(); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  bool Send(const std::string& text) {
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // Whatever arrives within `wait`, up to the connection's end.
  std::string Receive(std::chrono::milliseconds wait) {
    std::string got;
    const auto until = Clock::now() + wait;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return got;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return got;
      got.append(chunk, static_cast<size_t>(n));
    }
  }
  // Nothing was sent back and the server has not closed the connection.
  bool StillWaiting() {
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

constexpr const char* kRequestLine = "POST /api/auth/GETSTATES HTTP/1.1\r\n";

// Clients that each send one header line every 0.3 s, for as long as they are let.
class SlowClients {
 public:
  SlowClients(int port, int count) {
    for (int i = 0; i < count; ++i) {
      clients_.push_back(std::make_unique<RawClient>(port));
      clients_.back()->Send(kRequestLine);
    }
    sender_ = std::thread([this] {
      for (int line = 0; !stop_; ++line) {
        for (auto& c : clients_) c->Send("X-Slow-" + std::to_string(line) + ": 1\r\n");
        for (int i = 0; i < 30 && !stop_; ++i) std::this_thread::sleep_for(kTick);
      }
    });
  }
  ~SlowClients() {
    stop_ = true;
    sender_.join();
  }
  std::vector<std::unique_ptr<RawClient>>& clients() { return clients_; }

 private:
  static constexpr std::chrono::milliseconds kTick{10};
  std::vector<std::unique_ptr<RawClient>> clients_;
  std::atomic<bool> stop_{false};
  std::thread sender_;
};

Settings ShippedLimits() {
  Settings s = TestSettings();
  s.db_path = SeededDatabaseCopy();
  const Settings shipped;
  s.read_timeout_ms = shipped.read_timeout_ms;
  s.write_timeout_ms = shipped.write_timeout_ms;
  return s;
}

TEST(SlowClients, AGoodRequestIsAnsweredWhileFortySlowOnesHold) {
  Server server(ShippedLimits());
  ASSERT_TRUE(server.Start().ok());
  SlowClients slow(server.port(), 40);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // a few lines each
  const HttpReply good = PostAction(server, "GETSTATES", {});
  ASSERT_TRUE(good.delivered);
  EXPECT_EQ(StatusOf(Json(good.body)), 0);
  int waiting = 0;
  for (auto& c : slow.clients()) waiting += c->StillWaiting();
  EXPECT_EQ(waiting, 40);  // answered while they all still held their connections
}

TEST(SlowClients, AHeadStillComingAtTheDeadlineIsCutOffThoughEveryLineCameInTime) {
  Settings s = ShippedLimits();
  s.head_deadline_ms = 1000;
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  const auto start = Clock::now();
  SlowClients slow(server.port(), 1);
  const std::string reply = slow.clients()[0]->Receive(std::chrono::seconds(10));
  const auto took = Clock::now() - start;
  EXPECT_EQ(reply.rfind("HTTP/1.1 408", 0), 0u) << reply;
  EXPECT_NE(reply.find("\"STATUS\":1"), std::string::npos);
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(8));  // not renewed by each line
}

TEST(SlowClients, ABodyTricklingInIsCutOffAsLongAfterItsHead) {
  Settings s = ShippedLimits();
  s.head_deadline_ms = 1000;
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  RawClient client(server.port());
  ASSERT_TRUE(
      client.Send(std::string(kRequestLine) +
                  "Host: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\n"));
  const auto start = Clock::now();
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop && client.Send("x")) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  const std::string reply = client.Receive(std::chrono::seconds(10));
  const auto took = Clock::now() - start;
  stop = true;
  trickle.join();
  EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(8));
}

TEST(SlowClients, AHeadThatNeverEndsIsRefusedOnceTooLarge) {
  Server server(ShippedLimits());
  ASSERT_TRUE(server.Start().ok());
  RawClient client(server.port());
  std::string head = kRequestLine;
  while (head.size() < 40 * 1024) head += "X-Padding: " + std::string(100, 'p') + "\r\n";
  client.Send(head);
  const std::string reply = client.Receive(std::chrono::seconds(5));
  EXPECT_EQ(reply.rfind("HTTP/1.1 431", 0), 0u) << reply.substr(0, 200);
  EXPECT_NE(reply.find("\"STATUS\":1"), std::string::npos);
}

TEST(SlowClients, AClientAddressHasOnlyItsShareOfConnections) {
  Settings s = ShippedLimits();
  s.connections_per_address = 4;
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(held.back()->connected());
    held.back()->Send(kRequestLine);
  }
  RawClient over(server.port());
  const std::string refused = over.Receive(std::chrono::seconds(5));
  EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused;
  for (auto& c : held) EXPECT_TRUE(c->StillWaiting());

  held[0]->Close();  // its share comes back
  bool answered = false;
  for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
    answered = StatusOf(Json(PostAction(server, "GETSTATES", {}).body)) == 0;
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(answered);
}

// The head may come in any pieces, and the body's first bytes with it.
TEST(SlowClients, AHeadInPiecesAndABodySentWithItAreReadWhole) {
  Server server(ShippedLimits());
  ASSERT_TRUE(server.Start().ok());
  const std::string body =
      "--B\r\nContent-Disposition: form-data; name=\"ACTION\"\r\n\r\nGETSTATES\r\n"
      "--B\r\nContent-Disposition: form-data; name=\"LENGUAGE\"\r\n\r\nENGLISH\r\n--B--\r\n";
  const std::string head = std::string(kRequestLine) +
                           "Host: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                           "Content-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n";
  RawClient client(server.port());
  for (size_t at = 0; at < head.size(); at += 7) {
    client.Send(head.substr(at, 7));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  client.Send(body.substr(0, 20));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  client.Send(body.substr(20));
  const std::string reply = client.Receive(std::chrono::seconds(5));
  EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
  EXPECT_NE(reply.find("\"STATUS\":0"), std::string::npos) << reply;
}

}  // namespace
}  // namespace devserver::testing

#pragma once
// A backend on 127.0.0.1 that answers every action with the reply it is told to give and
// keeps each request's address and form fields in the order they were sent.

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http.hpp"
#include "tests/platform/loopback_server.hpp"

namespace backend_test {

// Tests fill this by position, as in {200, body, type, true}, so the order of the fields matters.
struct FakeReply {
  int status = 200;
  std::string body = R"({"STATUS": 0})";
  std::string content_type = "application/json";
  bool hold = false;  // wait for Release() before answering
};

struct ReceivedRequest {
  std::string path;
  std::vector<platform::FormField> form;
  int port = 0;  // the client's end of the connection it came on

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& f : form) out.push_back(f.name);
    return out;
  }
};

class FakeBackend {
 public:
  FakeBackend() {
    server_.server().Post(R"(/api/auth/.*)",
                          [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& content) {
                            ReceivedRequest got{req.path, {}, req.remote_port};
                            content(
                                [&](const httplib::MultipartFormData& part) {
                                  got.form.push_back({part.name, ""});
                                  return true;
                                },
                                [&](const char* data, std::size_t size) {
                                  if (!got.form.empty()) got.form.back().value.append(data, size);
                                  return true;
                                });
                            FakeReply reply;
                            {
                              std::unique_lock lock(mutex_);
                              received_.push_back(std::move(got));
                              reply = reply_;
                              // A held reply waits for the next Release(), which a later
                              // SetReply (resetting the flag) cannot take back.
                              if (reply.hold && !released_flag_) {
                                const std::uint64_t seen = releases_;
                                released_.wait(lock, [&] { return releases_ != seen; });
                              }
                            }
                            res.status = reply.status;
                            res.set_content(reply.body, reply.content_type.c_str());
                          });
    port_ = server_.Start();
  }
  ~FakeBackend() {
    Release();
    server_.Stop();
  }

  std::string base_url() const { return server_.Url("/api/auth/"); }
  void SetReply(FakeReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
    released_flag_ = false;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_flag_ = true;
      ++releases_;
    }
    // Several requests may be held at once, and one release answers them all.
    released_.notify_all();
  }
  std::vector<ReceivedRequest> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // The requests for one action.
  std::vector<ReceivedRequest> received(const std::string& action) const {
    std::vector<ReceivedRequest> out;
    for (auto& r : received())
      if (r.path == "/api/auth/" + action) out.push_back(r);
    return out;
  }

 private:
  // Declared first and so destroyed last, after the mutex its handlers use; this is why the
  // destructor stops it explicitly.
  platform_test::LoopbackServer<> server_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool released_flag_ = false;  // released since the last SetReply
  std::uint64_t releases_ = 0;
  FakeReply reply_;
  std::vector<ReceivedRequest> received_;
};

}  // namespace backend_test

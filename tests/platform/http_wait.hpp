#pragma once
// Drives an HTTP client until one exchange is done, as the frame loop would.

#include <chrono>

#include "platform/http.hpp"

namespace platform_test {

inline bool Finish(platform::Http& http, const platform::HttpHandle& exchange,
                   std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!exchange->done() && std::chrono::steady_clock::now() < deadline) {
    http.Poll();
    http.Wait(std::chrono::milliseconds(20));
  }
  return exchange->done();
}

}  // namespace platform_test

// The fake backend's held replies, on which the time-out tests rely: a held request that is
// never released keeps one of the server's few worker threads for good.

#include "tests/backend/fake_backend.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "tests/platform/http_wait.hpp"

namespace backend_test {
namespace {

using namespace std::chrono_literals;

TEST(FakeBackendTest, HeldRequestsAnswerAtAReleaseThatTheNextReplyFollowsAtOnce) {
  FakeBackend backend;
  backend.SetReply({200, R"({"STATUS": 0})", "application/json", true});
  platform::Http http;
  std::vector<platform::HttpHandle> held;
  for (int i = 0; i < 3; ++i) held.push_back(http.Post(backend.base_url() + "GETSTATES", {}, 5s));
  // A request is recorded under the lock it then waits on, so all three are waiting now.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (backend.received().size() < held.size() && std::chrono::steady_clock::now() < deadline) {
    http.Poll();
    http.Wait(5ms);
  }
  ASSERT_EQ(backend.received().size(), held.size());

  // As a test does when it turns to its next case.
  backend.Release();
  backend.SetReply({});
  for (const platform::HttpHandle& exchange : held) {
    ASSERT_TRUE(platform_test::Finish(http, exchange, 3s));
    EXPECT_EQ(exchange->outcome(), platform::HttpOutcome::Success);
  }

  // A held reply set after a release still waits for the next one.
  backend.SetReply({200, R"({"STATUS": 0})", "application/json", true});
  auto late = http.Post(backend.base_url() + "GETSTATES", {}, 5s);
  EXPECT_FALSE(platform_test::Finish(http, late, 300ms));
  backend.Release();
  ASSERT_TRUE(platform_test::Finish(http, late, 3s));
  EXPECT_EQ(late->outcome(), platform::HttpOutcome::Success);
}

}  // namespace
}  // namespace backend_test

#include "devserver/passwords.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/devserver/test_support.hpp"

namespace devserver::testing {
namespace {

TEST(PasswordHashing, SlotsFitTheMemoryBudgetUnlessToldHowMany) {
  struct Case {
    const char* name;
    PasswordHashing limits;
    int wanted, workers, slots;
  };
  const Case cases[] = {
      {"interactive", PasswordHashing::Interactive(), 0, 32, 3},
      {"cheap, bounded by the workers", PasswordHashing::FastForTests(), 0, 32, 32},
      {"larger than the budget", {1, size_t{1} << 30}, 0, 32, 1},
      {"told", PasswordHashing::Interactive(), 5, 32, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HashSlotsFor(c.limits, c.wanted, c.workers), c.slots);
  }
}

TEST(PasswordHashing, NoMoreRunAtOnceThanTheSlotsAndEveryCallerGetsItsTurn) {
  ASSERT_TRUE(InitialiseCrypto().ok());
  // Costly enough that the calls overlap.
  PasswordHasher hasher({1, size_t{4} << 20}, 2);
  std::atomic<int> verified{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < 12; ++i) {
    callers.emplace_back([&, i] {
      const std::string password = "clave-" + std::to_string(i);
      auto hash = hasher.Hash(password);
      if (hash.ok() && hasher.Verify(hash.value(), password) &&
          !hasher.Verify(hash.value(), password + "x"))
        ++verified;
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(verified.load(), 12);
  EXPECT_LE(hasher.peak(), 2);
  EXPECT_GE(hasher.peak(), 1);
}

// Sign-ins over the bound wait for a turn: none is refused.
TEST(PasswordHashing, ConcurrentSignInsAllSucceedWhileTheyWait) {
  Settings s = TestSettings();
  s.concurrent_hashes = 1;
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  const Fields account = {{"USERNAME", "turnos@example.com"},
                          {"PASSWORD", "ocho-letras"},
                          {"NAME", "Ana"},
                          {"LASTNAME", "Ruiz"},
                          {"PHONE", "9841234567"}};
  ASSERT_EQ(StatusOf(Json(PostAction(server, "REGISTER", account).body)), 0);
  std::atomic<int> signed_in{0};
  std::vector<std::thread> visitors;
  for (int i = 0; i < 24; ++i) {
    visitors.emplace_back([&] {
      const HttpReply reply = PostAction(
          server, "LOGIN", {{"USERNAME", "turnos@example.com"}, {"PASSWORD", "ocho-letras"}});
      if (StatusOf(Json(reply.body)) == 0) ++signed_in;
    });
  }
  for (std::thread& t : visitors) t.join();
  EXPECT_EQ(signed_in.load(), 24);
}

}  // namespace
}  // namespace devserver::testing

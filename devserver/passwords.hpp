#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "devserver/result.hpp"
#include "devserver/settings.hpp"

namespace devserver {

// Must succeed once before any other function here is used.
Status InitialiseCrypto();

// A crypto_pwhash_str hash (Argon2id); the password itself is never stored.
Result<std::string> HashPassword(std::string_view password, const PasswordHashing& limits);
bool VerifyPassword(const std::string& hash, std::string_view password);

// The memory the hashes running at once may take together, when not told how many may run.
inline constexpr size_t kHashMemoryBudget = 192u << 20;

// How many hashes may run at once: `wanted` if set, else as many as fit in the budget.
int HashSlotsFor(const PasswordHashing& limits, int wanted, int workers);

// Hashes and verifies with a bound on how many run at once. Each takes its memory limit (64 MiB
// with the interactive limits) while it runs, so 40 sign-ins at once on 32 workers would take
// 2 GB; over the bound, callers wait their turn.
class PasswordHasher {
 public:
  PasswordHasher(PasswordHashing limits, int slots);
  Result<std::string> Hash(std::string_view password);
  bool Verify(const std::string& hash, std::string_view password);
  int slots() const { return slots_; }
  int peak() const;  // the most that ran at once so far

 private:
  class Turn;
  PasswordHashing limits_;
  int slots_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  int running_ = 0;
  int peak_ = 0;
};

// A fresh secret for a confirmation link, and the digest under which it is stored.
std::string RandomToken();
std::string TokenDigest(std::string_view token);

// Whether two secrets are equal, in a time that tells nothing of where they differ or of the
// stored one's length.
bool SameSecret(std::string_view given, std::string_view kept);

// A user number that cannot be guessed from another one: the protocol sends it as the only
// proof of who is asking.
int32_t RandomUserId();

}  // namespace devserver

/*
 * Wraps libsodium for password hashes, secret tokens and user numbers. PasswordHasher runs
 * HashPassword and VerifyPassword under a Turn, which waits for one of a fixed number of slots and
 * gives it back on leaving; calling those two functions directly skips the bound. The mutex guards
 * only the counts and is not held while a hash is computed.
 */
#include "devserver/passwords.hpp"

#include <sodium.h>

#include <algorithm>

namespace devserver {

PasswordHashing PasswordHashing::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashing PasswordHashing::FastForTests() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

Status InitialiseCrypto() {
  // sodium_init returns 1 when it has already run, so a repeated call counts as success.
  return sodium_init() < 0 ? Status::Fail("libsodium could not be initialised") : Status::Ok();
}

Result<std::string> HashPassword(std::string_view password, const PasswordHashing& limits) {
  char hash[crypto_pwhash_STRBYTES];
  // The resulting text carries its own salt and limits, so one password gives a different hash
  // each time and VerifyPassword needs no limits passed in.
  if (crypto_pwhash_str(hash, password.data(), password.size(), limits.ops_limit,
                        limits.mem_limit) != 0) {
    return Result<std::string>::Fail("password hashing ran out of memory");
  }
  return std::string(hash);
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

int HashSlotsFor(const PasswordHashing& limits, int wanted, int workers) {
  if (wanted > 0) return wanted;
  const size_t fit = kHashMemoryBudget / std::max<size_t>(limits.mem_limit, 1);
  // 192 MiB over 64 MiB gives 3, or 2 with only 2 workers. The inner max keeps clamp's upper end
  // from falling below its lower one.
  return static_cast<int>(std::clamp<size_t>(fit, 1, static_cast<size_t>(std::max(workers, 1))));
}

class PasswordHasher::Turn {
 public:
  explicit Turn(PasswordHasher& owner) : owner_(owner) {
    std::unique_lock<std::mutex> lock(owner_.mutex_);
    owner_.freed_.wait(lock, [&] { return owner_.running_ < owner_.slots_; });
    owner_.peak_ = std::max(owner_.peak_, ++owner_.running_);
  }
  ~Turn() {
    {
      std::lock_guard<std::mutex> lock(owner_.mutex_);
      --owner_.running_;
    }
    // One slot came free, so waking one waiter is enough; the lock is already released, so that
    // thread can take it at once.
    owner_.freed_.notify_one();
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

 private:
  PasswordHasher& owner_;
};

// With 0 slots every caller would wait forever, hence at least one.
PasswordHasher::PasswordHasher(PasswordHashing limits, int slots)
    : limits_(limits), slots_(std::max(slots, 1)) {}

Result<std::string> PasswordHasher::Hash(std::string_view password) {
  Turn turn(*this);
  return HashPassword(password, limits_);
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) {
  Turn turn(*this);
  return VerifyPassword(hash, password);
}

int PasswordHasher::peak() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return peak_;
}

std::string RandomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

std::string TokenDigest(std::string_view token) {
  unsigned char digest[crypto_generichash_BYTES];
  // Without key or salt, a token gives the same digest each time and can be found by it.
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

bool SameSecret(std::string_view given, std::string_view kept) {
  // Digests first: they have one length whatever the secrets', so the comparison runs alike.
  unsigned char a[crypto_generichash_BYTES], b[crypto_generichash_BYTES];
  crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(given.data()),
                     given.size(), nullptr, 0);
  crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(kept.data()), kept.size(),
                     nullptr, 0);
  return sodium_memcmp(a, b, sizeof a) == 0;
}

int32_t RandomUserId() {
  return static_cast<int32_t>(randombytes_uniform(0x7FFFFFFEu)) + 1;  // 1 .. 2^31 - 1
}

}  // namespace devserver

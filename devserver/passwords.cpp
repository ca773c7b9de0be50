/*
 * Wraps libsodium's password hashing, digests and random numbers, turning its C buffers into
 * strings. HashPassword makes the text that VerifyPassword later checks; RandomToken makes a
 * secret that TokenDigest maps to a value fit for lookup.
 */
#include "devserver/passwords.hpp"

#include <sodium.h>

namespace devserver {

PasswordHashing PasswordHashing::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashing PasswordHashing::FastForTests() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

Status InitialiseCrypto() {
  // A repeated call returns 1, which also counts as success.
  return sodium_init() < 0 ? Status::Fail("libsodium could not be initialised") : Status::Ok();
}

Result<std::string> HashPassword(std::string_view password, const PasswordHashing& limits) {
  char hash[crypto_pwhash_STRBYTES];
  // The resulting text carries its random salt and its limits, so VerifyPassword needs neither,
  // and hashes made under other limits still verify.
  if (crypto_pwhash_str(hash, password.data(), password.size(), limits.ops_limit,
                        limits.mem_limit) != 0) {
    return Result<std::string>::Fail("password hashing ran out of memory");
  }
  return std::string(hash);
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string RandomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  // 32 bytes become 64 hex digits and a closing zero.
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

std::string TokenDigest(std::string_view token) {
  unsigned char digest[crypto_generichash_BYTES];
  // No key and no salt: the same token must give the same digest each time to be found again.
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

int32_t RandomUserId() {
  // Adding 1 keeps zero out, and the bound keeps the sum a positive int32_t.
  return static_cast<int32_t>(randombytes_uniform(0x7FFFFFFEu)) + 1;  // 1 .. 2^31 - 1
}

}  // namespace devserver

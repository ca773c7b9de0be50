#pragma once

#include <cstdint>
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

// A fresh secret for a confirmation link, and the digest under which it is stored.
std::string RandomToken();
std::string TokenDigest(std::string_view token);

// A user number that cannot be guessed from another one: the protocol sends it as the only
// proof of who is asking.
int32_t RandomUserId();

}  // namespace devserver

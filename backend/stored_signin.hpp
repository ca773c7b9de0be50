#pragma once
// The stored sign-in that lets the next start sign in again without asking. It lives in the
// platform's protected storage only: never in the plain preferences, never in the log.

#include <optional>
#include <string>
#include <string_view>

#include "platform/protected_storage.hpp"
#include "platform/result.hpp"

namespace core {
struct Platform;
}

namespace backend {

// How the visitor signed in. Only mail and Facebook sign-ins are remembered across starts; an
// anonymous one lasts for the session.
enum class SignInKind { NONE, MAIL, FACEBOOK, ANONYMOUS };

// "mail", "facebook", "anonymous"; empty for NONE.
std::string_view SignInKindName(SignInKind kind);
// The kind a stored name stands for; NONE for anything unknown.
SignInKind SignInKindOf(std::string_view name);

namespace signin_key {
inline constexpr std::string_view kUsername = "Username";
inline constexpr std::string_view kPassword = "Password";
inline constexpr std::string_view kKind = "SignInKind";
inline constexpr std::string_view kUserId = "UserId";
}  // namespace signin_key

struct StoredSignIn {
  SignInKind kind = SignInKind::NONE;
  std::string username;  // the mail address, or the Facebook user identifier
  std::string password;  // mail sign-ins only
  // The user id the backend gave, in decimal, so that a start without network stays signed in.
  std::string user_id = {};
};

// Missing entries read as empty texts and NONE.
StoredSignIn ReadStoredSignIn(const platform::ProtectedStorage& storage);
platform::Status WriteStoredSignIn(platform::ProtectedStorage& storage, const StoredSignIn& signin);
// Logout: "Username" and "Password" become empty texts and the kind NONE.
platform::Status ClearStoredSignIn(platform::ProtectedStorage& storage);

// Writes the sign-in to the platform's protected storage; a failure is logged, without the
// sign-in itself.
void RememberSignIn(core::Platform* platform, const StoredSignIn& signin);

// What the login screen does with a stored sign-in at its first frame.
enum class SignInAgain {
  Nothing,   // nothing usable is stored
  Login,     // a mail sign-in: LOGIN with the stored name and password
  Facebook,  // a Facebook sign-in: through the Facebook SDK and LOGINFB
};
SignInAgain HowToSignInAgain(const StoredSignIn& signin);

}  // namespace backend

#include "backend/stored_signin.hpp"

#include <array>
#include <utility>

#include "backend/facebook_manager.hpp"
#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "platform/facebook_sdk.hpp"
#include "platform/log.hpp"

namespace backend {

namespace {

// Read in both directions, for writing and for reading back. These names are what the storage
// holds, so changing one makes sign-ins stored under the old name read as NONE. NONE has no row:
// it is written as an empty name.
constexpr std::array<std::pair<SignInKind, std::string_view>, 3> kKindNames = {{
    {SignInKind::MAIL, "mail"},
    {SignInKind::FACEBOOK, "facebook"},
    {SignInKind::ANONYMOUS, "anonymous"},
}};

}  // namespace

std::string_view SignInKindName(SignInKind kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  return {};
}

SignInKind SignInKindOf(std::string_view name) {
  for (const auto& [k, n] : kKindNames) {
    // The match is exact, so a missing, misspelt or differently cased name ends as NONE, and
    // nothing is signed in from it.
    if (n == name) return k;
  }
  return SignInKind::NONE;
}

// A key that is absent reads as empty text, so a storage never written to gives kind NONE with no
// username, which HowToSignInAgain answers with Nothing.
StoredSignIn ReadStoredSignIn(const platform::ProtectedStorage& storage) {
  StoredSignIn signin;
  signin.kind = SignInKindOf(storage.Get(signin_key::kKind).value_or(""));
  signin.username = storage.Get(signin_key::kUsername).value_or("");
  signin.password = storage.Get(signin_key::kPassword).value_or("");
  signin.user_id = storage.Get(signin_key::kUserId).value_or("");
  return signin;
}

platform::Status WriteStoredSignIn(platform::ProtectedStorage& storage,
                                   const StoredSignIn& signin) {
  // One rewrite, so a crash leaves the old sign-in or the new one, never a mix or none.
  return storage.SetAll({{signin_key::kKind, SignInKindName(signin.kind)},
                         {signin_key::kUsername, signin.username},
                         {signin_key::kPassword, signin.password},
                         {signin_key::kUserId, signin.user_id}});
}

// Clearing is a write of the default record over the same four keys, so it shares the single
// rewrite: a crash cannot leave a username without its kind.
platform::Status ClearStoredSignIn(platform::ProtectedStorage& storage) {
  return WriteStoredSignIn(storage, StoredSignIn{});
}

// Both repeatable kinds need a username, and mail needs a password too: a mail record with a name
// but no password gives Nothing. An anonymous sign-in is not repeated.
SignInAgain HowToSignInAgain(const StoredSignIn& signin) {
  if (signin.username.empty()) return SignInAgain::Nothing;
  switch (signin.kind) {
    case SignInKind::MAIL:
      return signin.password.empty() ? SignInAgain::Nothing : SignInAgain::Login;
    case SignInKind::FACEBOOK:
      return SignInAgain::Facebook;
    case SignInKind::NONE:
    case SignInKind::ANONYMOUS:
      break;
  }
  return SignInAgain::Nothing;
}

// A failure here is only logged; the sign-in that just succeeded stays valid for this run, and
// just the next start is affected.
void RememberSignIn(core::Platform* platform, const StoredSignIn& signin) {
  if (!platform) return;
  if (!platform->protected_storage) {
    platform->log.WriteError("The sign-in is not remembered: no protected storage");
    return;
  }
  if (platform::Status s = WriteStoredSignIn(*platform->protected_storage, signin); !s)
    platform->log.WriteError("The sign-in is not remembered: " + s.error().message);
}

bool RequestSystem::SignInAgain() {
  if (!platform || !platform->protected_storage) return false;
  const StoredSignIn stored = ReadStoredSignIn(*platform->protected_storage);
  switch (HowToSignInAgain(stored)) {
    case SignInAgain::Login:
      SendLogin(stored.username, stored.password, true);
      return true;
    case SignInAgain::Facebook:
      // The SDK's session vouches for the visitor. Without one the visitor signs in by the
      // Facebook button: its prompt opens only for a tap.
      if (!platform->facebook.IsLoggedIn()) return false;
      LoginFacebook(platform->facebook.CurrentAccessToken().user_id);
      return true;
    case SignInAgain::Nothing:
      break;
  }
  return false;
}

void RequestSystem::ForgetRefusedSignIn() {
  // Tried again at every start, it would be refused at every start.
  if (platform && platform->protected_storage) {
    if (platform::Status s = ClearStoredSignIn(*platform->protected_storage); !s)
      platform->log.WriteError("The stored sign-in could not be cleared: " + s.error().message);
  }
  NewLogin("-1", "-1", "-1");
}

void RequestSystem::SignOut() {
  if (platform) {
    if (platform->protected_storage) {
      // A storage failure does not stop the sign-out: the Facebook session and the state in memory
      // are still reset below.
      if (platform::Status s = ClearStoredSignIn(*platform->protected_storage); !s)
        platform->log.WriteError("The stored sign-in could not be cleared: " + s.error().message);
    }
    if (platform->facebook.IsLoggedIn()) platform->facebook.LogOut();
  }
  // From here on nothing needs the platform, so the memory is reset even when none was handed
  // over.
  signInKind = SignInKind::NONE;
  const auto& holder = core::SingletonManager::singleton;
  if (core::DataManager* dm = holder ? holder->DM.get() : nullptr) {
    // In place, so that nothing holding the record keeps the old identity.
    *dm->user = core::User{};
    dm->LugaresFavoritos.clear();
  }
}

}  // namespace backend

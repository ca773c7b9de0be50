/*
 * Signs the visitor in through the Facebook SDK and passes the account id to the backend. Control
 * runs through callbacks: OnCreate starts the SDK, OnInitialized tries an automatic sign-in,
 * OnLoggedIn takes the token, tells the backend and records the permissions, and FetchProfile asks
 * for the fields those permissions allow, which OnProfile stores. The callbacks hold an engine
 * reference to the component and do nothing once it is gone. The platform is looked up anew at
 * each step and may be null.
 */
#include "backend/facebook_manager.hpp"

#include <string_view>

#include "backend/request_system.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "engine/world.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/alert_dialog.hpp"
#include "platform/facebook_sdk.hpp"
#include "platform/log.hpp"

namespace backend {

// Overwritten by each OnCreate, so it refers to the manager created last.
engine::Ref<FacebookManager> FacebookManager::instance;

namespace {

RequestSystem* Client() {
  const auto& holder = core::SingletonManager::singleton;
  return holder ? holder->RS.get() : nullptr;
}

localization::LENGUAJE CurrentLenguaje() {
  const auto& holder = core::SingletonManager::singleton;
  return holder && holder->LM ? holder->LM->currentLenguage : localization::LENGUAJE::NONE;
}

constexpr std::string_view kFacebookUnavailableLine =
    "Facebook sign-in is not available in this build";

}  // namespace

// Anything but SPANISH gets the English text, including the NONE that CurrentLenguaje gives when
// there is no language manager.
platform::Alert FacebookUnavailableAlert(localization::LENGUAJE lenguaje) {
  if (lenguaje == localization::LENGUAJE::SPANISH)
    return {"Facebook", "El inicio de sesión con Facebook no está disponible en esta versión."};
  return {"Facebook", "Facebook sign-in is not available in this build."};
}

// A platform set on the component wins over the backend client's. Null when there is neither,
// which callers must expect.
core::Platform* FacebookManager::PlatformInUse() const {
  if (platform) return platform;
  RequestSystem* rs = Client();
  return rs ? rs->platform : nullptr;
}

void FacebookManager::Info(std::string_view text) const {
  if (core::Platform* p = PlatformInUse()) p->log.Write("<facebook> " + std::string(text));
}

void FacebookManager::Failure(std::string_view text) const {
  if (core::Platform* p = PlatformInUse()) p->log.WriteError("<facebook> " + std::string(text));
}

void FacebookManager::OnCreate() {
  instance = this;
  core::Platform* p = PlatformInUse();
  if (!p) {
    // Goes to the world's log because Info and Failure write through the platform and would drop
    // the line here.
    world().Log("FacebookManager: no backend client to sign in with");
    return;
  }
  // Must be set before Init, since its callback leads to LogIn(false), which goes ahead only if
  // this is true.
  AutoLoginEnabled = p->settings.facebook_auto_login;
  if (!p->facebook.Available()) {
    Info(kFacebookUnavailableLine);
    return;
  }
  // A session that already exists only sets the flag: Init is not called from here, so the
  // automatic sign-in does not follow.
  if (p->facebook.IsLoggedIn()) {
    AmILoggedIn = true;
    return;
  }
  // The SDK honours only its first initialisation; the client may have asked already.
  p->facebook.Init([self = engine::Ref<FacebookManager>(this)] {
    if (self) self->OnInitialized();
  });
}

void FacebookManager::OnInitialized() {
  core::Platform* p = PlatformInUse();
  // The callback carries no result of its own, so the SDK is asked whether the initialisation
  // worked.
  if (p && p->facebook.IsInitialized()) {
    IsSDKReady = true;
    Info("Ready!");
    LogIn(false);
  } else {
    IsSDKReady = false;
    Failure("Failed To Initialize");
  }
}

// IsClicked tells a tap from the automatic attempt. A tap always goes on to the SDK when it is
// available, and gets an alert when it is not; the automatic attempt needs AutoLoginEnabled and
// fails with a log line only.
void FacebookManager::LogIn(bool IsClicked) {
  core::Platform* p = PlatformInUse();
  if (p && !p->facebook.Available()) {
    // Nothing to sign in with: a tap is told so, and nothing reaches the backend.
    Info(kFacebookUnavailableLine);
    if (IsClicked) {
      const platform::Alert alert = FacebookUnavailableAlert(CurrentLenguaje());
      p->alerts.Show(alert.title, alert.text);
    }
    return;
  }
  Info("Logging....");
  std::vector<std::string> permissions;
  if (fbCanAccessProfile) permissions.push_back("public_profile");
  if (fbCanAccessEmail) permissions.push_back("email");
  if (fbCanAccessFriends) permissions.push_back("user_friends");
  // A null platform passes the availability test above, so it has to be caught here before the
  // call.
  if (!p || !(IsClicked || AutoLoginEnabled)) return;
  p->facebook.LogInWithReadPermissions(
      std::move(permissions),
      [self = engine::Ref<FacebookManager>(this)](const platform::FacebookLoginResult& result) {
        if (self) self->OnLoggedIn(result);
      });
}

const platform::FacebookDevicePrompt* FacebookManager::DevicePrompt() const {
  core::Platform* p = PlatformInUse();
  return p ? p->facebook.DevicePrompt() : nullptr;
}

void FacebookManager::LeaveSignIn() {
  if (core::Platform* p = PlatformInUse()) p->facebook.CancelLogIn();
}

void FacebookManager::OnLoggedIn(const platform::FacebookLoginResult& result) {
  core::Platform* p = PlatformInUse();
  if (!p) return;
  // An error is checked first and leaves AmILoggedIn as it was. No error but no session either is
  // taken as the visitor having cancelled.
  if (!result.error.empty()) {
    Failure("Failed To LOG IN");
    Failure(result.error);
    return;
  }
  AmILoggedIn = p->facebook.IsLoggedIn();
  if (!AmILoggedIn) {
    Failure("User Cancelled");
    return;
  }
  Info("Logged In");
  const platform::FacebookAccessToken& token = p->facebook.CurrentAccessToken();
  myFbId = token.user_id;
  if (RequestSystem* rs = Client()) rs->LoginFacebook(myFbId);
  // Has to come before FetchProfile, which reads the PERM flags set here to choose its fields.
  RecordPermissions(token.permissions);
  FetchProfile();
}

// Sizes EXTRA_PERMS first so that the writes by index stay in range, with PERM_NO as the running
// index. For "public_profile" and "email", PERM_LENGTH is 2, both names are stored and PERM_NO
// ends at 2.
void FacebookManager::RecordPermissions(const std::vector<std::string>& granted) {
  PERM_LENGTH = static_cast<int>(granted.size());
  PERM_NO = 0;
  EXTRA_PERMS.assign(granted.size(), "");
  for (const std::string& permission : granted) {
    if (permission == "public_profile") PERM_PUBLICPROFILE = true;
    if (permission == "email") PERM_EMAIL = true;
    if (permission == "user_friends") PERM_USERFRIENDS = true;
    EXTRA_PERMS[static_cast<std::size_t>(PERM_NO)] = permission;
    ++PERM_NO;
  }
}

void FacebookManager::FetchProfile() {
  std::vector<std::string> fields;
  if (_ReqEmail) {
    if (PERM_EMAIL) {
      fields.push_back("email");
    } else {
      Info("EMAIL : Permission Required");
    }
  }
  if (_ReqName) {
    if (PERM_PUBLICPROFILE) {
      fields.insert(fields.end(), {"name", "first_name", "last_name"});
    } else {
      Info("PUBLIC PROFILE : Permission Required");
    }
  }
  std::string joined;
  // The comma goes before every field but the first. With both kinds requested and permitted, the
  // result is "email,name,first_name,last_name".
  for (const std::string& field : fields) joined += (joined.empty() ? "" : ",") + field;
  Info(joined);
  core::Platform* p = PlatformInUse();
  if (!p) return;
  p->facebook.Api("/me?fields=" + joined, [self = engine::Ref<FacebookManager>(this)](
                                              const platform::FacebookGraphResult& result) {
    if (self) self->OnProfile(result);
  });
}

void FacebookManager::OnProfile(const platform::FacebookGraphResult& result) {
  // On an error the profile fields keep their earlier values.
  if (!result.error.empty()) {
    Failure(result.error);
    return;
  }
  // A field the reply lacks gives an empty string, which replaces the earlier value; without the
  // email permission, for example, myEmail becomes empty.
  auto field = [&result](const char* name) {
    auto it = result.fields.find(name);
    return it == result.fields.end() ? std::string() : it->second;
  };
  myName = field("name");
  myFirstName = field("first_name");
  myLastName = field("last_name");
  myEmail = field("email");
}

}  // namespace backend

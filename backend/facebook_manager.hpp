#pragma once
// The Facebook sign-in: obtains the visitor's Facebook user identifier through the Facebook SDK
// and hands it to RequestSystem::LoginFacebook. At most one is placed in the layouts; it
// reaches the SDK and the client through the shared-services holder.

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "localization/lenguaje.hpp"
#include "platform/alert_dialog.hpp"

namespace core {
struct Platform;
}
namespace platform {
struct FacebookLoginResult;
struct FacebookGraphResult;
struct FacebookDevicePrompt;
}  // namespace platform

namespace backend {

// Shown when the Facebook button is tapped in a build without a Facebook provider.
platform::Alert FacebookUnavailableAlert(localization::LENGUAJE lenguaje);

class FacebookManager : public engine::Component {
 public:
  bool IsSDKReady = false;
  bool AutoLoginEnabled = false;  // from the settings, at creation
  bool fbCanAccessEmail = true;
  bool fbCanAccessProfile = true;
  bool fbCanAccessFriends = true;
  bool AmILoggedIn = false;
  int PERM_LENGTH = 0;
  int PERM_NO = 0;
  bool PERM_EMAIL = false;
  bool PERM_PUBLICPROFILE = false;
  bool PERM_USERFRIENDS = false;
  std::vector<std::string> EXTRA_PERMS = {""};
  bool _ReqEmail = true;
  bool _ReqName = true;
  std::string myFbId;
  std::string myName;
  std::string myFirstName;
  std::string myLastName;
  std::string myEmail;
  static engine::Ref<FacebookManager> instance;

  // Set when the app is put together, if the component sits with the shared services; else
  // the backend client's is used.
  core::Platform* platform = nullptr;

  static FacebookManager* Instance() { return instance.get(); }

  // Starts the Facebook sign-in; `IsClicked` marks a button press. Without a press it signs in
  // only when AutoLoginEnabled is set. Without a Facebook provider a press only tells the
  // visitor that the sign-in is not available.
  void LogIn(bool IsClicked);
  // While the sign-in waits for the visitor to enter a code at the provider: what to show them.
  const platform::FacebookDevicePrompt* DevicePrompt() const;
  // The visitor left, or gave up, while the sign-in waited for them.
  void LeaveSignIn();

  PASEO_COMPONENT(FacebookManager, PASEO_FIELD(fbCanAccessEmail), PASEO_FIELD(fbCanAccessProfile),
                  PASEO_FIELD(fbCanAccessFriends), PASEO_FIELD(_ReqEmail), PASEO_FIELD(_ReqName))

 protected:
  void OnCreate() override;

 private:
  void OnInitialized();
  void OnLoggedIn(const platform::FacebookLoginResult& result);
  void RecordPermissions(const std::vector<std::string>& granted);
  void FetchProfile();
  void OnProfile(const platform::FacebookGraphResult& result);
  core::Platform* PlatformInUse() const;
  void Info(std::string_view text) const;
  void Failure(std::string_view text) const;
};

}  // namespace backend

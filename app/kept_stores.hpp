#pragma once
// What the app keeps in its data directory across starts: the preferences (with the picture
// cache's index), the protected storage of the sign-in and the device identifier. A damaged
// store is set aside and started afresh; a data directory that cannot be written leaves every
// store in memory, so the app still runs until it is closed, saving nothing.

#include <optional>
#include <string>

#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/preferences.hpp"
#include "platform/protected_storage.hpp"

namespace app {

struct KeptStores {
  std::optional<platform::Preferences> preferences;
  std::optional<platform::ProtectedStorage> protected_storage;
  std::string device_id;
  // Why nothing can be saved (the failure, naming the path and the reason); empty when it can.
  std::string unwritable;
  // The stored sign-in could not be read and was set aside: the visitor signs in again.
  bool signin_unreadable = false;
};

// Empty on success, else why the app cannot start.
std::string OpenKeptStores(const platform::Files& files, platform::Log& log, KeptStores& stores);
// Gives up the data directory for the run (`why` names the path or the reason): one log line,
// and every store in memory from now on; the device identifier read stays. Empty on success.
std::string KeepNothing(const platform::Files& files, platform::Log& log, std::string why,
                        KeptStores& stores);

}  // namespace app

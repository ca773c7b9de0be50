/*
 * Drops what another app version left behind once the backend has answered: the reply handler runs
 * the check, which compares, clears and records, and then removes the picture files if the
 * preferences were cleared.
 */
#include "backend/version_test.hpp"

#include <string>

#include "backend/request_system.hpp"
#include "core/platform.hpp"
#include "platform/log.hpp"

namespace backend {

platform::Status CheckStoredVersion(platform::Preferences& preferences,
                                    std::string_view app_version,
                                    platform::ProtectedStorage* signin, bool* cleared) {
  if (cleared) *cleared = false;
  auto stored = preferences.Get(kVersionKey);
  if (!stored.ok()) return stored.error();
  if (stored->has_value() && **stored == app_version) return {};
  if (platform::Status s = preferences.DeleteAll(); !s.ok()) return s;
  // Set before the sign-in is deleted, so the caller learns that the preferences are gone even
  // when a later step fails.
  if (cleared) *cleared = true;
  if (signin) {
    if (platform::Status s = signin->DeleteAll(); !s.ok()) return s;
  }
  // Recorded last: DeleteAll took the old entry too, so if deleting the sign-in fails, the next
  // check finds no version and clears again.
  return preferences.Set(kVersionKey, app_version);
}

void RequestSystem::VersionTest() {
  Request request;
  request.operation = Operation::VersionTest;
  // Nothing of the reply is read: any JSON reply means the backend answered.
  request.reading = [this](const platform::JsonValue&) {
    if (!platform) return;
    bool cleared = false;
    platform::Status s = CheckStoredVersion(platform->preferences, platform->settings.app_version,
                                            platform->protected_storage, &cleared);
    if (!s.ok()) platform->log.WriteError("VERSION: " + s.error().message);
    // The picture files' entries went with the preferences: so do the files.
    if (cleared && picture_files) picture_files->Clear();
  };
  Send(std::move(request));
}

}  // namespace backend

#include "backend/version_test.hpp"

#include <string>

#include "backend/request_system.hpp"
#include "core/platform.hpp"
#include "platform/log.hpp"

namespace backend {

platform::Status CheckStoredVersion(platform::Preferences& preferences,
                                    std::string_view app_version,
                                    platform::ProtectedStorage* signin) {
  auto stored = preferences.Get(kVersionKey);
  if (!stored.ok()) return stored.error();
  if (stored->has_value() && **stored == app_version) return {};
  if (platform::Status s = preferences.DeleteAll(); !s.ok()) return s;
  if (signin) {
    if (platform::Status s = signin->DeleteAll(); !s.ok()) return s;
  }
  return preferences.Set(kVersionKey, app_version);
}

void RequestSystem::VersionTest() {
  Request request;
  request.operation = Operation::VersionTest;
  // Nothing of the reply is read: any JSON reply means the backend answered.
  request.reading = [this](const platform::JsonValue&) {
    if (!platform) return;
    platform::Status s = CheckStoredVersion(platform->preferences, platform->settings.app_version,
                                            platform->protected_storage);
    if (!s.ok()) platform->log.WriteError("VERSION: " + s.error().message);
  };
  Send(std::move(request));
}

}  // namespace backend

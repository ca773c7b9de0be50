#pragma once

#include <string_view>

#include "platform/preferences.hpp"
#include "platform/protected_storage.hpp"
#include "platform/result.hpp"

namespace backend {

inline constexpr std::string_view kVersionKey = "VERSION";

// Clears every preference unless "VERSION" holds `app_version`, and then records it. A changed
// version is recorded at once, so only the first start after an update clears the store. The
// stored sign-in, kept apart in `signin`, is cleared with the preferences. `cleared`, when
// given, tells whether the store was cleared.
platform::Status CheckStoredVersion(platform::Preferences& preferences,
                                    std::string_view app_version,
                                    platform::ProtectedStorage* signin = nullptr,
                                    bool* cleared = nullptr);

}  // namespace backend

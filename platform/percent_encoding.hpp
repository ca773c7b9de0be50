#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` as a URL component: every byte but letters, digits and "-._~" as %XX.
std::string PercentEncode(std::string_view text);

}  // namespace platform

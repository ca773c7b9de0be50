// The settings reader: a file of "key = value" lines, then command-line overrides. The input is
// the file; its lines are also tried as overrides and, split at NUL bytes, as a command line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/check.hpp"
#include "platform/settings.hpp"

namespace {

constexpr std::array<platform::KnownSetting, 4> kKnown = {{
    {"backend_base_url", "https://paseo.example/api/"},
    {"use_dev_backend", "False"},
    {"geocoding_api_key", "key"},
    {"dev_base_url", "http://127.0.0.1:8080/"},
}};

bool AllKnown(const platform::SettingValues& values) {
  for (const auto& [key, value] : values) {
    bool found = false;
    for (const auto& known : kKnown) found = found || known.key == key;
    if (!found) return false;
  }
  return values.size() == kKnown.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  platform::SettingValues values = platform::DefaultSettings(kKnown);
  platform::Status parsed = platform::ParseSettings(text, "fuzz.conf", kKnown, values);
  FUZZ_CHECK(AllKnown(values));
  if (!parsed.ok()) FUZZ_CHECK(parsed.error().message.starts_with("fuzz.conf:"));
  if (parsed.ok()) {
    // Values come trimmed, and a line break never ends up inside one.
    for (const auto& [key, value] : values) {
      FUZZ_CHECK(value.find('\n') == std::string::npos);
      if (value.empty()) continue;
      for (char end : {value.front(), value.back()}) {
        FUZZ_CHECK(end != ' ' && end != '\t' && end != '\r');
      }
    }
  }

  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    platform::Status applied =
        platform::ApplySettingOverride(text.substr(start, end - start), kKnown, values);
    FUZZ_CHECK(applied.ok() || !applied.error().message.empty());
    FUZZ_CHECK(AllKnown(values));
    start = end + 1;
  }

  std::vector<std::string_view> args;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\0', start);
    if (end == std::string_view::npos) end = text.size();
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  auto split = platform::SplitSettingsArguments(args);
  if (split.ok()) {
    FUZZ_CHECK(split->others.size() + split->overrides.size() <= args.size());
    // No file is read: only the overrides are applied over the defaults.
    split->config_file.reset();
    auto loaded = platform::LoadSettings(*split, kKnown);
    if (loaded.ok()) FUZZ_CHECK(AllKnown(*loaded));
  }
  return 0;
}

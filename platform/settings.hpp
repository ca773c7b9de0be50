#pragma once
// The settings reader. One file of "key = value" lines read at start (--config FILE), over the
// defaults of a table of known keys that the caller supplies, then single settings overridden
// from the command line (--set key=value). Reading is strict: a malformed line, an unknown or a
// repeated key, or a value the caller's check refuses is an error that names the file and the
// line. Only the user's own settings file is read leniently: such a line is left out and told,
// so one bad line there cannot stop every start. Values are text; what an error quotes of a
// file has its unprintable bytes escaped.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

struct KnownSetting {
  std::string_view key;
  std::string_view default_value;
};

using SettingValues = std::map<std::string, std::string, std::less<>>;

// Any table whose entries have `key` and `default_value` members.
template <class Table>
std::vector<KnownSetting> KnownSettingsOf(const Table& table) {
  std::vector<KnownSetting> known;
  for (const auto& entry : table) known.push_back({entry.key, entry.default_value});
  return known;
}

SettingValues DefaultSettings(std::span<const KnownSetting> known);

// Empty when `value` reads as a value of `key`, else why not.
using SettingCheck = std::function<std::string(std::string_view key, std::string_view value)>;

// A line of a settings file that was left out, and why.
struct IgnoredSettingLine {
  std::string file;
  int line = 0;
  std::string reason;
};

// Reads `text` (named `file_name` in errors) over `values`. With `ignored`, a bad line is left
// out and added there instead of being an error.
Status ParseSettings(std::string_view text, std::string_view file_name,
                     std::span<const KnownSetting> known, SettingValues& values,
                     const SettingCheck& check = {},
                     std::vector<IgnoredSettingLine>* ignored = nullptr);
Status ReadSettingsFile(const std::string& path, std::span<const KnownSetting> known,
                        SettingValues& values, const SettingCheck& check = {},
                        std::vector<IgnoredSettingLine>* ignored = nullptr);
// One "key=value" override; the key must be known.
Status ApplySettingOverride(std::string_view assignment, std::span<const KnownSetting> known,
                            SettingValues& values, const SettingCheck& check = {});

// `text` with every byte outside printable ASCII (and the backslash) written as \xNN, fit for
// a log line or a terminal.
std::string PrintableText(std::string_view text);

// The settings arguments of a command line; everything else is left for the caller.
struct SettingsArguments {
  // The user's own settings file: read first, and only when it is there.
  std::optional<std::string> user_file;
  std::optional<std::string> config_file;
  std::vector<std::string> overrides;  // "key=value", in order
  std::vector<std::string> others;
  SettingCheck check;  // none: any text is a value
};
// Accepts "--config FILE", "--config=FILE", "--set key=value" and "--set=key=value".
Result<SettingsArguments> SplitSettingsArguments(std::span<const std::string_view> args);

// Defaults, then the user's file if there is one, then the file if one is named, then the
// overrides in order. The user's file's bad lines are left out and added to `ignored` when it is
// given (else they are errors, as everywhere).
Result<SettingValues> LoadSettings(const SettingsArguments& args,
                                   std::span<const KnownSetting> known,
                                   std::vector<IgnoredSettingLine>* ignored = nullptr);

}  // namespace platform

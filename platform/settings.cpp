/*
 * Builds the settings map in layers, each written over the one before, so the later source wins.
 * SplitSettingsArguments sorts the command line into a file, overrides and the rest; LoadSettings
 * then starts from the defaults and passes one map by reference through the file reader and the
 * override step. The first failure ends the load with its error, and the partly filled map is
 * dropped. The splitter leaves user_file unset, so a caller that wants that layer fills it in
 * between the two calls.
 */
#include "platform/settings.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "platform/atomic_file.hpp"

namespace platform {

namespace {

std::string_view Trim(std::string_view text) {
  // Lines are cut at '\n' alone, so counting '\r' as blank is what lets files with CRLF line ends
  // parse.
  auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsKnown(std::string_view key, std::span<const KnownSetting> known) {
  return std::any_of(known.begin(), known.end(),
                     [&](const KnownSetting& entry) { return entry.key == key; });
}

bool IsKeyText(std::string_view key) {
  // Taking unsigned char matters: std::isalnum is undefined for the negative values a plain char
  // can hold.
  return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '.' || c == '-';
  });
}

}  // namespace

SettingValues DefaultSettings(std::span<const KnownSetting> known) {
  SettingValues values;
  for (const KnownSetting& entry : known) values.emplace(entry.key, entry.default_value);
  return values;
}

Status ParseSettings(std::string_view text, std::string_view file_name,
                     std::span<const KnownSetting> known, SettingValues& values) {
  // Lives for one call, so a key may not repeat within a text but may override one set by an
  // earlier layer.
  std::set<std::string, std::less<>> seen;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    // Without a further newline find() gives npos, the largest size_t, and min() turns it into the
    // end of the text. For "a=1" end is 3 and start becomes 4, which ends the loop.
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++number;
    auto fail = [&](const std::string& why) {
      return MakeError(std::string(file_name) + ":" + std::to_string(number) + ": " + why);
    };
    // Only whole-line comments: a '#' inside a value (an address's fragment) is kept.
    if (line.empty() || line.front() == '#') continue;
    // The first '=' splits the line: "url = a=b" has the value "a=b". An empty value is accepted,
    // an empty key is not.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected \"key = value\"");
    std::string_view key = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    if (!IsKeyText(key)) return fail("malformed key \"" + std::string(key) + "\"");
    if (!IsKnown(key, known)) return fail("unknown key \"" + std::string(key) + "\"");
    if (!seen.emplace(key).second) return fail("key \"" + std::string(key) + "\" set twice");
    values.insert_or_assign(std::string(key), std::string(value));
  }
  return {};
}

Status ReadSettingsFile(const std::string& path, std::span<const KnownSetting> known,
                        SettingValues& values) {
  Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return MakeError("settings: " + bytes.error().message);
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return ParseSettings(text, path, known, values);
}

Status ApplySettingOverride(std::string_view assignment, std::span<const KnownSetting> known,
                            SettingValues& values) {
  std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    return MakeError("--set " + std::string(assignment) + ": expected key=value");
  }
  std::string_view key = Trim(assignment.substr(0, equals));
  if (!IsKnown(key, known)) {
    return MakeError("--set " + std::string(assignment) + ": unknown key \"" + std::string(key) +
                     "\"");
  }
  // Only the key was trimmed; the value keeps its spaces, unlike one read from a file.
  values.insert_or_assign(std::string(key), std::string(assignment.substr(equals + 1)));
  return {};
}

Result<SettingsArguments> SplitSettingsArguments(std::span<const std::string_view> args) {
  SettingsArguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    bool consumed = false;
    for (std::string_view option : {std::string_view("--config"), std::string_view("--set")}) {
      std::string_view rest = args[i].substr(std::min(option.size(), args[i].size()));
      // The name must end there or be followed by '=', so "--configure" is not taken for
      // "--config" and goes to the others.
      if (!args[i].starts_with(option) || (!rest.empty() && !rest.starts_with("="))) continue;
      std::optional<std::string> value;
      // "--config=" counts as an empty value. The separate form takes the next argument whatever
      // it looks like, and ++i keeps the outer loop from seeing it again.
      if (!rest.empty())
        value = std::string(rest.substr(1));
      else if (i + 1 < args.size())
        value = std::string(args[++i]);
      if (!value) return MakeError(std::string(option) + " needs a value");
      if (option == "--config")
        out.config_file = std::move(*value);
      else
        out.overrides.push_back(std::move(*value));
      consumed = true;
      break;
    }
    if (!consumed) out.others.emplace_back(args[i]);
  }
  return out;
}

Result<SettingValues> LoadSettings(const SettingsArguments& args,
                                   std::span<const KnownSetting> known) {
  SettingValues values = DefaultSettings(known);
  // With an error code exists() does not throw; a path that cannot be examined counts as absent.
  if (std::error_code ec; args.user_file && std::filesystem::exists(*args.user_file, ec)) {
    if (Status read = ReadSettingsFile(*args.user_file, known, values); !read) {
      return read.error();
    }
  }
  if (args.config_file) {
    if (Status read = ReadSettingsFile(*args.config_file, known, values); !read) {
      return read.error();
    }
  }
  for (const std::string& assignment : args.overrides) {
    if (Status applied = ApplySettingOverride(assignment, known, values); !applied) {
      return applied.error();
    }
  }
  return values;
}

}  // namespace platform

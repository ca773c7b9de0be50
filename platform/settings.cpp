/*
 * Layers text sources into one map of setting values. LoadSettings seeds the map from the known
 * table, then lays files and overrides over it, so a later source replaces an earlier one. Both
 * files pass through ReadSettingsFile to ParseSettings. SplitSettingsArguments runs beforehand and
 * fills in the named file and the overrides, but leaves `user_file` and `check` for the caller to
 * set. Failures come back as values and end the load at the first one, except for lines collected
 * in `ignored`.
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
  // '\r' counts as blank so that files with CRLF line ends read the same; '\n' is absent because
  // ParseSettings has already split on it.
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
  // The parameter is unsigned char because std::isalnum is undefined for negative values, which a
  // plain char may hold for bytes above 0x7f.
  return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '.' || c == '-';
  });
}

}  // namespace

SettingValues DefaultSettings(std::span<const KnownSetting> known) {
  SettingValues values;
  // emplace keeps the first entry if the table lists a key twice.
  for (const KnownSetting& entry : known) values.emplace(entry.key, entry.default_value);
  return values;
}

std::string PrintableText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // The backslash is escaped too, so a "\x" in the output always starts an escape. A tab, byte
    // 9, becomes \x09: high half 0, low half 9.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

Status ParseSettings(std::string_view text, std::string_view file_name,
                     std::span<const KnownSetting> known, SettingValues& values,
                     const SettingCheck& check, std::vector<IgnoredSettingLine>* ignored) {
  std::set<std::string, std::less<>> seen;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without '\n' gives npos, cut to the text's size. For "a=1\nb=2" the ends are 3
    // and 7, and start then becomes 8, past the size, which stops the loop.
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++number;
    // Only whole-line comments: a '#' inside a value (an address's fragment) is kept.
    if (line.empty() || line.front() == '#') continue;
    std::string why;
    std::size_t equals = line.find('=');
    std::string_view key = Trim(line.substr(0, std::min(equals, line.size())));
    std::string_view value =
        equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
    if (equals == std::string_view::npos) {
      // The first reason that applies wins, so the caller's check sees just well-formed, known
      // keys that no earlier line has set.
      why = "expected \"key = value\"";
    } else if (!IsKeyText(key)) {
      why = "malformed key \"" + PrintableText(key) + "\"";
    } else if (!IsKnown(key, known)) {
      why = "unknown key \"" + std::string(key) + "\"";
    } else if (seen.contains(key)) {
      why = "key \"" + std::string(key) + "\" set twice";
    } else if (check) {
      why = PrintableText(check(key, value));
    }
    if (why.empty()) {
      // A refused line does not mark its key as seen: in lenient reading, a good line for the same
      // key further down still counts.
      seen.emplace(key);
      values.insert_or_assign(std::string(key), std::string(value));
    } else if (ignored) {
      ignored->push_back({std::string(file_name), number, std::move(why)});
    } else {
      // Lines accepted before this one are already in `values`; a caller must not take the map as
      // untouched after an error.
      return MakeError(PrintableText(file_name) + ":" + std::to_string(number) + ": " + why);
    }
  }
  return {};
}

Status ReadSettingsFile(const std::string& path, std::span<const KnownSetting> known,
                        SettingValues& values, const SettingCheck& check,
                        std::vector<IgnoredSettingLine>* ignored) {
  Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return MakeError("settings: " + bytes.error().message);
  // The view borrows from `bytes`, which has to outlive the parse; what ParseSettings stores are
  // copies.
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return ParseSettings(text, path, known, values, check, ignored);
}

Status ApplySettingOverride(std::string_view assignment, std::span<const KnownSetting> known,
                            SettingValues& values, const SettingCheck& check) {
  // The first '=' splits, so "k=a=b" sets k to "a=b". Unlike in a file, blanks around the value
  // are kept, and setting a key again is no error.
  std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    return MakeError("--set " + PrintableText(assignment) + ": expected key=value");
  }
  std::string_view key = Trim(assignment.substr(0, equals));
  if (!IsKnown(key, known)) {
    return MakeError("--set " + PrintableText(assignment) + ": unknown key \"" +
                     PrintableText(key) + "\"");
  }
  std::string_view value = assignment.substr(equals + 1);
  if (std::string why = check ? check(key, value) : ""; !why.empty())
    return MakeError("--set " + PrintableText(assignment) + ": " + PrintableText(why));
  values.insert_or_assign(std::string(key), std::string(value));
  return {};
}

Result<SettingsArguments> SplitSettingsArguments(std::span<const std::string_view> args) {
  SettingsArguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    bool consumed = false;
    for (std::string_view option : {std::string_view("--config"), std::string_view("--set")}) {
      // The cut is bounded because substr throws past the end. "--config=x" leaves "=x" and
      // "--config" leaves nothing; "--configure" leaves "ure", is no match, and ends up in
      // `others`.
      std::string_view rest = args[i].substr(std::min(option.size(), args[i].size()));
      if (!args[i].starts_with(option) || (!rest.empty() && !rest.starts_with("="))) continue;
      std::optional<std::string> value;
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
                                   std::span<const KnownSetting> known,
                                   std::vector<IgnoredSettingLine>* ignored) {
  SettingValues values = DefaultSettings(known);
  // With an error code, exists() does not throw; a path that cannot be examined gives false and is
  // skipped like a missing file.
  if (std::error_code ec; args.user_file && std::filesystem::exists(*args.user_file, ec)) {
    if (Status read = ReadSettingsFile(*args.user_file, known, values, args.check, ignored);
        !read) {
      return read.error();
    }
  }
  if (args.config_file) {
    // `ignored` is not passed on here, so a bad line in the named file stops the load.
    if (Status read = ReadSettingsFile(*args.config_file, known, values, args.check); !read) {
      return read.error();
    }
  }
  for (const std::string& assignment : args.overrides) {
    if (Status applied = ApplySettingOverride(assignment, known, values, args.check); !applied) {
      return applied.error();
    }
  }
  return values;
}

}  // namespace platform

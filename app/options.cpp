/*
 * Turns the command-line arguments into an Options value or one error message, and builds the help
 * text. Two tables drive both: kFlags for options without a value, ValueOptions for those with
 * one, so a new option is one more row. ParseOptions tries the flags first, then finds the value
 * and hands it to the row's store function, which checks it before writing it. The first error
 * ends the parse.
 */
#include "app/options.hpp"

#include <charconv>
#include <cmath>
#include <functional>

namespace app {
namespace {

// The end check refuses trailing text such as "1.5x", and isfinite refuses "inf" and "nan", which
// from_chars accepts. Leading blanks fail too.
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// For an unsigned type from_chars takes no sign, so "-1" and "+1" fail, as does a number too large
// for the type.
bool ParseUnsigned(std::string_view text, unsigned& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first comma: "40.4,-3.7" gives latitude 40.4 and longitude -3.7, while "1,2,3"
// fails because "2,3" is no number. `out` can be changed even on failure, so the caller passes a
// local.
bool ParsePosition(std::string_view text, GeoPosition& out) {
  auto comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  if (!ParseDouble(text.substr(0, comma), out.latitude)) return false;
  if (!ParseDouble(text.substr(comma + 1), out.longitude)) return false;
  return std::fabs(out.latitude) <= 90.0 && std::fabs(out.longitude) <= 180.0;
}

// An http or https address with a host: "http://" alone names no server.
bool IsWebAddress(std::string_view v) {
  const std::size_t scheme = v.starts_with("http://") ? 7 : v.starts_with("https://") ? 8 : 0;
  if (scheme == 0) return false;
  const std::string_view rest = v.substr(scheme);
  const std::size_t host_end = rest.find_first_of("/?#");
  const std::string_view host = rest.substr(0, host_end);
  return !host.empty() && host.front() != ':';
}

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool ParseDate(std::string_view text, CalendarDate& out) {
  // The fixed length makes zero padding compulsory: "2024-1-05" has nine characters and fails.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  unsigned y = 0, m = 0, d = 0;
  if (!ParseUnsigned(text.substr(0, 4), y) || !ParseUnsigned(text.substr(5, 2), m) ||
      !ParseUnsigned(text.substr(8, 2), d))
    return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Has to come before the lookup below: month 0 or 13 would read outside kDays.
  if (y < 1970 || m < 1 || m > 12 || d < 1) return false;
  // For February 2024 this is 28 + 1 = 29, so the 30th is refused; in 2023 it stays 28.
  int last = kDays[m - 1] + (m == 2 && IsLeap(static_cast<int>(y)) ? 1 : 0);
  if (static_cast<int>(d) > last) return false;
  out = {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
  return true;
}

// Wants two digits on each side: "09:30" passes, "9:30" and "24:00" fail. `out` is written only on
// success.
bool ParseTime(std::string_view text, ClockTime& out) {
  if (text.size() != 5 || text[2] != ':') return false;
  unsigned h = 0, m = 0;
  if (!ParseUnsigned(text.substr(0, 2), h) || !ParseUnsigned(text.substr(3, 2), m)) return false;
  if (h > 23 || m > 59) return false;
  out = {static_cast<int>(h), static_cast<int>(m)};
  return true;
}

// One row per option taking a value: its name, what to show in --help, and how to store it.
struct ValueOption {
  std::string_view name;
  std::string_view argument;
  std::string_view help;
  std::function<bool(std::string_view, Options&)> store;
};

// Built on the first call and kept until the program ends, so ParseOptions can hold a pointer to a
// row. In rows of the form `check && (assign, true)` the assignment runs only when the check
// passes, and the comma makes the result true whatever was assigned.
const std::vector<ValueOption>& ValueOptions() {
  static const std::vector<ValueOption> table = {
      {"--script", "FILE", "run the driver script FILE (headless runs exit after it)",
       [](std::string_view v, Options& o) { return !v.empty() && (o.script = v, true); }},
      {"--shots", "DIR", "directory for screenshots taken by `shot` (default shots)",
       [](std::string_view v, Options& o) { return !v.empty() && (o.shots_dir = v, true); }},
      {"--log", "FILE", "append the device log to FILE (default: paseo.log in the data directory)",
       [](std::string_view v, Options& o) { return !v.empty() && (o.log_file = v, true); }},
      {"--base-url", "URL",
       "use the external backend at URL; it always wins, the embedded one does not start",
       [](std::string_view v, Options& o) { return IsWebAddress(v) && (o.base_url = v, true); }},
      {"--geocoding-url", "URL",
       "geocoding service address (--base-url alone keeps the public one)",
       [](std::string_view v, Options& o) {
         while (v.ends_with('/')) v.remove_suffix(1);  // the lookup path follows with its slash
         return IsWebAddress(v) && (o.geocoding_url = v, true);
       }},
      {"--lang", "es|en", "device language",
       [](std::string_view v, Options& o) {
         return (v == "es" || v == "en") && (o.lang = std::string(v), true);
       }},
      {"--position", "LAT,LON", "a fixed position instead of the desktop's location service",
       [](std::string_view v, Options& o) {
         GeoPosition p;
         return ParsePosition(v, p) && (o.position = p, true);
       }},
      {"--location-permission", "granted|denied", "answer to the location permission prompt",
       [](std::string_view v, Options& o) {
         if (v == "granted")
           o.location_permission = LocationPermission::Granted;
         else if (v == "denied")
           o.location_permission = LocationPermission::Denied;
         else
           return false;
         return true;
       }},
      {"--network", "on|off", "network reachability",
       [](std::string_view v, Options& o) {
         if (v != "on" && v != "off") return false;
         o.network = v == "on";
         return true;
       }},
      {"--data-dir", "DIR", "keep data, cache and settings file (paseo.conf) all in DIR",
       [](std::string_view v, Options& o) { return !v.empty() && (o.data_dir = v, true); }},
      {"--config", "FILE", "settings file, read after ~/.config/paseo/paseo.conf",
       [](std::string_view v, Options& o) { return !v.empty() && (o.config = v, true); }},
      {"--set", "KEY=VALUE", "override one setting (repeatable)",
       [](std::string_view v, Options& o) {
         // Only the first "=" counts: "a=b=c" is kept whole, "=b" has no key and fails. Repeats
         // are collected here, while in the other rows the last value wins.
         auto eq = v.find('=');
         return eq != std::string_view::npos && eq > 0 && (o.settings.emplace_back(v), true);
       }},
      {"--seed", "N", "seed of the random numbers",
       [](std::string_view v, Options& o) {
         unsigned n = 0;
         return ParseUnsigned(v, n) && (o.seed = n, true);
       }},
      {"--date", "YYYY-MM-DD", "local date of the device",
       [](std::string_view v, Options& o) {
         CalendarDate d;
         return ParseDate(v, d) && (o.date = d, true);
       }},
      {"--time", "HH:MM", "local time of the device at start (with --date, or today)",
       [](std::string_view v, Options& o) {
         ClockTime t;
         return ParseTime(v, t) && (o.time = t, true);
       }},
      {"--scale", "F",
       "window pixels per screen unit (0.25 to 4; by default the largest that fits the display)",
       [](std::string_view v, Options& o) {
         double s = 0;
         return ParseDouble(v, s) && s >= 0.25 && s <= 4.0 && (o.scale = s, true);
       }},
  };
  return table;
}

// The options without a value, in --help order.
struct FlagOption {
  std::string_view name;
  std::string_view alias;
  // The member ParseOptions sets to true, so a flag needs no code of its own.
  bool Options::*member;
  std::string_view help;
};

constexpr FlagOption kFlags[] = {
    {"--help", "-h", &Options::help, "show this text"},
    {"--version", "", &Options::version, "print the program's version"},
    {"--headless", "", &Options::headless, "draw off-screen, without a window (no display needed)"},
    {"--verbose", "-v", &Options::verbose,
     "show the whole device log, not only warnings and errors"},
    {"--reset", "", &Options::reset, "move the data and cache directories aside, then exit"},
    {"--demo", "", &Options::demo, "show the shell's test layout instead of the app"},
    {"--simulate-facebook", "", &Options::simulate_facebook,
     "for tests and driver scripts: Facebook sign-in through a simulated SDK, as a made-up "
     "account"},
};

const FlagOption* FindFlag(std::string_view arg) {
  // Empty aliases are skipped; otherwise an empty argument would match --version, the first flag
  // without one.
  for (const FlagOption& flag : kFlags)
    if (arg == flag.name || (!flag.alias.empty() && arg == flag.alias)) return &flag;
  return nullptr;
}

// Lines up the help texts: "  --seed N" has 10 characters and is padded to 28, then one space
// follows. A longer left part, such as the 38 characters of --location-permission, just pushes its
// text to the right.
std::string HelpLine(std::string_view name, std::string_view argument, std::string_view help) {
  std::string left = "  " + std::string(name);
  if (!argument.empty()) left += " " + std::string(argument);
  if (left.size() < 28) left.resize(28, ' ');
  return left + " " + std::string(help) + "\n";
}

}  // namespace

OptionsResult ParseOptions(const std::vector<std::string_view>& args) {
  OptionsResult result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Compares the whole argument, so "--help=1" is no flag and ends below as an unknown option.
    if (const FlagOption* flag = FindFlag(arg)) {
      result.options.*(flag->member) = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Cut at the first "=", so "--set=a=b" gives the name "--set" and the value "a=b". "--log="
    // carries an empty value, which counts as given: the next argument is not taken, and the row
    // refuses it.
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const ValueOption* option = nullptr;
    for (const auto& row : ValueOptions())
      if (row.name == name) option = &row;
    if (option == nullptr) {
      result.error = "unknown option '" + std::string(arg) + "'";
      return result;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        result.error = std::string(name) + " needs " + std::string(option->argument);
        return result;
      }
      // Taken whatever it looks like, so a value may start with a dash, as in "--position
      // -33.4,-70.6". The ++i keeps the loop from reading it as an option.
      value = args[++i];
    }
    if (!option->store(*value, result.options)) {
      result.error = "bad value '" + std::string(*value) + "' for " + std::string(name) +
                     " (expected " + std::string(option->argument) + ")";
      return result;
    }
  }
  return result;
}

// Reads the same tables as ParseOptions, so each option accepted there is listed, though aliases
// such as -h are not.
std::string OptionsHelp() {
  std::string text = "usage: paseo [options]\n";
  for (const FlagOption& flag : kFlags) text += HelpLine(flag.name, "", flag.help);
  for (const auto& row : ValueOptions()) text += HelpLine(row.name, row.argument, row.help);
  return text;
}

}  // namespace app

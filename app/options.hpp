#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class LocationPermission { Granted, Denied };

struct GeoPosition {
  double latitude = 0.0;
  double longitude = 0.0;
};

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct ClockTime {
  int hour = 0;
  int minute = 0;
};

// Everything the command line can set; unset optionals leave the choice to the device adapters.
struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool verbose = false;  // the whole device log on the terminal, not only warnings and errors
  bool reset = false;    // move the data and the cache aside, then exit
  bool demo = false;     // the shell's test layout instead of the app
  // Facebook sign-in through the simulated SDK (a made-up account): for tests and driver
  // scripts only.
  bool simulate_facebook = false;
  std::string script;
  std::string shots_dir = "shots";
  std::string log_file;
  std::string base_url;
  std::string geocoding_url;        // without a trailing slash
  std::optional<std::string> lang;  // "es" or "en"
  std::optional<GeoPosition> position;
  LocationPermission location_permission = LocationPermission::Granted;
  bool network = true;
  std::string data_dir;
  std::string config;
  std::vector<std::string> settings;  // "key=value" overrides of the settings file, in order
  std::optional<unsigned> seed;
  std::optional<CalendarDate> date;
  std::optional<ClockTime> time;
  std::optional<double> scale;  // window pixels per logical unit
};

struct OptionsResult {
  Options options;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Pure: reads argv[1..] without touching the environment or the file system.
OptionsResult ParseOptions(const std::vector<std::string_view>& args);

// The text `paseo --help` prints.
std::string OptionsHelp();

}  // namespace app

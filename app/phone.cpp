/*
 * Applies the command line and the shell's screen measurements to the simulated phone, then moves
 * its clock along with engine time. ConfigurePhone stores the starting moment in `clock_start`,
 * and AdvanceClock works out later readings from it, doing nothing while it is unset. The link
 * hook installed on the way runs later, at each opened address, and uses ProgramInPath to see
 * whether the desktop can be asked.
 */
#include "app/phone.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/desktop_clipboard.hpp"
#include "app/shell.hpp"

namespace app {

bool ProgramInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view dirs(path);
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    // The last entry has no colon after it, so the remainder becomes empty and the loop ends.
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) continue;
    std::string candidate = (std::filesystem::path(dir) / program).string();
    // Directories can pass the X_OK test too, hence the check for a regular file.
    if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate))
      return true;
  }
  return false;
}

void AdvanceClock(Phone& phone, double seconds) {
  if (!phone.clock_start) return;
  long total = static_cast<long>(seconds);
  platform::LocalDateTime t = *phone.clock_start;
  // Counts from the fixed start, not the last reading, so dropped fractions never add up. A start
  // of 23:59:30 plus 45.9 seconds gives 86370 + 45 = 86415: one day on, at 00:00:15.
  long in_day = t.hour * 3600L + t.minute * 60L + t.second + total;
  t = platform::AddDays(t, static_cast<int>(in_day / 86400));
  in_day %= 86400;
  t.hour = static_cast<int>(in_day / 3600);
  t.minute = static_cast<int>(in_day / 60 % 60);
  t.second = static_cast<int>(in_day % 60);
  phone.device.clock.Set(t);
}

void ConfigurePhone(const Options& options, const ShellSettings& settings, bool window,
                    Phone& phone) {
  platform::Device& device = phone.device;
  if (options.lang) device.language = *options.lang;
  device.reachability =
      options.network ? platform::Reachability::LocalNetwork : platform::Reachability::NotReachable;
  if (options.position)
    device.location.set_position({options.position->latitude, options.position->longitude});
  device.permissions.set_prompt_answer(options.location_permission == LocationPermission::Granted
                                           ? platform::PermissionAnswer::Grant
                                           : platform::PermissionAnswer::Deny);
  if (options.seed) device.random.Seed(*options.seed);
  if (options.date || options.time) {
    platform::LocalDateTime start = device.clock.Now();
    if (options.date) start = {options.date->year, options.date->month, options.date->day};
    start.hour = options.time ? options.time->hour : 12;
    start.minute = options.time ? options.time->minute : 0;
    start.second = 0;
    phone.clock_start = start;
    device.clock.Set(start);
  }

  // Screen pixels, y up; the status bar and the home indicator are outside the safe area.
  device.screen.width = settings.screen_width;
  device.screen.height = settings.screen_height;
  // With a height of 1000, 40 kept at the top and 30 at the bottom, the area starts at y 30 and is
  // 930 high.
  device.screen.safe_area = {
      0, settings.safe_area_bottom, static_cast<float>(settings.screen_width),
      settings.screen_height - settings.safe_area_top - settings.safe_area_bottom};

  platform::Log& log = phone.log;
  // The hook holds a reference to this phone's own log, so the Phone must stay where it is while
  // the hook can run.
  device.links.set_hook([&log, window](const std::string& url) {
    log.Write("OpenURL: " + url);
    // Headless runs report success, so the caller carries on as if the address had opened.
    if (!window) return true;
    if (!ProgramInPath("xdg-open")) {
      log.Write("xdg-open not found; address not opened: " + url);
      return false;
    }
    if (!platform::DesktopHandles(url)) {
      log.Write("no handler on this desktop; address not opened: " + url);
      return false;
    }
    if (platform::Status status = platform::OpenWithDesktopHandler(url); !status.ok()) {
      log.WriteError(status.error().message);
      return false;
    }
    return true;
  });
  if (window) device.clipboard = std::make_shared<DesktopClipboard>();
}

}  // namespace app

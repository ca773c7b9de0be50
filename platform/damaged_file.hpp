#pragma once
// Kept files that turn out damaged are set aside, never deleted: the file (or folder) is renamed
// beside itself to NAME.damaged-YYYYMMDD-HHMMSS, where it can still be read by hand, one log
// line names it and the fault, and its owner starts afresh. Only an error its opener marked
// `damaged` (the content is bad) leads there; a failure to reach or write the file (permission,
// a full disk) is not damage, and setting the file aside would not help.
//
//   Result<Preferences> prefs = OpenOrStartFresh<Preferences>(
//       path, log, [&] { return Preferences::Open(path); }, kSqliteSidecars);

#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

class Log;

// SQLite's journal files, set aside with their database: left beside a fresh one, they would be
// read as its own.
inline constexpr std::string_view kSqliteSidecars[] = {"-wal", "-shm", "-journal"};

// "PATH.damaged-YYYYMMDD-HHMMSS" for `when` in local time.
std::string DamagedName(const std::string& path, std::time_t when);

// Renames `path` aside (a later number is added when that name is taken), and with it each
// sidecar PATH+SUFFIX that exists, then logs one line. The name `path` now has.
Result<std::string> SetAside(const std::string& path, std::string_view fault, Log& log,
                             std::span<const std::string_view> sidecars = {});

// Opens with `open`; when that fails as damaged, sets `path` aside and opens once more.
// `set_aside_as`, when given, receives the name the damaged file was given (empty if none).
template <class T, class Open>
Result<T> OpenOrStartFresh(const std::string& path, Log& log, Open open,
                           std::span<const std::string_view> sidecars = {},
                           std::string* set_aside_as = nullptr) {
  if (set_aside_as) set_aside_as->clear();
  Result<T> opened = open();
  if (opened.ok() || !opened.error().damaged) return opened;
  Result<std::string> aside = SetAside(path, opened.error().message, log, sidecars);
  if (!aside.ok()) return aside.error();
  if (set_aside_as) *set_aside_as = *aside;
  return open();
}

}  // namespace platform

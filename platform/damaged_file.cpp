/*
 * Moves a damaged file out of its owner's way under a timestamped name that is still free, takes
 * its sidecars along and logs the outcome. If the main rename fails, the sidecars stay where they
 * are and the caller gets an error.
 */
#include "platform/damaged_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/log.hpp"

namespace platform {

namespace {

// lstat doesn't follow links, so a dangling symlink also counts as a taken name.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Two damages within one second must not overwrite the first one's evidence.
std::string FreeName(const std::string& base) {
  std::string name = base;
  for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

std::string DamagedName(const std::string& path, std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  // The stamp takes 15 characters and a terminator.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return path + ".damaged-" + stamp;
}

Result<std::string> SetAside(const std::string& path, std::string_view fault, Log& log,
                             std::span<const std::string_view> sidecars) {
  const std::string aside = FreeName(DamagedName(path, std::time(nullptr)));
  // A file already gone is no failure, since its sidecars may remain and must still move.
  if (std::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
    std::string why = std::strerror(errno);
    log.WriteError("damaged file " + path + " (" + std::string(fault) +
                   ") cannot be set aside: " + why);
    return MakeError("cannot set aside the damaged file " + path + ": " + why);
  }
  for (std::string_view suffix : sidecars) {
    // The suffix goes after the whole new name, so "db-wal" becomes "db.damaged-STAMP-wal" and
    // still matches its database.
    const std::string sidecar = path + std::string(suffix);
    if (Exists(sidecar)) std::rename(sidecar.c_str(), (aside + std::string(suffix)).c_str());
  }
  log.WriteError("damaged file " + path + ": " + std::string(fault) + "; kept as " + aside +
                 ", starting afresh");
  return aside;
}

}  // namespace platform

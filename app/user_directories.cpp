/*
 * Decides where data, cache and settings live, and resets by renaming directories instead of
 * deleting them. PlanReset only inspects the disk and lists the moves; MoveAside then carries them
 * out, relying on the target names still being free.
 */
#include "app/user_directories.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string Stamp(std::time_t now) {
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Two resets in one second must not move the second onto the first.
std::string FreeNameBeside(const std::string& path, const std::string& stamp) {
  std::string name = path + ".reset-" + stamp;
  std::error_code ec;
  // Tries the plain stamp, then -2, -3 and so on. symlink_status does not follow links, so a
  // dangling link also counts as taken.
  for (int n = 2; fs::symlink_status(name, ec).type() != fs::file_type::not_found; ++n)
    name = path + ".reset-" + stamp + "-" + std::to_string(n);
  return name;
}

}  // namespace

platform::Result<UserDirectories> FindUserDirectories(const Options& options) {
  if (!options.data_dir.empty()) {
    // With "/tmp/run/" the slash has to go, or the reset name would land inside the directory
    // being moved. A lone "/" is kept.
    std::string dir = options.data_dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return UserDirectories{dir, dir, dir + "/paseo.conf"};
  }
  platform::Result<std::string> data = platform::DefaultDataDirectory();
  if (!data.ok()) return data.error();
  platform::Result<std::string> cache = platform::DefaultCacheDirectory();
  if (!cache.ok()) return cache.error();
  platform::Result<std::string> config = platform::DefaultConfigDirectory();
  if (!config.ok()) return config.error();
  return UserDirectories{*data, *cache, *config + "/paseo.conf"};
}

std::string DefaultLogFile(const UserDirectories& directories) {
  return directories.data + "/paseo.log";
}

std::vector<ResetMove> PlanReset(const UserDirectories& directories, std::time_t now) {
  const std::string stamp = Stamp(now);
  std::vector<ResetMove> moves;
  std::error_code ec;
  auto plan = [&](const char* what, const std::string& path) {
    // A directory that does not exist yet needs no move, so a plan may be empty.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return;
    for (const ResetMove& move : moves)
      if (move.from == path) return;  // --data-dir: the cache is the data directory
    moves.push_back({what, path, FreeNameBeside(path, stamp)});
  };
  plan("data", directories.data);
  plan("cache", directories.cache);
  return moves;
}

platform::Status MoveAside(const std::vector<ResetMove>& moves) {
  for (const ResetMove& move : moves) {
    // Moves made before a failure are not undone, so the data may be moved while the cache is not.
    if (std::rename(move.from.c_str(), move.to.c_str()) != 0)
      return platform::MakeError("cannot move " + move.from + " to " + move.to + ": " +
                                 std::strerror(errno));
  }
  return {};
}

}  // namespace app

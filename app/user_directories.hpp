#pragma once
// Where the app keeps things on a desktop: the data directory (preferences, the stored sign-in,
// the development backend's database, the log), the cache directory (pictures and kept replies,
// all of which can be fetched again) and the settings file, read when it is there.

#include <ctime>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "platform/result.hpp"

namespace app {

struct UserDirectories {
  std::string data;
  std::string cache;
  std::string settings_file;
};

// The XDG places ($XDG_DATA_HOME/paseo, $XDG_CACHE_HOME/paseo, $XDG_CONFIG_HOME/paseo/paseo.conf
// and their defaults under the home directory); --data-dir DIR puts all three in DIR, so that a
// test's run reads and writes nothing else.
platform::Result<UserDirectories> FindUserDirectories(const Options& options);

// The log file the device log goes to when no --log is given.
std::string DefaultLogFile(const UserDirectories& directories);

// One directory that `paseo --reset` moves aside.
struct ResetMove {
  std::string what;  // "data" or "cache"
  std::string from;
  std::string to;
};

// What a reset at `now` moves: each of the directories that exists, to a free name beside it
// ending in ".reset-YYYYMMDD-HHMMSS". The settings file is the user's own and stays.
std::vector<ResetMove> PlanReset(const UserDirectories& directories, std::time_t now);
// Does the moves in order; the first that fails stops the rest and says why.
platform::Status MoveAside(const std::vector<ResetMove>& moves);

}  // namespace app

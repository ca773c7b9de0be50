#pragma once
// The loopback port the embedded development backend had at the last start on a data
// directory. Picture addresses carry it, so keeping it keeps the picture cache's keys: a second
// start downloads no picture it already has.

#include <optional>
#include <string>

namespace platform {
class Log;
}

namespace app {

// None when no port was remembered (or the file holds no port).
std::optional<int> RememberedBackendPort(const std::string& data_directory);
// A failure is logged; the next start then draws a new port.
void RememberBackendPort(const std::string& data_directory, int port, platform::Log& log);

}  // namespace app

/*
 * Keeps a port number as decimal text in one file of the data directory and reads it back. A file
 * that cannot be read and contents that are no valid port both come back as no port, so callers
 * have one case to handle.
 */
#include "app/backend_port.hpp"

#include <charconv>

#include "platform/files.hpp"
#include "platform/log.hpp"

namespace app {

namespace {

std::string PortPath(const std::string& data_directory) {
  return data_directory + "/devserver.port";
}

}  // namespace

std::optional<int> RememberedBackendPort(const std::string& data_directory) {
  const platform::Files files(data_directory);
  auto bytes = files.ReadAllBytes(PortPath(data_directory));
  if (!bytes.ok()) return std::nullopt;
  const std::string text(bytes->begin(), bytes->end());
  int port = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The number must fill the whole file: "8080" is accepted, but "8080" followed by a newline is
  // not.
  if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
    return std::nullopt;
  return port;
}

void RememberBackendPort(const std::string& data_directory, int port, platform::Log& log) {
  const platform::Files files(data_directory);
  if (platform::Status written = files.WriteAllText(PortPath(data_directory), std::to_string(port));
      !written)
    log.WriteError("the development backend's port is not remembered: " + written.error().message);
}

}  // namespace app

#pragma once

#include <string>

#include "app/options.hpp"

namespace app {

class Shell;

// Where the app is put together: the services, the backend the app talks to and the first
// screen are added to the shell here, and only here, before the first frame.
struct AppWiring {
  Shell& shell;
  const Options& options;
  std::string assets_dir;
};

// Empty on success, else why the app cannot start.
std::string Bootstrap(AppWiring& wiring);

}  // namespace app

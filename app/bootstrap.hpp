#pragma once

#include <memory>
#include <string>

#include "app/options.hpp"
#include "app/runtime.hpp"

namespace app {

class Shell;

// Where the app is put together: the services, the backend the app talks to and the first
// screen are added to the shell here, and only here, before the first frame.
struct AppWiring {
  Shell& shell;
  const Options& options;
  std::string assets_dir;
  // Filled here; none with --demo. Held by the caller so that it outlives the shell's world,
  // whose components use what it owns until they are gone.
  std::unique_ptr<Runtime>& runtime;
};

// Empty on success, else why the app cannot start.
std::string Bootstrap(AppWiring& wiring);

}  // namespace app

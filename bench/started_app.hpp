#pragma once
// The app as the executable starts it, headless, for the benchmarks that time a start: the shell
// with a quiet log, the phone, the bootstrap; torn down in the executable's order.

#include <memory>
#include <string>

#include "app/bootstrap.hpp"
#include "app/options.hpp"
#include "app/phone.hpp"
#include "app/runtime.hpp"
#include "app/shell.hpp"

namespace bench {

struct StartedApp {
  std::unique_ptr<app::Runtime> runtime;  // first, so it goes after the shell
  std::unique_ptr<app::Shell> shell;
  app::ShellSettings settings;

  // Empty on success, else why the app did not start.
  std::string Start(const app::Options& options) {
    std::string error;
    shell = app::Shell::Open(settings, true, 1.0, error);
    if (!shell) return error;
    shell->log().set_echo(platform::LogEcho::None);
    shell->log().set_recording(false);
    app::ConfigurePhone(options, settings, false, shell->phone());
    app::AppWiring wiring{*shell, options, PASEO_ASSETS_DIR, runtime};
    return app::Bootstrap(wiring);
  }
  void Frame() { shell->Frame(settings.frame_seconds); }

  ~StartedApp() {
    shell.reset();
    runtime.reset();
  }
};

}  // namespace bench

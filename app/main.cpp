// paseo: the desktop shell. Parses the options, opens the window (or the off-screen frame),
// wires the app, then runs the window or the driver script.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/bootstrap.hpp"
#include "app/options.hpp"
#include "app/script_runner.hpp"
#include "app/shell.hpp"
#include "app/window_loop.hpp"

#ifndef PASEO_ASSETS_DIR
#define PASEO_ASSETS_DIR "assets"
#endif

namespace {

int RunScript(app::Shell& shell, const app::Options& options) {
  app::ScriptRunner runner(shell, options.shots_dir);
  app::FramePacer pacer(shell.settings().frame_seconds, shell.settings().max_frame_seconds);
  if (!shell.headless()) {
    // Watching a script in a window: same frames as headless, shown at the display rate.
    runner.after_frame = [&shell, &pacer] {
      shell.display().Present();
      pacer.Next();
      return app::PumpEvents(shell);
    };
  }
  app::ScriptOutcome outcome = app::RunScriptFile(runner, options.script);
  if (!outcome.ok()) {
    std::fprintf(stderr, "%s:%d: %s\n", options.script.c_str(), outcome.line,
                 outcome.error.c_str());
    return 1;
  }
  if (shell.headless() || outcome.quit) return 0;
  return app::RunWindow(shell);  // a script without `quit` leaves the window to the user
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  app::OptionsResult parsed = app::ParseOptions(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "paseo: %s\n%s", parsed.error.c_str(), app::OptionsHelp().c_str());
    return 2;
  }
  const app::Options& options = parsed.options;
  if (options.help) {
    std::fputs(app::OptionsHelp().c_str(), stdout);
    return 0;
  }

  std::unique_ptr<app::Runtime> runtime;  // declared first: it goes after the shell
  app::ShellSettings settings;
  double scale = options.scale.value_or(options.headless ? 1.0 : settings.window_scale);
  std::string error;
  auto shell = app::Shell::Open(settings, options.headless, scale, error);
  if (!shell) {
    std::fprintf(stderr, "paseo: %s%s\n", error.c_str(),
                 options.headless ? "" : " (without a display, run with --headless)");
    return 1;
  }
  if (!options.log_file.empty()) {
    if (platform::Status status = shell->log().AlsoWriteTo(options.log_file); !status.ok()) {
      std::fprintf(stderr, "paseo: %s\n", status.error().message.c_str());
      return 1;
    }
  }
  app::ConfigurePhone(options, settings, !shell->headless(), shell->phone());
  app::AppWiring wiring{*shell, options, PASEO_ASSETS_DIR, runtime};
  if (error = app::Bootstrap(wiring); !error.empty()) {
    std::fprintf(stderr, "paseo: %s\n", error.c_str());
    return 1;
  }
  if (!options.script.empty()) return RunScript(*shell, options);
  if (shell->headless()) {
    // Nothing to drive: one second of frames shows that the app starts and runs.
    for (int i = 0; i < 60; ++i) shell->Frame(settings.frame_seconds);
    return 0;
  }
  return app::RunWindow(*shell);
}

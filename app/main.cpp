// paseo: the desktop shell. Parses the options, opens the window (or the off-screen frame),
// wires the app, then runs the window or the driver script.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/asset_directory.hpp"
#include "app/bootstrap.hpp"
#include "app/options.hpp"
#include "app/runtime.hpp"
#include "app/script_runner.hpp"
#include "app/shell.hpp"
#include "app/user_directories.hpp"
#include "app/window_loop.hpp"
#include "platform/files.hpp"
#include "platform/preferences.hpp"

namespace {

constexpr std::uint64_t kLogFileBytes = 1 << 20;

int Reset(const app::UserDirectories& directories) {
  const std::vector<app::ResetMove> moves = app::PlanReset(directories, std::time(nullptr));
  if (moves.empty()) {
    std::printf("paseo: nothing to reset (no %s)\n", directories.data.c_str());
    return 0;
  }
  for (const app::ResetMove& move : moves)
    std::printf("paseo: moving the %s directory %s aside to %s\n", move.what.c_str(),
                move.from.c_str(), move.to.c_str());
  std::fflush(stdout);
  if (platform::Status moved = app::MoveAside(moves); !moved.ok()) {
    std::fprintf(stderr, "paseo: %s\n", moved.error().message.c_str());
    return 1;
  }
  return 0;
}

// The device log goes whole to --log FILE, else to a bounded file in the data directory; the
// terminal shows only warnings and errors unless --verbose.
void StartDeviceLog(const app::Options& options, const app::UserDirectories& directories,
                    platform::Log& log) {
  log.set_echo(options.verbose ? platform::LogEcho::All : platform::LogEcho::Problems);
  if (!options.log_file.empty()) return;
  platform::Status opened = platform::Files(directories.data).CreateDirectory(directories.data);
  if (opened.ok())
    opened = log.AlsoWriteToRotating(app::DefaultLogFile(directories), kLogFileBytes);
  if (!opened.ok()) log.WriteWarning(opened.error().message + "; the log goes nowhere else");
}

int RunScript(app::Shell& shell, const app::Options& options) {
  app::ScriptRunner runner(shell, options.shots_dir);
  // The lines are kept for `expect-log`; a script without one (a long loop) keeps none.
  if (!app::ScriptFileMentions(options.script, "expect-log")) shell.log().set_recording(false);
  app::FramePacer pacer(shell.settings().frame_seconds, shell.settings().max_frame_seconds);
  if (shell.headless()) {
    // SIGTERM and SIGINT stop a script between frames, as closing the window does.
    runner.after_frame = [] { return !app::QuitAsked(); };
  } else {
    // Watching a script in a window: same frames as headless, shown at the display rate.
    runner.after_frame = [&shell, &pacer] {
      shell.display().Present();
      pacer.Next();
      return app::PumpEvents(shell);
    };
  }
  app::ScriptOutcome outcome = app::RunScriptFile(runner, options.script);
  if (!outcome.ok()) {
    if (outcome.line == 0)
      std::fprintf(stderr, "paseo: %s\n", outcome.error.c_str());
    else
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
  if (options.version) {
    std::printf("paseo %s\n", PASEO_VERSION);
    return 0;
  }
  platform::Result<app::UserDirectories> directories = app::FindUserDirectories(options);
  if (!directories.ok()) {
    std::fprintf(stderr, "paseo: %s\n", directories.error().message.c_str());
    return 1;
  }
  if (options.reset) return Reset(*directories);
  const std::string assets = app::FindAssetDirectory();
  if (assets.empty()) {
    std::fprintf(stderr, "paseo: no assets beside the program (%s)\n",
                 app::AssetDirectoryBesideProgram().c_str());
    return 1;
  }

  std::unique_ptr<app::Runtime> runtime;  // declared first: it goes after the shell
  app::ShellSettings settings;
  settings.fit_to_display = !options.headless && !options.scale;
  double scale = options.scale.value_or(options.headless ? 1.0 : settings.window_scale);
  std::string error;
  auto shell = app::Shell::Open(settings, options.headless, scale, error);
  if (!shell) {
    const bool said = options.headless || error == render::Display::kNoDisplay;
    std::fprintf(stderr, "paseo: %s%s\n", error.c_str(),
                 said ? "" : " (without a display, run with --headless)");
    return 1;
  }
  if (!options.log_file.empty()) {
    if (platform::Status status = shell->log().AlsoWriteTo(options.log_file); !status.ok()) {
      std::fprintf(stderr, "paseo: %s\n", status.error().message.c_str());
      return 1;
    }
  }
  StartDeviceLog(options, *directories, shell->log());
  app::ConfigurePhone(options, settings, !shell->headless(), shell->phone());
  app::UseDesktopLocation(options, shell->phone());
  app::AppWiring wiring{*shell, options, assets, runtime};
  if (error = app::Bootstrap(wiring); !error.empty()) {
    std::fprintf(stderr, "paseo: %s\n", error.c_str());
    return 1;
  }
  // What the run asked of the network, as the last line of the log.
  auto summed = [&](int code) {
    if (runtime) shell->log().Write(app::NetworkSummary(runtime->http().counters()));
    return code;
  };
  if (!options.script.empty()) return summed(RunScript(*shell, options));
  if (shell->headless()) {
    // Nothing to drive: one second of frames shows that the app starts and runs.
    for (int i = 0; i < 60; ++i) shell->Frame(settings.frame_seconds);
    return summed(0);
  }
  platform::Preferences* preferences = runtime ? &runtime->preferences() : nullptr;
  if (preferences && !options.scale) app::RestoreWindowSize(*shell, *preferences);
  const int code = app::RunWindow(*shell);
  if (preferences) app::KeepWindowSize(*shell, *preferences);
  return summed(code);
}

// The app's start, headless, with its embedded development backend: from opening the shell to
// the end of the first drawn frame, as the executable does it (shell, phone, bootstrap, one
// frame). The backend's database is made once beforehand, so its first-start data generation
// (demo records and pictures) is not counted; the first start of a fresh install is measured
// beside it, and so is the whole `paseo --headless` process (exec, start, one frame, exit).
// Reports
//   "of_goal": start to first frame / 100 ms (goal: under 1)
//   "x_later_start": a first install's start / a later start's

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/bootstrap.hpp"
#include "app/options.hpp"
#include "app/phone.hpp"
#include "app/runtime.hpp"
#include "app/shell.hpp"
#include "bench/bench_services.hpp"
#include "bench/started_app.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Starts the app on `data_dir` and draws its first frame; the seconds it took.
double StartAndDrawOnce(const std::string& data_dir, benchmark::State& state) {
  app::Options options;
  options.headless = true;
  options.data_dir = data_dir;
  bench::StartedApp app;
  const auto start = Clock::now();
  if (const std::string error = app.Start(options); !error.empty()) {
    state.SkipWithError(error.c_str());
    return 0;
  }
  app.Frame();
  const std::chrono::duration<double> spent = Clock::now() - start;
  return spent.count();
}

double later_start_seconds = 0;

void BM_LaterStartToFirstFrame(benchmark::State& state) {
  const std::string data_dir = bench::ScratchDirectory();
  StartAndDrawOnce(data_dir, state);  // the install: the backend's database is made here
  double total = 0;
  for (auto _ : state) {
    const double seconds = StartAndDrawOnce(data_dir, state);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  later_start_seconds = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
  state.counters["of_goal"] = later_start_seconds / 0.100;
}

void BM_FirstInstallStartToFirstFrame(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const double seconds = StartAndDrawOnce(bench::ScratchDirectory(), state);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double first = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
  if (later_start_seconds > 0) state.counters["x_later_start"] = first / later_start_seconds;
}

// The executable as a user starts it: a later start on the same data directory, one frame
// drawn by the script driver, then the exit (the backend's threads joined).
void BM_ProcessStartFrameAndExit(benchmark::State& state) {
  const std::string dir = bench::ScratchDirectory();
  const std::string script = dir + "/one-frame.paseo";
  std::ofstream(script) << "frames 1\nquit\n";
  const std::string data_dir = dir + "/data";
  std::string args[] = {PASEO_APP_BINARY, "--headless", "--data-dir", data_dir,
                        "--script",       script,       "--log",      dir + "/device.log"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;  // its output is the device log, kept in the file
  ::posix_spawn_file_actions_init(&quiet);
  ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  auto run = [&] {
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  if (!run()) state.SkipWithError("paseo did not run");  // the install
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!run()) state.SkipWithError("paseo did not run");
    const std::chrono::duration<double> spent = Clock::now() - start;
    state.SetIterationTime(spent.count());
    total += spent.count();
  }
  ::posix_spawn_file_actions_destroy(&quiet);
  if (state.iterations()) state.counters["of_goal"] = total / state.iterations() / 0.100;
}

BENCHMARK(BM_LaterStartToFirstFrame)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstInstallStartToFirstFrame)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessStartFrameAndExit)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

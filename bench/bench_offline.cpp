// Working without a network.
//
// BM_OfflineStartToHomeTiles: a start with the network off, on a data directory that one online
// visit left (kept replies, the picture cache, the anonymous user), headless, from opening the
// shell to the end of the first frame that draws the destination home with every tile's
// picture. The figure is the process's own work over that span (CPU time of all its threads,
// the embedded backend's included); the splash's and the client's waits are engine time, which
// a headless run does not sleep through. Reports
//   "of_goal": process work / 100 ms (goal: under 1)
//   "frames": frames run until then
//
// BM_KeepReplyInTheFrame: what the frame that receives a good reply pays to keep it (its key,
// the body's copy, the hand-over to the writer), for a reply of the size the argument gives.
// Reports
//   "of_goal": that cost / 5% of a 60 Hz frame (goal: under 1)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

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
#include "backend/offline_replies.hpp"
#include "backend/request_frame.hpp"
#include "bench/bench_services.hpp"
#include "bench/places_reply.hpp"
#include "bench/started_app.hpp"
#include "core/singleton_manager.hpp"
#include "engine/navigation.hpp"
#include "engine/widgets/raw_image.hpp"
#include "platform/kept_replies.hpp"
#include "screens/catalogue/category_filler.hpp"
#include "screens/shell/menu_controller.hpp"

namespace {

double ProcessSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the executable once on `data_dir` with `script`; false when it did not succeed.
bool RunPaseo(const std::string& dir, const std::string& data_dir, const std::string& script) {
  std::string args[] = {PASEO_APP_BINARY, "--headless", "--data-dir", data_dir,
                        "--script",       script,       "--log",      dir + "/device.log"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  ::posix_spawn_file_actions_init(&quiet);
  ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const bool spawned = ::posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  return spawned && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Every tile of the shown home has its picture.
bool HomeDrawnWithTiles(app::Shell& shell) {
  if (!shell.navigator().IsShown("MenuPrincipal")) return false;
  engine::SceneObject* home = shell.world().Find("Canvas/MenuPrincipal");
  auto* menu = home ? home->GetComponent<screens::MenuController>() : nullptr;
  if (!menu || menu->categoryInstances.empty()) return false;
  for (const auto& tile : menu->categoryInstances) {
    auto* filler = tile ? tile->GetComponent<screens::CategoryFiller>() : nullptr;
    if (!filler || !filler->photo || !filler->photo->texture) return false;
  }
  return true;
}

void BM_OfflineStartToHomeTiles(benchmark::State& state) {
  const std::string dir = bench::ScratchDirectory();
  const std::string data_dir = dir + "/data";
  const std::string script = dir + "/online.paseo";
  std::ofstream(script) << "wait-for MenuPrincipal 15\nseconds 3\nquit\n";
  if (!RunPaseo(dir, data_dir, script)) {
    state.SkipWithError("the online visit did not run");
    return;
  }
  double total = 0;
  long frames_total = 0;
  for (auto _ : state) {
    app::Options options;
    options.headless = true;
    options.data_dir = data_dir;
    options.network = false;
    bench::StartedApp app;
    const double start = ProcessSeconds();
    if (const std::string error = app.Start(options); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    long frames = 0;
    do {
      app.Frame();
      ++frames;
    } while (!HomeDrawnWithTiles(*app.shell) && frames < 2000);
    const double spent = ProcessSeconds() - start;
    if (frames >= 2000) {
      state.SkipWithError("the home never showed its tiles without network");
      return;
    }
    state.SetIterationTime(spent);
    total += spent;
    frames_total += frames;
  }
  if (state.iterations()) {
    const double n = static_cast<double>(state.iterations());
    state.counters["of_goal"] = total / n / 0.100;
    state.counters["frames"] = static_cast<double>(frames_total) / n;
  }
}

void BM_KeepReplyInTheFrame(benchmark::State& state) {
  const std::string dir = bench::ScratchDirectory();
  auto opened = platform::KeptReplies::Open(platform::KeptReplies::PathIn(dir));
  if (!opened.ok()) {
    state.SkipWithError(opened.error().message.c_str());
    return;
  }
  std::unique_ptr<platform::KeptReplies> kept = std::move(*opened);
  backend::OfflineReplies offline;
  offline.Attach(kept.get(), true);
  const std::string body = bench::PlacesByCategoryReply(static_cast<int>(state.range(0)));
  const backend::FrameRow& row = backend::RowOf(backend::Operation::GetPlacesByCategory);
  const std::vector<platform::FormField> form = {{"ACTION", "GETPLACESBYCATEGORY"},
                                                 {"CATEGORY_ID", "3"},
                                                 {"CITY", "PLAYA DEL CARMEN"},
                                                 {"CITYID", "1"},
                                                 {"LENGUAGE", "ENGLISH"}};
  const platform::LocalDateTime now{2026, 12, 24, 14, 5, 0};
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    offline.Keep(row, form, body, now);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count());
    total += spent.count();
    // The writer works between frames, on its own thread; waiting for it is not the frame's.
    state.PauseTiming();
    kept->Flush();
    state.ResumeTiming();
  }
  if (state.iterations()) {
    state.counters["of_goal"] = total / static_cast<double>(state.iterations()) / (0.05 / 60.0);
  }
  state.counters["reply_kib"] = static_cast<double>(body.size()) / 1024.0;
}

BENCHMARK(BM_OfflineStartToHomeTiles)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepReplyInTheFrame)
    ->Arg(50)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

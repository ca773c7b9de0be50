// The picture cache at a later start.
//   BM_SecondStartVisit: the app started headless on a data directory that a first run of the
//     same scripted visit (tests/scripts/pictures_visit.paseo) left, then the visit played:
//     "downloads" is the picture and map-tile GETs the embedded backend saw (goal 0), beside the
//     first run's ("first_downloads"); the time is the start and the visit.
//   BM_CacheUpkeepAtStart: the upkeep of a cache folder of 5,000 files at the start, with its
//     index (a later start) or without one (the first start after an earlier version). The UI
//     thread makes the cache and then runs frames of a few hits and writes until the worker is
//     done: "of_frame" is its time in the cache in the worst frame / 16.7 ms (goal under 0.1),
//     "worker_ms" the worker's whole upkeep.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/options.hpp"
#include "app/script_runner.hpp"
#include "bench/bench_services.hpp"
#include "bench/started_app.hpp"
#include "devserver/server.hpp"
#include "platform/bounded_file_cache.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60;
// Frames come this often here (a real one every 16.7 ms), so the upkeep meets many of them.
constexpr auto kBetweenFrames = std::chrono::microseconds(500);

// Starts the app on `data_dir` and plays the visit: the picture and tile downloads, or -1.
int VisitDownloads(const std::string& data_dir, benchmark::State& state) {
  app::Options options;
  options.headless = true;
  options.data_dir = data_dir;
  bench::StartedApp app;
  if (const std::string error = app.Start(options); !error.empty()) {
    state.SkipWithError(error.c_str());
    return -1;
  }
  app::ScriptRunner runner(*app.shell, data_dir + "/shots");
  if (const app::ScriptOutcome outcome =
          app::RunScriptFile(runner, PASEO_SCRIPTS_DIR "/pictures_visit.paseo");
      !outcome.ok()) {
    state.SkipWithError(("visit: " + outcome.error).c_str());
    return -1;
  }
  int downloads = 0;
  for (const auto& r : app.runtime->backend()->RequestLog())
    if (r.method == "GET" && (r.path.starts_with("/pictures/") || r.path.starts_with("/tiles/")))
      ++downloads;
  return downloads;
}

void BM_SecondStartVisit(benchmark::State& state) {
  const std::string data_dir = bench::ScratchDirectory();
  const int first = VisitDownloads(data_dir, state);
  if (first < 0) return;
  int downloads = 0;
  for (auto _ : state) {
    const int made = VisitDownloads(data_dir, state);
    if (made < 0) return;
    downloads += made;
  }
  state.counters["downloads"] = static_cast<double>(downloads);
  state.counters["first_downloads"] = first;
}

constexpr int kFiles = 5000;

// A folder of kFiles small pictures' worth of files and, once a cache has read it, their index.
std::string CacheFolder() {
  static const std::string folder = [] {
    const std::string dir = bench::ScratchDirectory() + "/Cache";
    fs::create_directories(dir);
    const std::string bytes(2048, 'j');
    for (int i = 0; i < kFiles; ++i) std::ofstream(dir + "/" + std::to_string(i) + ".jpg") << bytes;
    return dir;
  }();
  return folder;
}

void BM_CacheUpkeepAtStart(benchmark::State& state) {
  const bool with_index = state.range(0) == 1;
  const std::string folder = CacheFolder();
  const std::string index = platform::BoundedFileCache::IndexPathOf(folder);
  double worst = 0;
  double worst_after = 0;
  double worker = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!with_index) {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(index + suffix);
    } else if (!fs::exists(index)) {
      platform::BoundedFileCache(folder, 1ull << 40).WaitIdle();
    }
    state.ResumeTiming();

    auto start = Clock::now();
    platform::BoundedFileCache cache(folder, 1ull << 40);
    double frame = std::chrono::duration<double>(Clock::now() - start).count();
    // Frames one after another, each with what a busy screen asks of the cache (ten hits, a
    // picture being saved), until the worker is done; the first frame also made the cache.
    const auto busy_frame = [&cache](int k) {
      for (int hit = 0; hit < 10; ++hit)
        cache.Used(std::to_string((k * 10 + hit) % kFiles) + ".jpg");
      cache.Reserve("new.jpg");
      cache.Release("new.jpg");
    };
    int n = 0;
    do {
      start = Clock::now();
      busy_frame(n);
      frame += std::chrono::duration<double>(Clock::now() - start).count();
      worst = std::max(worst, frame);
      frame = 0;
      ++n;
      std::this_thread::sleep_for(kBetweenFrames);
    } while (!cache.start_upkeep().done);
    frames += n;
    cache.WaitIdle();
    // The same frames once the upkeep is over: what the machine's own noise makes of them.
    for (int m = 0; m < n; ++m) {
      start = Clock::now();
      busy_frame(m);
      worst_after =
          std::max(worst_after, std::chrono::duration<double>(Clock::now() - start).count());
      std::this_thread::sleep_for(kBetweenFrames);
    }
    cache.WaitIdle();
    worker += cache.start_upkeep().seconds;
    if (cache.files_held() != kFiles) state.SkipWithError("files were lost");
  }
  state.counters["of_frame"] = worst / kFrameSeconds;
  state.counters["of_frame_after"] = worst_after / kFrameSeconds;
  state.counters["worker_ms"] = 1000 * worker / static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SecondStartVisit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CacheUpkeepAtStart)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

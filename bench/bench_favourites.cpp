// Fifty favourites requests started in one frame, beside one alone, through the real request
// path against the development backend on loopback. The client never queues requests, so their
// exchanges overlap; what cannot overlap is the work on the app's one thread and the backend's
// work under its database lock. Measured twice: against the backend as the app embeds it, where
// a reply takes a fraction of a millisecond, and against one whose every reply is held back
// 20 ms (as a phone network would) with a request thread for each request. The single request
// runs first in each pair; the fifty then report
//   "x_one": their time / one request's time (goal: 2 or less)

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_services.hpp"
#include "devserver/server.hpp"

namespace {

constexpr int kTogether = 50;
constexpr int kLatencyMs = 20;

devserver::Settings ServerSettings(bool latency) {
  devserver::Settings settings;
  settings.hashing = devserver::PasswordHashing::FastForTests();
  if (latency) settings.worker_threads = kTogether;
  return settings;
}

// One app (the services holder is one per process) and the two backends it is pointed at in
// turn, each with a visitor who has a few favourites of the destination.
struct Fixture {
  Fixture() {
    for (int latency = 0; latency < 2; ++latency) {
      Backend& b = backends[latency];
      b.server = std::make_unique<devserver::Server>(ServerSettings(latency != 0));
      if (!b.server->Start().ok()) std::abort();
    }
    app = std::make_unique<bench::Services>(backends[0].server->api_url());
    app->dm->selectedEstado->name = "PLAYA DEL CARMEN";
    for (int latency = 0; latency < 2; ++latency) {
      Backend& b = backends[latency];
      app->rs->baseURL = b.server->api_url();
      app->rs->NewLogin("30", "MX", "F");
      core::LugarList hotels;
      app->rs->GetPlacesByCategory("3", {app->dm, hotels}, {});
      app->Settle();
      for (std::size_t i = 0; i < hotels.size() && i < 6; ++i)
        app->rs->AddFavoritos(std::to_string(hotels[i]->id), true);
      app->Settle();
      b.user = app->dm->user->id;
    }
    devserver::Fault delay;
    delay.kind = devserver::FaultKind::kDelay;
    delay.delay_ms = kLatencyMs;
    backends[1].server->SetFault("GETFAVORITOS", delay);
    lists.resize(kTogether);
  }
  // Starts `count` requests in this frame, then runs frames until they have all ended.
  void Run(int count, bool latency) {
    const Backend& b = backends[latency];
    app->rs->baseURL = b.server->api_url();
    app->dm->user->id = b.user;
    for (int i = 0; i < count; ++i)
      app->rs->GetFavoritos("0", {app->dm, lists[static_cast<std::size_t>(i)]}, {});
    app->Settle();
  }

  struct Backend {
    std::unique_ptr<devserver::Server> server;
    std::int32_t user = -1;
  };
  Backend backends[2];
  std::unique_ptr<bench::Services> app;
  std::vector<core::LugarList> lists;
};

Fixture& TheFixture() {
  // Gone before the statics it uses: the app first, then the servers and their threads.
  static Fixture* fixture = [] {
    auto* made = new Fixture();
    std::atexit([] { delete fixture; });
    return made;
  }();
  return *fixture;
}

using Clock = std::chrono::steady_clock;
double one_seconds[2] = {0, 0};

double SecondsPerIteration(Clock::time_point start, const benchmark::State& state) {
  const std::chrono::duration<double> spent = Clock::now() - start;
  return state.iterations() ? spent.count() / static_cast<double>(state.iterations()) : 0;
}

void BM_OneFavouritesRequest(benchmark::State& state) {
  const bool latency = state.range(0) != 0;
  Fixture& f = TheFixture();
  const auto start = Clock::now();
  for (auto _ : state) f.Run(1, latency);
  one_seconds[latency] = SecondsPerIteration(start, state);
  if (f.lists[0].empty()) state.SkipWithError("no favourites came back");
}

void BM_FiftyFavouritesRequestsInOneFrame(benchmark::State& state) {
  const bool latency = state.range(0) != 0;
  Fixture& f = TheFixture();
  const auto start = Clock::now();
  for (auto _ : state) f.Run(kTogether, latency);
  const double seconds = SecondsPerIteration(start, state);
  if (one_seconds[latency] > 0) state.counters["x_one"] = seconds / one_seconds[latency];
  for (const core::LugarList& list : f.lists)
    if (list.empty()) state.SkipWithError("a request brought no favourites");
}

// Argument: 0 for the backend as embedded, 1 for replies held back kLatencyMs.
BENCHMARK(BM_OneFavouritesRequest)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiftyFavouritesRequestsInOneFrame)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneFavouritesRequest)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiftyFavouritesRequestsInOneFrame)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The memory that 10,000 places cost once they are held in the data store, beside the size of
// the JSON reply they were read from. The reply comes from a canned backend on loopback and goes
// through the real request path (HTTP, the frame, the place reading, the refill of
// DataManager.Lugares). Resident memory is read from /proc/self/statm with freed heap pages
// given back first, before the request and once it has ended. Reports
//   "x_reply":   resident growth / reply bytes (goal: 1.5 or less)
//   "x_records": what clearing the list gives back / reply bytes: the records alone
//   "x_kept":    what stays after the list is cleared / reply bytes: buffers the reading keeps
//   "x_heap":    the same growth as x_reply, counted by the allocator (mallinfo2)

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "bench/bench_services.hpp"
#include "bench/places_reply.hpp"
#include "bench/process_memory.hpp"

namespace {

constexpr int kPlaces = 10000;

// Answers the places request with the canned reply, and any other action with a bare success.
class CannedBackend {
 public:
  explicit CannedBackend(std::string reply) : reply_(std::move(reply)) {
    server_.Post("/api/auth/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
      const bool places = req.matches[1] == "GETPLACESBYCATEGORY";
      res.set_content(places ? reply_ : "{\"STATUS\":0}", "application/json; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) std::abort();
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~CannedBackend() {
    server_.stop();
    thread_.join();
  }
  std::string api_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/auth/"; }

 private:
  std::string reply_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct Memory {
  double resident = 0;  // bytes
  double heap = 0;      // bytes the allocator has handed out
};

Memory Now() {
  Memory m;
  m.resident = bench::ResidentBytes();
  m.heap = static_cast<double>(bench::HeapInUse());
  return m;
}

// The first reading of the process: what it leaves behind counts in full.
void BM_TenThousandPlacesHeld(benchmark::State& state) {
  const std::string reply = bench::PlacesByCategoryReply(kPlaces);
  CannedBackend backend(reply);
  bench::Services app(backend.api_url());
  const auto size = static_cast<double>(reply.size());
  Memory before, held, cleared;
  for (auto _ : state) {
    app.dm->Lugares.clear();
    before = Now();
    app.rs->GetPlacesByCategory("3", {app.dm, app.dm->Lugares}, {});
    app.Settle();
    held = Now();
    if (app.dm->Lugares.size() != kPlaces) state.SkipWithError("the places were not read");
    state.PauseTiming();
    app.dm->Lugares.clear();
    cleared = Now();
    state.ResumeTiming();
  }
  state.counters["x_reply"] = (held.resident - before.resident) / size;
  state.counters["x_records"] = (held.resident - cleared.resident) / size;
  state.counters["x_kept"] = (cleared.resident - before.resident) / size;
  state.counters["x_heap"] = (held.heap - before.heap) / size;
  state.counters["x_heap_kept"] = (cleared.heap - before.heap) / size;
  state.counters["reply_MB"] = size / 1e6;
}

BENCHMARK(BM_TenThousandPlacesHeld)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

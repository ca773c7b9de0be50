// Reading a GETPLACESBYCATEGORY reply of 10,000 places into records, beside simdjson's bare DOM
// parse of the same text and the same reading written with nlohmann/json. Run the three in
// registration order: each later one reports its time as a ratio of the earlier ones.
//   "x_bare_parse": time / bare parse (the reader aims at 2 or less)
//   "x_reader":     nlohmann's time / the reader's (aims at 8 or more)
//   "x_reply_held": heap the read list holds / the reply's size (aims at 1.5 or less)

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "backend/place_reading.hpp"
#include "bench/nlohmann_reading.hpp"
#include "bench/places_reply.hpp"
#include "core/catalogue_records.hpp"
#include "platform/json.hpp"

namespace {

constexpr int kPlaces = 10000;

const std::string& Reply() {
  static const std::string text = bench::PlacesByCategoryReply(kPlaces);
  return text;
}

// Seconds per iteration of the last finished run of each benchmark.
double bare_parse_seconds = 0;
double reader_seconds = 0;

using Clock = std::chrono::steady_clock;

double SecondsPerIteration(Clock::time_point start, const benchmark::State& state) {
  const std::chrono::duration<double> spent = Clock::now() - start;
  return state.iterations() ? spent.count() / static_cast<double>(state.iterations()) : 0;
}

void Report(benchmark::State& state, double seconds) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Reply().size()));
  state.SetItemsProcessed(state.iterations() * kPlaces);
  if (bare_parse_seconds > 0) state.counters["x_bare_parse"] = seconds / bare_parse_seconds;
}

// Heap in use, the allocator's own headers included.
std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// What a list read from the reply keeps on the heap once the document is gone, per reply byte.
// A first reading leaves the reader's buffers in place, so that only the list is counted.
double HeldPerReplyByte() {
  core::LugarList lugares;
  const auto read = [&lugares] {
    auto doc = platform::JsonDocument::Parse(Reply());
    if (doc.ok())
      backend::ReadLugares(doc->root()["LUGARES"], backend::PlaceMembers::kCatalogue, lugares);
  };
  read();
  lugares = core::LugarList();
  const std::size_t before = HeapInUse();
  read();
  const std::size_t after = HeapInUse();
  return static_cast<double>(after - before) / static_cast<double>(Reply().size());
}

void BM_BareDomParse(benchmark::State& state) {
  const std::string& text = Reply();
  simdjson::dom::parser parser;
  const auto start = Clock::now();
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(root);
  }
  bare_parse_seconds = SecondsPerIteration(start, state);
  Report(state, bare_parse_seconds);
}

// As the reading thread reads a reply: parsed in place, the body received with the padding.
void BM_ReadPlacesReply(benchmark::State& state) {
  std::string text;
  text.reserve(Reply().size() + platform::kJsonPadding);
  text = Reply();
  platform::JsonParser parser;
  core::LugarList lugares;
  const auto start = Clock::now();
  for (auto _ : state) {
    auto doc = parser.Parse(text);
    if (!doc.ok() || !doc->root()["STATUS"].equals(0)) {
      state.SkipWithError("reply not read");
      break;
    }
    backend::ReadLugares(doc->root()["LUGARES"], backend::PlaceMembers::kCatalogue, lugares);
    benchmark::DoNotOptimize(lugares.data());
  }
  if (lugares.size() != kPlaces) state.SkipWithError("wrong number of places");
  reader_seconds = SecondsPerIteration(start, state);
  Report(state, reader_seconds);
  lugares.clear();
  state.counters["x_reply_held"] = HeldPerReplyByte();
}

void BM_ReadPlacesReplyNlohmann(benchmark::State& state) {
  const std::string& text = Reply();
  core::LugarList lugares;
  const auto start = Clock::now();
  for (auto _ : state) {
    if (!bench::ReadPlacesWithNlohmann(text, lugares)) {
      state.SkipWithError("reply not read");
      break;
    }
    benchmark::DoNotOptimize(lugares.data());
  }
  if (lugares.size() != kPlaces) state.SkipWithError("wrong number of places");
  const double seconds = SecondsPerIteration(start, state);
  Report(state, seconds);
  if (reader_seconds > 0) state.counters["x_reader"] = seconds / reader_seconds;
}

BENCHMARK(BM_BareDomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlacesReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlacesReplyNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Reading a GETPLACESBYCATEGORY reply of 10,000 places into records, beside simdjson's bare DOM
// parse of the same text and the same reading written with nlohmann/json. Run them in
// registration order: each later one reports its time as a ratio of the earlier ones.
//   "x_bare_parse": time / bare parse (the reader aims at 2 or less)
//   "x_reader":     nlohmann's time / the reader's (aims at 8 or more)
//   "x_reply_held": heap the read list holds / the reply's size (aims at 1.5 or less)
// Three more take the reading apart, to show where its time goes: the reading thread's parse
// alone, the records' reading alone, and the whole reading by a parser that keeps every buffer
// (no bound), with what that parser then keeps resident ("x_kept_resident", per reply byte).

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>

#include "backend/place_reading.hpp"
#include "bench/nlohmann_reading.hpp"
#include "bench/places_reply.hpp"
#include "bench/process_memory.hpp"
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
  const std::size_t before = bench::HeapInUse();
  read();
  const std::size_t after = bench::HeapInUse();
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

// The reply as the reading thread has it: its body received with the padding, parsed in place.
std::string PaddedReply() {
  std::string text;
  text.reserve(Reply().size() + platform::kJsonPadding);
  text = Reply();
  return text;
}

// One reading: parse, check "STATUS", read the places. False when the reply was not read.
bool ReadOnce(platform::JsonParser& parser, const std::string& text, core::LugarList& lugares) {
  auto doc = parser.Parse(text);
  if (!doc.ok() || !doc->root()["STATUS"].equals(0)) return false;
  backend::ReadLugares(doc->root()["LUGARES"], backend::PlaceMembers::kCatalogue, lugares);
  return true;
}

// The whole reading of `parser`, timed; its seconds per iteration.
double TimeReadings(benchmark::State& state, platform::JsonParser& parser) {
  const std::string text = PaddedReply();
  core::LugarList lugares;
  const auto start = Clock::now();
  for (auto _ : state) {
    if (!ReadOnce(parser, text, lugares)) {
      state.SkipWithError("reply not read");
      break;
    }
    benchmark::DoNotOptimize(lugares.data());
  }
  if (lugares.size() != kPlaces) state.SkipWithError("wrong number of places");
  const double seconds = SecondsPerIteration(start, state);
  Report(state, seconds);
  return seconds;
}

// As the reading thread reads a reply, with its parser and that parser's bound.
void BM_ReadPlacesReply(benchmark::State& state) {
  platform::JsonParser parser;
  reader_seconds = TimeReadings(state, parser);
  state.counters["x_reply_held"] = HeldPerReplyByte();
}

// The reading thread's parse alone: a reply above the parser's bound gets fresh buffers.
void BM_ReaderParseAlone(benchmark::State& state) {
  const std::string text = PaddedReply();
  platform::JsonParser parser;
  const auto start = Clock::now();
  for (auto _ : state) {
    auto doc = parser.Parse(text);
    if (!doc.ok()) {
      state.SkipWithError("parse failed");
      break;
    }
    benchmark::DoNotOptimize(doc->root());
  }
  Report(state, SecondsPerIteration(start, state));
}

// The records' reading alone, from one parsed reply.
void BM_ReadPlacesFromParsed(benchmark::State& state) {
  const std::string text = PaddedReply();
  platform::JsonParser parser;
  auto doc = parser.Parse(text);
  if (!doc.ok()) {
    state.SkipWithError("parse failed");
    return;
  }
  const platform::JsonValue array = doc->root()["LUGARES"];
  core::LugarList lugares;
  const auto start = Clock::now();
  for (auto _ : state) {
    backend::ReadLugares(array, backend::PlaceMembers::kCatalogue, lugares);
    benchmark::DoNotOptimize(lugares.data());
  }
  if (lugares.size() != kPlaces) state.SkipWithError("wrong number of places");
  Report(state, SecondsPerIteration(start, state));
}

// The whole reading again, by a parser without a bound: its buffers stay warm between replies,
// and stay resident after them.
void BM_ReadPlacesReplyKeptBuffers(benchmark::State& state) {
  const std::string text = PaddedReply();
  core::LugarList lugares;
  double kept = 0;
  {
    const double before = bench::ResidentBytes();
    platform::JsonParser parser(std::numeric_limits<std::size_t>::max());
    if (!ReadOnce(parser, text, lugares)) state.SkipWithError("reply not read");
    lugares = core::LugarList();
    kept = bench::ResidentBytes() - before;
  }
  platform::JsonParser parser(std::numeric_limits<std::size_t>::max());
  TimeReadings(state, parser);
  state.counters["x_kept_resident"] = kept / static_cast<double>(Reply().size());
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
BENCHMARK(BM_ReaderParseAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlacesFromParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlacesReplyKeptBuffers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

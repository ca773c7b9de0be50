// The live place map drawn from tiles, headless: a 360 x 256 view (the bottom of the phone's
// screen, as the details screens place it) over an otherwise empty world, the development
// backend serving the tiles, drawn at the headless scale and at the window's. Each figure is one
// shell frame: the engine frame, the map's
// overlay asking for its tiles and placing them, and the drawing of the whole frame.
// Reports
//   "of_frame": the measured time / 1/60 s
//   BM_MapFirstFrameCachedTiles: the frame that opens the view, its tiles held (goal: under 0.25)
//   BM_MapPanTileWidthCachedTiles: one frame of a drag by a tile's width (goal: under 0.1)
//   BM_MapFromDiskUntilDrawn: a new run's opening until every tile is drawn from the disk store

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/map_tiles.hpp"
#include "app/shell.hpp"
#include "bench/bench_services.hpp"
#include "devserver/server.hpp"
#include "platform/tile_store.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;
constexpr platform::ScreenRect kRect{0, 0, 360, 256};
constexpr platform::LatLng kPlace{20.635021, -87.065927};  // a restaurant of the demo data
constexpr float kZoom = 14;

class MapBench {
 public:
  // `scale`: frame pixels per screen pixel, 1 headless, 1.5 in the shell's window.
  explicit MapBench(double scale = 1) : store_dir_(bench::ScratchDirectory() + "/Tiles") {
    devserver::Settings s;
    s.hashing = devserver::PasswordHashing::FastForTests();
    server_ = std::make_unique<devserver::Server>(s);
    if (!server_->Start().ok()) return;
    std::string error;
    shell_ = app::Shell::Open(app::ShellSettings{}, true, scale, error);
    if (!shell_) return;
    shell_->log().set_echo(platform::LogEcho::None);
    shell_->log().set_recording(false);
    auto& phone = shell_->phone();
    phone.maps =
        std::make_unique<platform::NativeMaps>("https://maps.example/dir", phone.device.links);
    shell_->before_frame = [this] {
      http_.Poll();
      if (tiles_) tiles_->Poll(shell_->world().time());
    };
    NewRun();
  }
  ~MapBench() {
    if (shell_) shell_->before_frame = nullptr;
    tiles_.reset();
  }
  bool ok() const { return shell_ != nullptr; }

  // Nothing in memory, the disk store as the last run left it.
  void NewRun() {
    tiles_.reset();
    store_ = std::make_unique<platform::DiskTileStore>(store_dir_, 64ull << 20);
    tiles_ = std::make_shared<app::MapTiles>(
        http_, app::MapTilesConfig{server_->base_url() + "tiles/{z}/{x}/{y}.png"}, store_.get(),
        nullptr);
    shell_->overlays().SetMapTiles(tiles_, "Map: Paseo development tiles");
  }

  std::shared_ptr<platform::MapView> Open(platform::LatLng centre = kPlace) {
    if (view_) view_->Dismiss();
    view_ = shell_->phone().maps->CreateMap({{centre, kZoom, 0, 0}});
    view_->Show(kRect, [] {});
    view_->MakeReady();
    view_->AddMarker({centre, "Cochinita Pibil Don Julián"});
    return view_;
  }
  void Frame() { shell_->Frame(kFrame); }
  // Frames until every asked tile is held or failed.
  void Settle() {
    Frame();
    for (int i = 0; i < 2000 && tiles_->busy(); ++i) {
      http_.Wait(std::chrono::milliseconds(2));
      Frame();
    }
    Frame();
  }
  app::MapTiles& tiles() { return *tiles_; }
  platform::MapView& view() { return *view_; }

 private:
  platform::Http http_;
  std::unique_ptr<devserver::Server> server_;
  std::unique_ptr<app::Shell> shell_;
  std::string store_dir_;
  std::unique_ptr<platform::DiskTileStore> store_;
  std::shared_ptr<app::MapTiles> tiles_;
  std::shared_ptr<platform::MapView> view_;
};

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void BM_MapFirstFrameCachedTiles(benchmark::State& state) {
  MapBench bench(state.range(0) / 10.0);
  if (!bench.ok()) return state.SkipWithError("no shell or backend");
  bench.Open();
  bench.Settle();  // the tiles fetched once, now held
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    bench.Open();
    bench.Frame();
    const double spent = Seconds(start);
    state.SetIterationTime(spent);
    total += spent;
  }
  if (bench.tiles().busy()) state.SkipWithError("a tile was not held");
  state.counters["of_frame"] = total / static_cast<double>(state.iterations()) / kFrame;
}

void BM_MapPanTileWidthCachedTiles(benchmark::State& state) {
  MapBench bench(state.range(0) / 10.0);
  if (!bench.ok()) return state.SkipWithError("no shell or backend");
  // Every tile the steps show, fetched once: the view at its two places.
  bench.Open();
  bench.Settle();
  bench.view().DragBy(platform::kTileSize, 0);
  bench.Settle();
  bench.view().DragBy(-platform::kTileSize, 0);
  bench.Settle();
  double total = 0;
  int step = 0;
  for (auto _ : state) {
    const double dx = (step++ % 2 == 0 ? 1 : -1) * platform::kTileSize;  // there and back
    const auto start = Clock::now();
    bench.view().DragBy(dx, 0);
    bench.Frame();
    const double spent = Seconds(start);
    state.SetIterationTime(spent);
    total += spent;
  }
  bench.view().EndGesture();
  if (bench.tiles().busy()) state.SkipWithError("a tile was not held");
  state.counters["of_frame"] = total / static_cast<double>(state.iterations()) / kFrame;
}

void BM_MapFromDiskUntilDrawn(benchmark::State& state) {
  MapBench bench;
  if (!bench.ok()) return state.SkipWithError("no shell or backend");
  bench.Open();
  bench.Settle();  // on disk from here on
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.NewRun();
    state.ResumeTiming();
    const auto start = Clock::now();
    bench.Open();
    bench.Settle();
    const double spent = Seconds(start);
    state.SetIterationTime(spent);
    total += spent;
    if (bench.tiles().downloads_started() != 0) state.SkipWithError("a tile was downloaded");
  }
  state.counters["of_frame"] = total / static_cast<double>(state.iterations()) / kFrame;
}

// The argument is the frame's scale in tenths: 10 headless, 15 as the window draws.
BENCHMARK(BM_MapFirstFrameCachedTiles)
    ->Arg(10)
    ->Arg(15)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapPanTileWidthCachedTiles)
    ->Arg(10)
    ->Arg(15)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFromDiskUntilDrawn)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

#include "app/map_overlay.hpp"
#include "app/map_tiles.hpp"
#include "app/script_runner.hpp"
#include "devserver/server.hpp"
#include "platform/tile_store.hpp"
#include "tests/app/demo_shell.hpp"

namespace app {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kFailedGrey{158, 158, 158};
constexpr Rgb kLoading{230, 230, 222};
constexpr Rgb kSea{170, 211, 223};
constexpr Rgb kLand{236, 232, 220};
constexpr Rgb kPin{217, 51, 38};

// A real development backend serving tiles, a tile loader with a disk store in a scratch
// directory, and a map view shown over the demo layout at the bottom of the screen.
class MapViewTest : public DemoShellTest {
 protected:
  static constexpr platform::ScreenRect kRect{0, 0, 360, 256};  // y up: the bottom of the screen

  void SetUp() override {
    DemoShellTest::SetUp();
    devserver::Settings s;
    s.hashing = devserver::PasswordHashing::FastForTests();
    server_ = std::make_unique<devserver::Server>(s);
    ASSERT_TRUE(server_->Start().ok());
    store_dir_ = Dir("tiles");
    OpenTiles();
    auto& phone = shell_->phone();
    phone.maps =
        std::make_unique<platform::NativeMaps>("https://maps.example/dir", phone.device.links);
    shell_->before_frame = [this] {
      http_.Poll();
      if (tiles_) tiles_->Poll(shell_->world().time());
    };
  }
  void TearDown() override {
    shell_->before_frame = nullptr;
    tiles_.reset();
    server_->Stop();
  }

  // A fresh loader, as a new run has: nothing in memory, the same disk.
  void OpenTiles(std::size_t max_downloads = 4) {
    tiles_.reset();
    store_ = std::make_unique<platform::DiskTileStore>(store_dir_, 1 << 24);
    MapTilesConfig config{server_->base_url() + "tiles/{z}/{x}/{y}.png"};
    config.retry_seconds = 0.5;
    config.max_downloads = max_downloads;
    config.stale_seconds = 0.2;
    tiles_ = std::make_shared<MapTiles>(http_, config, store_.get(), &shell_->log());
    shell_->overlays().SetMapTiles(tiles_, "Test tiles");
  }

  std::shared_ptr<platform::MapView> Open(platform::LatLng centre, float zoom,
                                          platform::ScreenRect rect = kRect) {
    if (view_) view_->Dismiss();
    view_ = shell_->phone().maps->CreateMap({{centre, zoom, 0, 0}});
    view_->Show(rect, [] {});
    return view_;
  }

  void Frame() { shell_->Frame(shell_->settings().frame_seconds); }
  // Frames until every asked tile has arrived or failed.
  void Settle() {
    Frame();
    // By the clock, not by frames: a frame that paints nothing new takes next to no time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tiles_->busy() && std::chrono::steady_clock::now() < deadline) {
      http_.Wait(std::chrono::milliseconds(5));
      Frame();
    }
    Frame();
    ASSERT_FALSE(tiles_->busy()) << tiles_->downloads_started() << " " << http_.in_flight();
  }
  void Seconds(double s) {
    for (double t = 0; t < s; t += shell_->settings().frame_seconds) Frame();
  }

  std::set<std::string> TileRequests() const {
    std::set<std::string> paths;
    for (const auto& r : server_->RequestLog())
      if (r.path.starts_with("/tiles/")) paths.insert(r.path);
    return paths;
  }
  std::size_t TileRequestCount() const {
    const std::vector<devserver::LoggedRequest> log = server_->RequestLog();
    return std::count_if(log.begin(), log.end(),
                         [](const auto& r) { return r.path.starts_with("/tiles/"); });
  }

  // A frame pixel; (x, y) from the top-left of the view's rectangle.
  Rgb Pixel(int x, int y) {
    SDL_Surface* s = shell_->display().frame();
    const int sy = shell_->settings().screen_height - static_cast<int>(kRect.height) + y;
    auto* row = static_cast<const Uint8*>(s->pixels) + sy * s->pitch;
    Uint8 r, g, b;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b);
    return {r, g, b};
  }

  platform::Http http_;
  std::unique_ptr<devserver::Server> server_;
  std::string store_dir_;
  std::unique_ptr<platform::DiskTileStore> store_;
  std::shared_ptr<MapTiles> tiles_;
  std::shared_ptr<platform::MapView> view_;
};

// 100 pixels east of the corner of four zoom-10 tiles: a 360-pixel view spans three columns.
platform::LatLng CornerEastBy100() {
  return platform::FromTilePixel({{10, 264, 452}, 100, 0});
}

TEST_F(MapViewTest, AsksForExactlyTheTilesThatCoverIt) {
  Open(CornerEastBy100(), 10);
  Settle();
  EXPECT_EQ(TileRequests(),
            (std::set<std::string>{"/tiles/10/263/451.png", "/tiles/10/264/451.png",
                                   "/tiles/10/265/451.png", "/tiles/10/263/452.png",
                                   "/tiles/10/264/452.png", "/tiles/10/265/452.png"}));
  EXPECT_EQ(TileRequestCount(), 6u);  // each once
  for (int x : {30, 180, 330}) EXPECT_NE(Pixel(x, 200), kLoading) << x;
}

TEST_F(MapViewTest, DownloadsAreFewAtATimeAndTilesNoLongerShownAreNotFetched) {
  OpenTiles(2);
  devserver::Fault slow;
  slow.kind = devserver::FaultKind::kDelay;
  slow.delay_ms = 300;
  server_->SetFault("TILES", slow);
  Open(CornerEastBy100(), 10);  // six tiles, looked for on disk first
  for (int i = 0; i < 100 && tiles_->downloads_in_flight() < 2; ++i) {
    http_.Wait(std::chrono::milliseconds(2));
    Frame();
  }
  Frame();
  EXPECT_EQ(tiles_->downloads_in_flight(), 2u);
  // The visitor moves on before the other four were sent: a view of one tile elsewhere.
  Open(platform::FromTilePixel({{3, 2, 3}, 128, 128}), 3, {0, 0, 256, 256});
  Settle();
  server_->ClearFaults();
  std::size_t first_view = 0;
  for (const std::string& path : TileRequests()) first_view += path.starts_with("/tiles/10/");
  EXPECT_EQ(first_view, 2u);
  EXPECT_TRUE(TileRequests().contains("/tiles/3/2/3.png"));
  EXPECT_EQ(tiles_->state({10, 265, 452}), TileState::kMissing);
}

TEST_F(MapViewTest, FailedOrCorruptTileIsGreyAndAskedAgainLater) {
  struct Case {
    const char* name;
    devserver::FaultKind kind;
    int status;
    int z;
  };
  const Case cases[] = {
      {"corrupt bytes", devserver::FaultKind::kMalformedJson, 200, 6},
      {"cut-off reply", devserver::FaultKind::kTruncatedBody, 200, 7},
      {"not found", devserver::FaultKind::kHttpStatus, 404, 8},
      {"server error", devserver::FaultKind::kHttpStatus, 500, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    devserver::Fault fault;
    fault.kind = c.kind;
    fault.http_status = c.status;
    fault.remaining = 1;
    server_->SetFault("TILES", fault);
    // A view of exactly one tile, so the spoiled reply is that tile's.
    const platform::LatLng centre = platform::FromTilePixel({{c.z, 8, 14}, 128, 128});
    Open(centre, static_cast<float>(c.z), {0, 0, 256, 256});
    Settle();
    EXPECT_EQ(tiles_->state({c.z, 8, 14}), TileState::kFailed);
    EXPECT_EQ(Pixel(128, 128), kFailedGrey);
    const std::size_t asked = TileRequestCount();
    Frame();
    EXPECT_EQ(TileRequestCount(), asked);  // not before its time
    Seconds(0.6);
    Settle();
    EXPECT_EQ(TileRequestCount(), asked + 1);
    EXPECT_EQ(tiles_->state({c.z, 8, 14}), TileState::kReady);
    EXPECT_NE(Pixel(128, 128), kFailedGrey);
  }
}

TEST_F(MapViewTest, MarkerAndItsTitleAtThePlacesPixel) {
  auto view = Open({20.6296, -87.0739}, 10);
  Frame();  // ready
  view->AddMarker({{20.65, -87.05}, "Cochinita Pibil"});
  Settle();
  // The place is 197.4, 112.1 pixels into the view at zoom 10; the pin's head is above it.
  EXPECT_EQ(Pixel(197, 112 - 4), kPin);
  EXPECT_EQ(Pixel(197, 112 - 8 - 7), kPin);
  EXPECT_NE(Pixel(187, 112 - 8 - 7), kPin);  // the head is 14 pixels wide
  engine::SceneObject* title = shell_->world().Find("Overlay/Maps/Map/Markers/Marker/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->active_in_hierarchy());
  engine::SceneObject* credit = shell_->world().Find("Overlay/Maps/Map/Attribution/Text");
  ASSERT_NE(credit, nullptr);
  EXPECT_EQ(credit->GetComponent<engine::Text>()->text, "Test tiles");
}

TEST_F(MapViewTest, SecondOpeningDrawsFromDiskWithNoRequest) {
  Open({20.6296, -87.0739}, 12);
  Settle();
  const std::size_t first = TileRequestCount();
  EXPECT_GT(first, 0u);
  const Rgb drawn = Pixel(180, 128);
  view_->Dismiss();
  Frame();

  OpenTiles();  // a new run: memory empty, the same disk
  Open({20.6296, -87.0739}, 12);
  Settle();
  EXPECT_EQ(TileRequestCount(), first);
  EXPECT_EQ(Pixel(180, 128), drawn);
  EXPECT_EQ(tiles_->downloads_started(), 0u);
}

// The buttons in the top-right corner zoom in and out around the middle, and bring the place
// back after a drag moved it away.
TEST_F(MapViewTest, PlusMinusAndCentreButtonsOverTheMap) {
  const platform::LatLng place{20.65, -87.05};
  auto view = Open(place, 10);
  Frame();  // ready
  view->AddMarker({place, "Cochinita Pibil"});
  Settle();
  ScriptRunner runner(*shell_, Dir("shots"));
  struct Step {
    const char* command;
    float zoom;
  } const steps[] = {
      {"tap Overlay/Maps/Map/Controls/ZoomIn", 11},
      {"tap Overlay/Maps/Map/Controls/ZoomIn", 12},
      {"tap Overlay/Maps/Map/Controls/ZoomOut", 11},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    const ScriptOutcome outcome = runner.RunText(std::string(step.command) + "\n");
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_FLOAT_EQ(view->camera().zoom, step.zoom);
    EXPECT_NEAR(view->camera().target.latitude, place.latitude, 1e-9) << "around the middle";
  }
  ASSERT_TRUE(runner.RunText("drag Overlay/Maps/Map 150 0\n").ok());
  ASSERT_GT(std::abs(view->camera().target.longitude - place.longitude), 1e-4);
  const ScriptOutcome centre = runner.RunText("tap Overlay/Maps/Map/Controls/Centre\nframes 60\n");
  ASSERT_TRUE(centre.ok()) << centre.error;
  EXPECT_NEAR(view->camera().target.latitude, place.latitude, 1e-6);
  EXPECT_NEAR(view->camera().target.longitude, place.longitude, 1e-6);
  EXPECT_FLOAT_EQ(view->camera().zoom, 11) << "the zoom stays";
}

TEST_F(MapViewTest, DragPansWheelZoomsAndCoarserTilesStandInMeanwhile) {
  auto view = Open({20.6296, -87.0739}, 10);
  Settle();
  const platform::LatLng before = view->camera().target;
  ScriptRunner runner(*shell_, Dir("shots"));
  ASSERT_TRUE(runner.RunText("drag Overlay/Maps/Map 128 0\n").ok());
  EXPECT_NEAR(view->camera().target.longitude, before.longitude - 128 * 360.0 / (256 * 1024), 1e-6);
  EXPECT_FALSE(view->in_gesture());

  devserver::Fault slow;
  slow.kind = devserver::FaultKind::kDelay;
  slow.delay_ms = 300;
  server_->SetFault("TILES", slow);
  ASSERT_TRUE(runner.RunText("scroll Overlay/Maps/Map 1\n").ok());
  EXPECT_FLOAT_EQ(view->camera().zoom, 10 + kWheelZoomStep);
  Frame();
  // Level 11 is on its way; level 10 fills the view scaled, nowhere the loading colour.
  for (int x : {20, 180, 340}) EXPECT_NE(Pixel(x, 128), kLoading) << x;
  server_->ClearFaults();
  Settle();
}

}  // namespace
}  // namespace app

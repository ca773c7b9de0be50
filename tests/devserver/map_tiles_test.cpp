#include "devserver/map_tiles.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "tests/devserver/test_support.hpp"

namespace devserver::testing {
namespace {

// A town on the coast of the demo's region.
const std::vector<TileDestination> kTowns = {{"Playa del Carmen", 20.6296, -87.0739, 6}};

struct Rgb8 {
  int r, g, b;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};
constexpr Rgb8 kTownDot{70, 80, 110};
constexpr Rgb8 kStreet{255, 255, 255};
constexpr Rgb8 kSea{170, 211, 223};
constexpr Rgb8 kLand{236, 232, 220};

// The tile of `z` holding the position and the pixel of it inside that tile.
struct Where {
  int x, y, px, py;
};
// Web Mercator with 2^z tiles on each axis, x counted eastwards from longitude -180 and y
// southwards from the north edge. For longitude -87.0739 at zoom 2, x is 92.9261 / 360 * 4 =
// 1.0325, so tile 1 and pixel 0.0325 * 256 = 8.
Where TileOf(double lat, double lon, int z) {
  const double n = std::exp2(z), phi = lat * std::numbers::pi / 180;
  const double x = (lon + 180) / 360 * n;
  const double y = (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * n;
  return {static_cast<int>(x), static_cast<int>(y), static_cast<int>((x - std::floor(x)) * 256),
          static_cast<int>((y - std::floor(y)) * 256)};
}

DecodedPicture Render(int z, int x, int y, uint64_t seed = kTestSeed, bool debug_marks = false) {
  Result<std::string> png = RenderMapTile(z, x, y, seed, kTowns, debug_marks);
  EXPECT_TRUE(png.ok()) << png.error();
  return png.ok() ? DecodePicture(png.value()) : DecodedPicture{};
}

Rgb8 At(const DecodedPicture& p, int x, int y) {
  // Rows are packed with three bytes per pixel: at width 256, pixel (1, 2) starts at (2 * 256 + 1)
  // * 3 = 1539. There is no bounds check, so the pixel must lie inside the picture.
  const size_t i = (static_cast<size_t>(y) * p.width + x) * 3;
  return {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]};
}

int Count(const DecodedPicture& p, Rgb8 colour) {
  int n = 0;
  // Starts at 1 to leave out the first row and column, which carry the tile border.
  for (int y = 1; y < p.height; ++y)
    for (int x = 1; x < p.width; ++x) n += At(p, x, y) == colour;
  return n;
}

TEST(MapTilesTest, TownTileShowsItsDotAndStreetsOnceTheyCanBeRead) {
  struct Case {
    int z;
    bool streets;
  };
  // Streets must be absent at zoom 12 and present at 15; the levels between are not pinned down.
  for (const Case c : {Case{9, false}, Case{12, false}, Case{15, true}, Case{17, true}}) {
    SCOPED_TRACE(c.z);
    const Where w = TileOf(kTowns[0].lat, kTowns[0].lon, c.z);
    const DecodedPicture tile = Render(c.z, w.x, w.y);
    ASSERT_TRUE(tile.ok);
    ASSERT_EQ(tile.width, 256);
    ASSERT_EQ(tile.height, 256);
    // Holds only while the renderer's projection agrees with TileOf to within the size of the dot.
    EXPECT_EQ(At(tile, w.px, w.py), kTownDot);
    EXPECT_EQ(Count(tile, kStreet) > 0, c.streets);
  }
}

TEST(MapTilesTest, TheWorldHasLandAndSeaAndTilesAreDeterministicFromTheSeed) {
  int land = 0, sea = 0;
  // Zoom 2 is the whole world in 4 x 4 tiles, so each colour has to cover more than one tile's
  // area out of sixteen.
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) {
      const DecodedPicture tile = Render(2, x, y);
      land += Count(tile, kLand);
      sea += Count(tile, kSea);
    }
  }
  EXPECT_GT(land, 256 * 256);
  EXPECT_GT(sea, 256 * 256);

  const Result<std::string> once = RenderMapTile(3, 2, 3, kTestSeed, kTowns);
  const Result<std::string> again = RenderMapTile(3, 2, 3, kTestSeed, kTowns);
  const Result<std::string> other = RenderMapTile(3, 2, 3, kTestSeed + 1, kTowns);
  ASSERT_TRUE(once.ok() && again.ok() && other.ok());
  EXPECT_EQ(once.value(), again.value());
  EXPECT_NE(once.value(), other.value());
}

TEST(MapTilesTest, TownsStandOnLand) {
  const Where w = TileOf(kTowns[0].lat, kTowns[0].lon, 11);
  const DecodedPicture tile = Render(11, w.x, w.y);
  // Near the dot, below the label under it.
  ASSERT_LT(w.py + 40, 256);
  EXPECT_EQ(At(tile, std::min(255, w.px + 20), w.py + 40), kLand);
}

// What a visitor sees is a plain map; the border and the address are for tests that ask.
TEST(MapTilesTest, BorderAndAddressOnlyWithDebugMarks) {
  constexpr Rgb8 kBorder{150, 160, 170};
  auto ink_in_corner = [](const DecodedPicture& p) {
    constexpr Rgb8 kInk{40, 40, 50};
    int n = 0;
    for (int y = 1; y < 14; ++y)
      for (int x = 1; x < 60; ++x) n += At(p, x, y) == kInk;
    return n;
  };
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    const Where w = TileOf(kTowns[0].lat, kTowns[0].lon, 11);
    const DecodedPicture tile = Render(11, w.x, w.y, kTestSeed, debug);
    ASSERT_TRUE(tile.ok);
    EXPECT_EQ(At(tile, 128, 0) == kBorder, debug);
    EXPECT_EQ(At(tile, 0, 128) == kBorder, debug);
    EXPECT_EQ(ink_in_corner(tile) > 0, debug);
  }
}

TEST(MapTilesTest, TheServerDrawsDebugMarksOnlyWhenToldTo) {
  Settings s = TestSettings();
  s.db_path = SeededDatabaseCopy();
  s.debug_tiles = true;
  Server marked(s);
  ASSERT_TRUE(marked.Start().ok());
  const DecodedPicture with = DecodePicture(Get(marked, "/tiles/3/2/3.png").body);
  const DecodedPicture without = DecodePicture(Get(SharedServer(), "/tiles/3/2/3.png").body);
  ASSERT_TRUE(with.ok && without.ok);
  EXPECT_EQ(At(with, 128, 0), (Rgb8{150, 160, 170}));
  EXPECT_NE(At(without, 128, 0), (Rgb8{150, 160, 170}));
}

TEST(MapTilesTest, TilesOutsideTheWorldAreRefused) {
  // Zoom 2 has indices 0 to 3, so 4 is the first one past the end on either axis.
  for (const Where& w : {Where{0, 4, 0, 0}, Where{4, 0, 0, 0}, Where{-1, 0, 0, 0}}) {
    EXPECT_FALSE(RenderMapTile(2, w.x, w.y, kTestSeed, kTowns).ok());
  }
  // Tile 0, 0 exists at every zoom, so this refusal can only come from a limit on the zoom itself.
  EXPECT_FALSE(RenderMapTile(20, 0, 0, kTestSeed, kTowns).ok());
}

TEST(MapTilesTest, ServedAtTheirAddressWithTheFaultsOfPictures) {
  Server& server = SharedServer();
  const HttpReply good = Get(server, "/tiles/3/2/3.png");
  ASSERT_EQ(good.status, 200);
  EXPECT_EQ(good.content_type, "image/png");
  EXPECT_TRUE(DecodePicture(good.body).ok);
  EXPECT_EQ(Get(server, "/tiles/3/2/3.png").body, good.body);
  // Zoom 3 has columns 0 to 7, so column 8 is outside; the other two fail on the zoom and on the
  // extension.
  for (const char* path : {"/tiles/3/8/0.png", "/tiles/20/0/0.png", "/tiles/3/2/3.jpg"})
    EXPECT_EQ(Get(server, path).status, 404) << path;

  // One spoiled reply per call: a request must follow before the next call, or the new fault
  // replaces one that was never seen.
  auto spoil = [&](FaultKind kind, int status = 500) {
    Fault fault;
    fault.kind = kind;
    fault.http_status = status;
    fault.delay_ms = 150;
    fault.remaining = 1;
    server.SetFault("TILES", fault);
  };
  spoil(FaultKind::kHttpStatus, 404);
  EXPECT_EQ(Get(server, "/tiles/3/2/3.png").status, 404);
  spoil(FaultKind::kHttpStatus, 500);
  EXPECT_EQ(Get(server, "/tiles/3/2/3.png").status, 500);
  spoil(FaultKind::kTruncatedBody);
  EXPECT_FALSE(Get(server, "/tiles/3/2/3.png").delivered);
  // For a picture this fault keeps status 200 and spoils the bytes, so only decoding reveals it.
  spoil(FaultKind::kMalformedJson);
  const HttpReply corrupt = Get(server, "/tiles/3/2/3.png");
  EXPECT_EQ(corrupt.status, 200);
  EXPECT_FALSE(DecodePicture(corrupt.body).ok);
  spoil(FaultKind::kDelay);
  const auto start = std::chrono::steady_clock::now();
  // The delay must hold back the reply without changing its bytes.
  EXPECT_EQ(Get(server, "/tiles/3/2/3.png").body, good.body);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  // Each fault spoiled one reply only.
  EXPECT_EQ(Get(server, "/tiles/3/2/3.png").status, 200);
}

}  // namespace
}  // namespace devserver::testing

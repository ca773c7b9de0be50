/*
 * Checks the arithmetic of a Web Mercator tile map: positions to tile pixels and back, the tiles
 * that cover a view, and the marker, drag and zoom calculations in view pixels. Most tests walk a
 * table of expected figures; the others check properties that must hold for any correct result,
 * such as round trips and gapless cover. Throughout, a tile is 256 pixels wide at a whole zoom
 * level, column 0 starts at longitude -180 and row 0 lies at the north. Longitudes wrap round,
 * while latitudes are held at the cut-offs.
 */
#include "platform/web_mercator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace platform {
namespace {

// Expected figures worked out separately from the Web Mercator formulas.
struct TileCase {
  const char* name;
  LatLng position;
  int z;
  TileId tile;
  double px, py;
  LatLng back;  // the position read back from the tile pixel
};

// Longitude -87.0739 at zoom 10 lies at (180 - 87.0739) / 360 * 1024 = 264.3231 tiles, which gives
// column 264 and pixel 0.3231 * 256 = 82.72. The edges differ by axis: longitude 180 becomes
// column 0 and reads back as -180, but the south cut-off stays in the last row at pixel 256,
// because there is no row below it.
const TileCase kTileCases[] = {
    {"origin at zoom 0", {0, 0}, 0, {0, 0, 0}, 128, 128, {0, 0}},
    {"Playa del Carmen z10",
     {20.6296, -87.0739},
     10,
     {10, 264, 452},
     82.720996,
     2.477594,
     {20.6296, -87.0739}},
    {"Playa del Carmen z19",
     {20.6296, -87.0739},
     19,
     {19, 135333, 231428},
     113.149724,
     244.528016,
     {20.6296, -87.0739}},
    {"Cancun z15",
     {21.1619, -86.8515},
     15,
     {15, 8478, 14412},
     149.367467,
     114.537216,
     {21.1619, -86.8515}},
    {"southern hemisphere z12",
     {-33.8688, 151.2093},
     12,
     {12, 3768, 2457},
     109.008213,
     250.332666,
     {-33.8688, 151.2093}},
    {"just west of Greenwich z17",
     {51.4779, -0.0015},
     17,
     {17, 65535, 43602},
     116.189867,
     9.248014,
     {51.4779, -0.0015}},
    {"just east of the antimeridian", {0, -179.999}, 3, {3, 0, 4}, 0.005689, 0, {0, -179.999}},
    {"antimeridian from the east wraps to column 0", {0, 180}, 3, {3, 0, 4}, 0, 0, {0, -180}},
    {"north cut-off", {85.05112877980659, -180}, 5, {5, 0, 0}, 0, 0, {85.05112877980659, -180}},
    {"beyond the north cut-off is held at it",
     {89.9, 10},
     4,
     {4, 8, 0},
     113.777778,
     0,
     {85.05112877980659, 10}},
    {"south cut-off belongs to the last row",
     {-85.05112877980659, 179.9999999},
     19,
     {19, 524287, 524287},
     255.962717,
     256,
     {-85.05112877980659, 179.9999999}},
    {"beyond the south cut-off is held at it",
     {-90, 0},
     2,
     {2, 2, 3},
     0,
     256,
     {-85.05112877980659, 0}},
};

TEST(WebMercatorTest, PositionsToTilesAndPixelsAndBack) {
  for (const TileCase& c : kTileCases) {
    SCOPED_TRACE(c.name);
    const TilePixel at = TilePixelAt(c.position, c.z);
    EXPECT_EQ(at.tile, c.tile);
    // The table's pixels are rounded to six decimals, hence the wider tolerance. The way back
    // starts from the computed pixel, not the rounded one, so it can be held to 1e-9.
    EXPECT_NEAR(at.px, c.px, 1e-5);
    EXPECT_NEAR(at.py, c.py, 1e-5);
    const LatLng back = FromTilePixel(at);
    EXPECT_NEAR(back.latitude, c.back.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, c.back.longitude, 1e-9);
  }
}

TEST(WebMercatorTest, EveryZoomLevelRoundTripsAndTilesCountDouble) {
  const LatLng point{20.6296, -87.0739};
  for (int z = kMinTileZoom; z <= kMaxTileZoom; ++z) {
    SCOPED_TRACE(z);
    const TilePixel at = TilePixelAt(point, z);
    // A level has 2^z columns and as many rows, so a valid index stays below 1 << z.
    EXPECT_GE(at.tile.x, 0);
    EXPECT_LT(at.tile.x, 1 << z);
    EXPECT_LT(at.tile.y, 1 << z);
    if (z > 0) {  // a tile's children hold the same position
      const TilePixel parent = TilePixelAt(point, z - 1);
      // Each level doubles the count along both axes, so halving an index and dropping the
      // remainder gives the parent: column 264 at zoom 10 lies in column 132 at zoom 9.
      EXPECT_EQ(at.tile.x / 2, parent.tile.x);
      EXPECT_EQ(at.tile.y / 2, parent.tile.y);
    }
    const LatLng back = FromTilePixel(at);
    EXPECT_NEAR(back.latitude, point.latitude, 1e-10);
    EXPECT_NEAR(back.longitude, point.longitude, 1e-10);
  }
}

TEST(WebMercatorTest, TileLevelIsTheNearestWholeLevelWithinTheServedOnes) {
  struct Case {
    double zoom;
    int level;
  };
  // A half rounds up, as 10.5 gives 11, and results outside the served levels are held at the
  // nearest end: -3 gives 0 and 25 gives 19.
  for (const Case& c : std::vector<Case>{
           {10, 10}, {10.49, 10}, {10.5, 11}, {-3, 0}, {0.2, 0}, {19.4, 19}, {25, 19}}) {
    EXPECT_EQ(TileLevel(c.zoom), c.level) << c.zoom;
  }
}

struct CoverCase {
  const char* name;
  MapViewport view;
  std::vector<TilePlacement> tiles;
};

TEST(WebMercatorTest, CoveringTilesAreExactlyThoseTheViewShows) {
  // Zoom 10.4 is drawn with level 10 tiles enlarged by 2^0.4, about 337.8 pixels each. The view in
  // that case is one such tile wide and centred on a corner where four meet, so it shows a quarter
  // of each.
  const double fractional = 256 * std::exp2(0.4);
  // Placements are listed row by row from the north and from left to right, and x and y are the
  // tile's top left corner in the view. In the 257 pixel view the centre is at 128.5, so the
  // middle tile starts at 128.5 - 128 = 0.5 and its left neighbour at -255.5. In the 600 pixel
  // view the world tile starts at 300 - 128 = 172 and repeats 256 pixels to either side, the same
  // TileId each time.
  const std::vector<CoverCase> cases = {
      {"a view the size of one tile, on its centre",
       {FromTilePixel({{2, 1, 1}, 128, 128}), 2, 256, 256},
       {{{2, 1, 1}, 0, 0, 256}}},
      {"one pixel wider reaches both neighbours",
       {FromTilePixel({{2, 1, 1}, 128, 128}), 2, 257, 256},
       {{{2, 0, 1}, -255.5, 0, 256}, {{2, 1, 1}, 0.5, 0, 256}, {{2, 2, 1}, 256.5, 0, 256}}},
      {"across the antimeridian, columns wrap",
       {{0, 180}, 1, 256, 256},
       {{{1, 1, 0}, -128, -128, 256},
        {{1, 0, 0}, 128, -128, 256},
        {{1, 1, 1}, -128, 128, 256},
        {{1, 0, 1}, 128, 128, 256}}},
      {"wider than the world shows the world tile three times",
       {{0, 0}, 0, 600, 256},
       {{{0, 0, 0}, -84, 0, 256}, {{0, 0, 0}, 172, 0, 256}, {{0, 0, 0}, 428, 0, 256}}},
      {"at the north cut-off no row above the world",
       {{kMaxMercatorLatitude, 0}, 3, 256, 256},
       {{{3, 3, 0}, -128, 128, 256}, {{3, 4, 0}, 128, 128, 256}}},
      {"a fractional zoom draws the nearest level scaled",
       {FromTilePixel({{10, 264, 452}, 0, 0}), 10.4, fractional, fractional},
       {{{10, 263, 451}, -fractional / 2, -fractional / 2, fractional},
        {{10, 264, 451}, fractional / 2, -fractional / 2, fractional},
        {{10, 263, 452}, -fractional / 2, fractional / 2, fractional},
        {{10, 264, 452}, fractional / 2, fractional / 2, fractional}}},
      {"an empty view shows nothing", {{0, 0}, 5, 0, 256}, {}},
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TilePlacement> got = CoveringTiles(c.view, TileLevel(c.view.zoom));
    // This has to stop the test on a mismatch, since the loop below indexes both lists by the same
    // i.
    ASSERT_EQ(got.size(), c.tiles.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].tile, c.tiles[i].tile) << i;
      EXPECT_NEAR(got[i].x, c.tiles[i].x, 1e-6) << i;
      EXPECT_NEAR(got[i].y, c.tiles[i].y, 1e-6) << i;
      EXPECT_NEAR(got[i].size, c.tiles[i].size, 1e-6) << i;
    }
  }
}

TEST(WebMercatorTest, CoveringTilesLeaveNoGapAndNoOverlap) {
  // Every view pixel centre lies in exactly one placement.
  const MapViewport view{{20.6296, -87.0739}, 10.3, 360, 256};
  // Zoom 10.3 gives tiles of about 315.2 pixels, so their edges fall between whole pixels, where
  // rounding a size or a corner would open a gap or an overlap.
  const std::vector<TilePlacement> tiles = CoveringTiles(view, TileLevel(view.zoom));
  for (double y = 0.5; y < view.height; y += 17) {
    for (double x = 0.5; x < view.width; x += 13) {
      // Zero hits means a gap and two an overlap. Left and top edges count as inside and right and
      // bottom ones as outside, so a point on a shared edge belongs to one tile.
      int hits = 0;
      for (const TilePlacement& t : tiles)
        hits += x >= t.x && x < t.x + t.size && y >= t.y && y < t.y + t.size;
      EXPECT_EQ(hits, 1) << x << "," << y;
    }
  }
}

TEST(WebMercatorTest, MarkerPixelOfAKnownPlace) {
  const MapViewport view{{20.6296, -87.0739}, 10, 360, 256};
  struct Case {
    const char* name;
    MapViewport view;
    LatLng position;
    ViewPoint expected;
  };
  // In the antimeridian case the marker is 0.2 degrees east of the centre across the seam. At zoom
  // 5 the world is 8192 pixels wide, so it belongs 0.2 / 360 * 8192 = 4.55 pixels right of 180;
  // without wrapping it would land almost a whole world to the left.
  const std::vector<Case> cases = {
      {"the centre", view, {20.6296, -87.0739}, {180, 128}},
      {"north-east of the centre", view, {20.65, -87.05}, {197.403449, 112.126320}},
      {"across the antimeridian, the near copy",
       {{0, 179.9}, 5, 360, 256},
       {0, -179.9},
       {184.551111, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewPoint at = PointInView(c.position, c.view);
    EXPECT_NEAR(at.x, c.expected.x, 1e-5);
    EXPECT_NEAR(at.y, c.expected.y, 1e-5);
    const LatLng back = PositionAt(at, c.view);
    EXPECT_NEAR(back.latitude, c.position.latitude, 1e-9);
    // The remainder takes out whole turns, so 180.1 and -179.9 count as the same longitude.
    EXPECT_NEAR(std::remainder(back.longitude - c.position.longitude, 360), 0, 1e-9);
  }
}

TEST(WebMercatorTest, DraggingMovesTheCentreTheOtherWayAndStopsAtTheCutOffs) {
  const MapViewport view{{0, 0}, 3, 360, 256};
  // Zoom 3 has 8 columns round the world, so one tile spans 45 degrees.
  const double tile_degrees = 360.0 / 8;
  struct Case {
    const char* name;
    double dx, dy;
    LatLng centre;
  };
  // Five tiles to the left move the centre 225 degrees east, which wraps to -135, that is -180 +
  // 45. The vertical drags of a million pixels go far beyond the 2048 pixel world, so the centre
  // must end exactly at a cut-off.
  const std::vector<Case> cases = {
      {"a tile to the right shows a tile further west", 256, 0, {0, -tile_degrees}},
      {"a tile to the left shows a tile further east", -256, 0, {0, tile_degrees}},
      {"past the antimeridian wraps", -256 * 5, 0, {0, -180 + tile_degrees}},
      {"far down stops at the north cut-off", 0, 1e6, {kMaxMercatorLatitude, 0}},
      {"far up stops at the south cut-off", 0, -1e6, {-kMaxMercatorLatitude, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LatLng centre = DraggedCentre(view, c.dx, c.dy);
    EXPECT_NEAR(centre.latitude, c.centre.latitude, 1e-9);
    EXPECT_NEAR(centre.longitude, c.centre.longitude, 1e-9);
  }
}

TEST(WebMercatorTest, ZoomingKeepsThePositionUnderTheAnchor) {
  const MapViewport view{{20.6296, -87.0739}, 10, 360, 256};
  // The first anchor is the view's centre, where zooming must leave the centre as it is; the other
  // two lie near opposite corners, where the centre has to move to make up for the change of
  // scale.
  for (ViewPoint anchor : {ViewPoint{180, 128}, ViewPoint{10, 240}, ViewPoint{350, 3}}) {
    for (double zoom : {8.0, 10.7, 14.0}) {
      // The position is read in the old view and then located in the new one, so the test needs no
      // expected centre and instead relies on PositionAt and PointInView being inverses.
      const LatLng under = PositionAt(anchor, view);
      MapViewport zoomed = view;
      zoomed.zoom = zoom;
      zoomed.centre = ZoomedCentre(view, zoom, anchor);
      const ViewPoint now = PointInView(under, zoomed);
      EXPECT_NEAR(now.x, anchor.x, 1e-6) << zoom;
      EXPECT_NEAR(now.y, anchor.y, 1e-6) << zoom;
    }
  }
}

TEST(WebMercatorTest, AncestorPartsCoverTheirTile) {
  struct Case {
    TileId tile;
    int levels_up;
    AncestorPart part;
  };
  // Two levels up, an ancestor's side is split into 4 parts of 64 pixels: column 267 is 66 * 4 +
  // 3, so its part starts at 3 * 64 = 192 in column 66, and row 453 is 113 * 4 + 1, so it starts
  // at 64. In the last case three levels are asked for but one exists, so the part is half a tile,
  // 128 pixels, not 32.
  const std::vector<Case> cases = {
      {{10, 264, 452}, 0, {{10, 264, 452}, 0, 0, 256}},
      {{10, 264, 452}, 1, {{9, 132, 226}, 0, 0, 128}},
      {{10, 265, 453}, 1, {{9, 132, 226}, 128, 128, 128}},
      {{10, 267, 453}, 2, {{8, 66, 113}, 192, 64, 64}},
      {{1, 1, 0}, 3, {{0, 0, 0}, 128, 0, 128}},  // no level above 0
  };
  for (const Case& c : cases) {
    const AncestorPart got = AncestorOf(c.tile, c.levels_up);
    EXPECT_EQ(got.tile, c.part.tile);
    // The expected offsets and sizes are whole numbers reached by halving 256, so they are
    // compared exactly, without a tolerance.
    EXPECT_EQ(got.x, c.part.x);
    EXPECT_EQ(got.y, c.part.y);
    EXPECT_EQ(got.size, c.part.size);
  }
}

}  // namespace
}  // namespace platform

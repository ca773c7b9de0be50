#pragma once
// Web Mercator arithmetic for XYZ raster tiles: positions to world points, tiles and pixels and
// back, the tiles that cover a map view, where a position shows in it, and how drags and zooms
// move its centre. Pure functions, no state.
//
// The world is a square from the north cut-off (top) to the south one, 0..1 each way; at zoom z
// it is 256 * 2^z pixels across and 2^z tiles of 256 pixels, tile (0, 0) at the top-left.

#include <vector>

#include "platform/lat_lng.hpp"

namespace platform {

inline constexpr int kTileSize = 256;
inline constexpr int kMinTileZoom = 0;
inline constexpr int kMaxTileZoom = 19;
// Where the square world ends: atan(sinh(pi)) in degrees.
inline constexpr double kMaxMercatorLatitude = 85.05112877980659;

struct WorldPoint {
  double x = 0;  // 0 at longitude -180, growing eastwards
  double y = 0;  // 0 at the north cut-off, growing southwards
};

// The latitude is held within the cut-offs; the longitude is wrapped into -180..180.
WorldPoint ToWorld(LatLng position);
// x wraps around the world; y is held within 0..1.
LatLng FromWorld(WorldPoint point);
// Pixels across the whole world at `zoom` (which may be fractional).
double WorldPixels(double zoom);

struct TileId {
  int z = 0;
  int x = 0;
  int y = 0;
  friend bool operator==(const TileId&, const TileId&) = default;
  friend auto operator<=>(const TileId&, const TileId&) = default;
};

// A position as a tile of zoom level `z` and the pixel inside it (0..256, from its top-left).
struct TilePixel {
  TileId tile;
  double px = 0;
  double py = 0;
};
TilePixel TilePixelAt(LatLng position, int z);
LatLng FromTilePixel(const TilePixel& pixel);

// What a map view shows: its centre, zoom and size in view pixels.
struct MapViewport {
  LatLng centre;
  double zoom = 0;
  double width = 0;
  double height = 0;
};

// The tile level drawn at `zoom`: the nearest whole level within kMinTileZoom..kMaxTileZoom.
int TileLevel(double zoom);

// One tile as drawn: where its top-left corner lands in the view (pixels from the view's
// top-left, y down) and how many view pixels its side takes.
struct TilePlacement {
  TileId tile;
  double x = 0;
  double y = 0;
  double size = 0;
};

// Every tile of `level` that shows in the view, rows top to bottom, each row west to east. Tile
// columns wrap around the antimeridian (a view wider than the world shows a tile twice); rows
// beyond the cut-offs have no tiles.
std::vector<TilePlacement> CoveringTiles(const MapViewport& view, int level);

// A point in the view: pixels from its top-left corner, y down.
struct ViewPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

// Where `position` shows in the view: of its copies around the world, the one nearest the centre.
ViewPoint PointInView(LatLng position, const MapViewport& view);
LatLng PositionAt(ViewPoint point, const MapViewport& view);

// The centre after the content was dragged by (dx, dy) view pixels: it moves the other way,
// wraps around the antimeridian and stops at the cut-offs.
LatLng DraggedCentre(const MapViewport& view, double dx, double dy);
// The centre at `zoom` that keeps the position under `anchor` where it is.
LatLng ZoomedCentre(const MapViewport& view, double zoom, ViewPoint anchor);

// A coarser tile standing in for `tile`: its ancestor `levels_up` levels up and the square of
// it (in the ancestor's pixels, from its top-left) that covers `tile`.
struct AncestorPart {
  TileId tile;
  double x = 0;
  double y = 0;
  double size = 0;
};
AncestorPart AncestorOf(const TileId& tile, int levels_up);

}  // namespace platform

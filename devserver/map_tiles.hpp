#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devserver/database.hpp"
#include "devserver/result.hpp"

namespace devserver {

// The highest zoom level served, as public tile servers do.
inline constexpr int kMaxTileZoom = 19;

struct TileDestination {
  std::string name;
  double lat = 0;
  double lon = 0;
  double radius_km = 0;
};

// The demo destinations the tiles draw, from the database. The caller holds its lock.
std::vector<TileDestination> LoadTileDestinations(Database& db);

// One 256-pixel Web Mercator tile as PNG: land and sea drawn from `seed` (each destination on
// land), streets as a grid of lines around each destination once they are far enough apart to
// read, and each destination's name at its position; with `debug_marks`, also the tile's border
// and its address ("z/x/y") in its corner, for finding a tile in a test. The same arguments
// always give the same bytes. Tiles outside the world are an error.
Result<std::string> RenderMapTile(int z, int x, int y, uint64_t seed,
                                  const std::vector<TileDestination>& destinations,
                                  bool debug_marks = false);

}  // namespace devserver

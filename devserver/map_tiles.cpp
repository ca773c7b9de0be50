/*
 * Draws PNG map tiles of an invented world from a seed and a list of destinations. A position goes
 * from degrees to world coordinates 0..1, then to pixels of the whole map at that zoom, and last
 * to pixels of one tile by taking off the tile's corner. Terrain tells land from sea block by
 * block, and streets, names and debug marks are painted over it in that order. Nothing is kept
 * between tiles: neighbours match at their borders because both are worked out from the same world
 * positions.
 */
#include "devserver/map_tiles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "devserver/canvas.hpp"
#include "devserver/picture_codec.hpp"
#include "devserver/prng.hpp"

namespace devserver {

namespace {

constexpr int kTile = 256;
constexpr double kPi = std::numbers::pi;
constexpr double kEarthKm = 40075.0;  // the equator's length
constexpr Rgb kSea{170, 211, 223};
constexpr Rgb kLand{236, 232, 220};
constexpr Rgb kGrid{150, 160, 170};
constexpr Rgb kStreet{255, 255, 255};
constexpr Rgb kStreetEdge{200, 192, 178};
constexpr Rgb kInk{40, 40, 50};
constexpr Rgb kTown{70, 80, 110};

// World coordinates 0..1, north-west corner first, as the tiles count them.
double WorldX(double lon) {
  return (lon + 180) / 360;
}
double WorldY(double lat) {
  // The Mercator formula runs to infinity at the poles. At the clamped latitude it comes out at
  // about 0 or 1, which makes the map square; latitude 0 gives 0.5.
  const double phi = std::clamp(lat, -85.0511, 85.0511) * kPi / 180;
  return (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / kPi) / 2;
}

// Smooth value noise in [0, 1) over the world; the coarsest cell is an eighth of the world.
class Terrain {
 public:
  // The list is kept by reference, so it must outlive the Terrain.
  Terrain(uint64_t seed, const std::vector<TileDestination>& destinations)
      : seed_(seed), destinations_(destinations) {}

  bool IsLand(double wx, double wy) const {
    double height = 0, amplitude = 0.5, cells = 8;
    for (int octave = 0; octave < 5; ++octave, amplitude /= 2, cells *= 2)
      height += amplitude * Noise(wx * cells, wy * cells, octave);
    // Each destination stands on land: a rise around it as wide as three times its radius.
    for (const TileDestination& d : destinations_) {
      // Mercator stretches lengths by 1 / cos(latitude), which is undone here with the
      // destination's own latitude: at 60 degrees, 0.001 of the world is about 20 km, not 40.
      const double km = Distance(wx, wy, d) * kEarthKm * std::cos(d.lat * kPi / 180);
      // At the centre the rise is 0.6, over the 0.55 limit even where the noise is 0. For a radius
      // of 10 km it fades out at 31 km. The added 1 keeps the divisor above 0 when the radius is
      // 0.
      height += 0.6 * std::max(0.0, 1 - km / (3 * d.radius_km + 1));
    }
    return height > 0.55;
  }

 private:
  static double Distance(double wx, double wy, const TileDestination& d) {
    return std::hypot(wx - WorldX(d.lon), wy - WorldY(d.lat));
  }

  double Lattice(long long ix, long long iy, int octave) const {
    const long long cells = 8LL << octave;
    // In C++ the remainder of a negative number is negative, hence the second step: with 8 cells,
    // -1 becomes 7 and 8 becomes 0.
    ix = ((ix % cells) + cells) % cells;  // wraps around the antimeridian
    // The height hangs on seed, column, row and octave alone, so tiles that share a lattice point
    // agree on it. The octave goes into the top byte to give each octave a pattern of its own.
    SplitMix64 mix(seed_ ^ (static_cast<uint64_t>(ix) * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full) ^
                   static_cast<uint64_t>(octave) << 56);
    return mix.Unit();
  }

  double Noise(double x, double y, int octave) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<long long>(fx), iy = static_cast<long long>(fy);
    const double tx = x - fx, ty = y - fy;
    // These weights have slope 0 at both ends of a cell, so no crease shows where cells meet. A
    // quarter of the way across, the weight is 0.15625 instead of 0.25.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top = Lattice(ix, iy, octave) * (1 - sx) + Lattice(ix + 1, iy, octave) * sx;
    const double bottom =
        Lattice(ix, iy + 1, octave) * (1 - sx) + Lattice(ix + 1, iy + 1, octave) * sx;
    return top * (1 - sy) + bottom * sy;
  }

  uint64_t seed_;
  const std::vector<TileDestination>& destinations_;
};

// Sea and land by blocks of 4 pixels: enough for a coast, and cheap at every zoom.
void PaintTerrain(Canvas& canvas, const Terrain& terrain, double world, int x, int y) {
  constexpr int kBlock = 4;
  for (int py = 0; py < kTile; py += kBlock) {
    for (int px = 0; px < kTile; px += kBlock) {
      // Samples the middle of the block. The canvas starts out as sea, so only land needs
      // painting.
      const double wx = (x * kTile + px + kBlock / 2.0) / world;
      const double wy = (y * kTile + py + kBlock / 2.0) / world;
      if (terrain.IsLand(wx, wy)) canvas.FillRect(px, py, kBlock, kBlock, kLand);
    }
  }
}

// A square grid of streets around the destination, drawn once they are 8 pixels apart.
void PaintStreets(Canvas& canvas, const TileDestination& d, uint64_t seed, double world, int x,
                  int y) {
  SplitMix64 mix(seed ^ std::hash<std::string>{}(d.name));
  const double spacing_km = 0.18 + 0.12 * mix.Unit();
  const double km_per_world = kEarthKm * std::cos(d.lat * kPi / 180);
  const double step = spacing_km / km_per_world * world;  // pixels between streets
  // At the equator, streets 0.24 km apart are about 6.3 pixels apart at zoom 12 and left out, and
  // about 12.6 at zoom 13 and drawn.
  if (step < 8) return;
  const double half = 0.7 * d.radius_km / km_per_world * world;
  const double cx = WorldX(d.lon) * world - x * kTile, cy = WorldY(d.lat) * world - y * kTile;
  if (cx + half < 0 || cx - half > kTile || cy + half < 0 || cy - half > kTile) return;
  const int width = std::clamp(static_cast<int>(step / 10), 1, 8);
  const auto left = static_cast<int>(cx - half), top = static_cast<int>(cy - half);
  const auto side = static_cast<int>(2 * half);
  // Street 0 runs through the centre and the others are counted from it, so the grid lines up
  // across tiles. With half = 100 and step = 30 the numbers run from -3 to 3.
  const long long first = static_cast<long long>(std::ceil(-half / step));
  const long long last = static_cast<long long>(std::floor(half / step));
  // Only the streets that cross this tile.
  const long long from_x = std::max(first, static_cast<long long>(std::floor(-cx / step)) - 1);
  // The one extra street on either side is for a street whose middle lies just off the tile but
  // whose width reaches into it.
  const long long to_x = std::min(last, static_cast<long long>(std::ceil((kTile - cx) / step)) + 1);
  const long long from_y = std::max(first, static_cast<long long>(std::floor(-cy / step)) - 1);
  const long long to_y = std::min(last, static_cast<long long>(std::ceil((kTile - cy) / step)) + 1);
  for (int pass = 0; pass < 2; ++pass) {  // edges first, then the streets over them
    // Two pixels more leave one pixel of edge on each side. With both colours drawn street by
    // street, the edges of one would cut across those already drawn.
    const int w = width + (pass == 0 ? 2 : 0);
    const Rgb colour = pass == 0 ? kStreetEdge : kStreet;
    for (long long i = from_x; i <= to_x; ++i) {
      const auto sx = static_cast<int>(cx + i * step);
      canvas.FillRect(sx - w / 2, top, w, side, colour);
    }
    for (long long i = from_y; i <= to_y; ++i) {
      const auto sy = static_cast<int>(cy + i * step);
      canvas.FillRect(left, sy - w / 2, side, w, colour);
    }
  }
}

void PaintName(Canvas& canvas, const TileDestination& d, double world, int x, int y, int z) {
  const int cx = static_cast<int>(WorldX(d.lon) * world - x * kTile);
  const int cy = static_cast<int>(WorldY(d.lat) * world - y * kTile);
  const int scale = z < 8 ? 2 : 3;
  // The margin is wide because a name can start on one tile and run on into the next: each tile
  // near the place draws the whole name and keeps its own part.
  if (cx < -kTile * 2 || cx > kTile * 3 || cy < -kTile || cy > kTile * 2) return;
  canvas.FillRect(cx - scale * 2, cy - scale * 2, scale * 4, scale * 4, kTown);
  canvas.DrawLabelLine(d.name, cx, cy + scale * 4, scale,
                       kInk);  // below: markers point down at the place
}

}  // namespace

std::vector<TileDestination> LoadTileDestinations(Database& db) {
  std::vector<TileDestination> out;
  // The columns follow the order of TileDestination's fields. The fixed row order also settles
  // which destination is painted on top where two overlap.
  Statement q = db.Prepare("SELECT name, lat, lon, radius_km FROM destinations ORDER BY id");
  while (q.Step()) out.push_back({q.Text(0), q.Real(1), q.Real(2), q.Real(3)});
  return out;
}

Result<std::string> RenderMapTile(int z, int x, int y, uint64_t seed,
                                  const std::vector<TileDestination>& destinations,
                                  bool debug_marks) {
  // The zoom is tested first, so the shifts run only with 0 to 19. At zoom 1, x and y may be 0 or
  // 1.
  if (z < 0 || z > kMaxTileZoom || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
    return Result<std::string>::Fail("no tile " + std::to_string(z) + "/" + std::to_string(x) +
                                     "/" + std::to_string(y));
  const double world = static_cast<double>(kTile) * (1 << z);
  Canvas canvas(kTile, kTile, kSea);
  PaintTerrain(canvas, Terrain(seed, destinations), world, x, y);
  for (const TileDestination& d : destinations) PaintStreets(canvas, d, seed, world, x, y);
  for (const TileDestination& d : destinations) PaintName(canvas, d, world, x, y, z);
  if (debug_marks) {
    // The top and left edges are enough, as the neighbouring tiles draw the other two.
    canvas.FillRect(0, 0, kTile, 1, kGrid);
    canvas.FillRect(0, 0, 1, kTile, kGrid);
    const std::string id = std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y);
    canvas.DrawLabelLine(id, 4 + static_cast<int>(id.size()) * 3, 5, 1, kInk);
  }
  return EncodePng(canvas);
}

}  // namespace devserver

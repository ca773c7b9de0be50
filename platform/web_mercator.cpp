/*
 * Converts through one common form, the world point: ToWorld and FromWorld are the only places
 * with the projection's formulas. The tile functions scale that point by the number of tiles, the
 * view functions by WorldPixels at the view's zoom, measuring from the view's centre. Dragging and
 * zooming find the new centre by the same inverse mapping that PositionAt uses.
 */
#include "platform/web_mercator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr double kPi = std::numbers::pi;

// Into [0, 1).
double Wrap(double x) {
  const double wrapped = x - std::floor(x);
  // A tiny negative x such as -1e-20 gives exactly 1 after rounding, which would be outside the
  // range.
  return wrapped >= 1 ? 0 : wrapped;
}

int WrapTile(long long x, int tiles) {
  // The remainder takes the sign of x: with 8 tiles, -1 stays -1 and becomes column 7.
  const long long m = x % tiles;
  return static_cast<int>(m < 0 ? m + tiles : m);
}

// The view's centre in world pixels at its zoom.
WorldPoint CentrePixels(const MapViewport& view) {
  const WorldPoint c = ToWorld(view.centre);
  const double size = WorldPixels(view.zoom);
  return {c.x * size, c.y * size};
}

}  // namespace

WorldPoint ToWorld(LatLng position) {
  // Clamped before the tangent, which grows without bound towards the poles.
  const double lat = std::clamp(position.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
  const double phi = lat * kPi / 180;
  // The logarithm runs from pi at the north cut-off to -pi at the south one, so y runs from 0 to 1
  // with the equator at 0.5.
  const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / kPi) / 2;
  return {Wrap((position.longitude + 180) / 360), std::clamp(y, 0.0, 1.0)};
}

LatLng FromWorld(WorldPoint point) {
  const double y = std::clamp(point.y, 0.0, 1.0);
  const double lat = std::atan(std::sinh(kPi * (1 - 2 * y))) * 180 / kPi;
  return {lat, Wrap(point.x) * 360 - 180};
}

double WorldPixels(double zoom) {
  return kTileSize * std::exp2(zoom);
}

TilePixel TilePixelAt(LatLng position, int z) {
  const WorldPoint w = ToWorld(position);
  const int tiles = 1 << z;
  const double x = w.x * tiles, y = w.y * tiles;
  // The south cut-off itself belongs to the last row.
  const int tx = std::min(tiles - 1, static_cast<int>(x));
  // With z = 2 and y = 1 the product is 4; it becomes row 3 with py = 256.
  const int ty = std::min(tiles - 1, static_cast<int>(y));
  return {{z, tx, ty}, (x - tx) * kTileSize, (y - ty) * kTileSize};
}

LatLng FromTilePixel(const TilePixel& pixel) {
  const double tiles = 1 << pixel.tile.z;
  return FromWorld({(pixel.tile.x + pixel.px / kTileSize) / tiles,
                    (pixel.tile.y + pixel.py / kTileSize) / tiles});
}

int TileLevel(double zoom) {
  return std::clamp(static_cast<int>(std::lround(zoom)), kMinTileZoom, kMaxTileZoom);
}

std::vector<TilePlacement> CoveringTiles(const MapViewport& view, int level) {
  std::vector<TilePlacement> out;
  if (view.width <= 0 || view.height <= 0) return out;
  // At zoom 3.5 tiles of level 4 are drawn about 181 pixels wide.
  const double size = kTileSize * std::exp2(view.zoom - level);  // a tile's side in the view
  const WorldPoint c = CentrePixels(view);
  const double left = c.x - view.width / 2, top = c.y - view.height / 2;
  // A sliver thinner than this is rounding, not a tile to fetch.
  constexpr double kSliver = 1e-6;
  const auto first = [&](double from) {
    return static_cast<long long>(std::floor(from / size + kSliver));
  };
  // Exclusive end. With 256-pixel tiles, an edge at 512.0001 still ends at 2, so column 2 is not
  // fetched for a ten-thousandth of a pixel.
  const auto end = [&](double to) {
    return static_cast<long long>(std::ceil(to / size - kSliver));
  };
  const long long first_x = first(left), end_x = end(left + view.width);
  const int tiles = 1 << level;
  // Rows are cut to the world here; columns stay unbounded and are wrapped only when stored.
  const long long first_y = std::max(0LL, first(top));
  const long long end_y = std::min<long long>(tiles, end(top + view.height));
  for (long long ty = first_y; ty < end_y; ++ty) {
    for (long long tx = first_x; tx < end_x; ++tx) {
      // The id uses the wrapped column but the position the unwrapped one: at level 2, tx = -1
      // fetches column 3 and draws it left of column 0.
      out.push_back({{level, WrapTile(tx, tiles), static_cast<int>(ty)},
                     static_cast<double>(tx) * size - left,
                     static_cast<double>(ty) * size - top,
                     size});
    }
  }
  return out;
}

ViewPoint PointInView(LatLng position, const MapViewport& view) {
  const double size = WorldPixels(view.zoom);
  const WorldPoint p = ToWorld(position);
  const WorldPoint c = CentrePixels(view);
  double dx = p.x * size - c.x;
  // In a world 1024 pixels wide, a dx of 900 becomes -124.
  dx -= std::round(dx / size) * size;  // the copy nearest the centre
  return {view.width / 2 + dx, view.height / 2 + p.y * size - c.y};
}

LatLng PositionAt(ViewPoint point, const MapViewport& view) {
  const double size = WorldPixels(view.zoom);
  const WorldPoint c = CentrePixels(view);
  return FromWorld(
      {(c.x + point.x - view.width / 2) / size, (c.y + point.y - view.height / 2) / size});
}

LatLng DraggedCentre(const MapViewport& view, double dx, double dy) {
  // Dragging right by 100 brings the point 100 pixels left of the middle into the centre.
  return PositionAt({view.width / 2 - dx, view.height / 2 - dy}, view);
}

LatLng ZoomedCentre(const MapViewport& view, double zoom, ViewPoint anchor) {
  // The anchor's world point is found at the old zoom, then its pixel offset from the middle is
  // taken off at the new scale.
  const WorldPoint under = ToWorld(PositionAt(anchor, view));
  const double size = WorldPixels(zoom);
  return FromWorld({under.x - (anchor.x - view.width / 2) / size,
                    under.y - (anchor.y - view.height / 2) / size});
}

AncestorPart AncestorOf(const TileId& tile, int levels_up) {
  levels_up = std::clamp(levels_up, 0, tile.z);
  // The low bits tell where the tile sits in its ancestor: x = 5 two levels up gives column 1,
  // remainder 1 and a part of 64 pixels, starting at 64.
  const int mask = (1 << levels_up) - 1;
  const double part = static_cast<double>(kTileSize) / (1 << levels_up);
  return {{tile.z - levels_up, tile.x >> levels_up, tile.y >> levels_up},
          (tile.x & mask) * part,
          (tile.y & mask) * part,
          part};
}

}  // namespace platform

/*
 * Mirrors a platform map view into engine scene objects. The constructor builds the fixed parts;
 * each Show then takes over the view's size and redraws tiles, visitor, markers and attribution.
 * The size must be set first, because clipping and the flip from y down to y up both use it. Tiles
 * and markers come from pools that grow on demand, and leftovers are hidden, not destroyed.
 * Control flows back through MapGestures and the buttons, which reach the view by a weak pointer
 * that Show sets and Hide clears.
 */
#include "app/map_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "app/map_tiles.hpp"
#include "app/overlay_parts.hpp"
#include "engine/texture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"
#include "platform/screen.hpp"

namespace app {
namespace {

// How far up a coarser tile may stand in: beyond that it is too blurred to help.
constexpr int kMaxLevelsUp = 4;
constexpr engine::Color kPin{0.85f, 0.2f, 0.15f, 1};
constexpr engine::Color kVisitor{0.15f, 0.45f, 0.95f, 1};
constexpr float kPinSize = 14, kStemHeight = 8, kTitleHeight = 16;
constexpr float kAttributionHeight = 14;
constexpr int kAttributionFont = 9, kTitleFont = 11;
// The zoom and re-centre buttons, stacked in the top-right corner.
constexpr float kControlSize = 34, kControlGap = 6, kControlMargin = 8;
constexpr int kControlFont = 20;

float Distance(platform::ScreenPoint a, platform::ScreenPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// The view's top edge is r.y + r.height in screen space: for a view at y 100 and 200 high, a touch
// at y 250 is 50 pixels down from the top.
platform::ViewPoint MapGestures::InView(const platform::MapView& map, engine::Vec2 p) const {
  const platform::ScreenRect r = map.rect();
  return {p.x - r.x, r.y + r.height - p.y};
}

// Nothing to prepare: OnDrag works from the movement each event or touch carries, not from a
// remembered start.
void MapGestures::OnBeginDrag(const engine::PointerEvent&) {}

void MapGestures::OnDrag(const engine::PointerEvent& event) {
  // The overlay does not own the view, which may be gone by now; the lock keeps it alive for the
  // rest of the call.
  std::shared_ptr<platform::MapView> map = view.lock();
  if (!map) return;
  if (screen && screen->touches.size() == 2) {
    // A pinch: the zoom follows the ratio of the fingers' distances, around their middle.
    const platform::Touch& a = screen->touches[0];
    const platform::Touch& b = screen->touches[1];
    // Taking its latest movement off each finger gives where the two were before this step.
    const platform::ScreenPoint a0{a.position.x - a.delta.x, a.position.y - a.delta.y};
    const platform::ScreenPoint b0{b.position.x - b.delta.x, b.position.y - b.delta.y};
    const float before = Distance(a0, b0), now = Distance(a.position, b.position);
    // With the fingers less than a pixel apart the ratio would be huge, zero or a division by
    // zero, so the step is skipped.
    if (before < 1 || now < 1) return;
    const engine::Vec2 middle{(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2};
    // One zoom level doubles the scale, hence log2: fingers going from 100 to 200 pixels apart
    // zoom by 1, from 200 to 100 by -1.
    map->ZoomBy(std::log2(now / before), InView(*map, middle));
    return;
  }
  map->DragBy(event.delta.x, -event.delta.y);  // the view's y runs down
}

void MapGestures::OnEndDrag(const engine::PointerEvent&) {
  if (std::shared_ptr<platform::MapView> map = view.lock()) map->EndGesture();
}

void MapGestures::OnScroll(const engine::PointerEvent& event) {
  std::shared_ptr<platform::MapView> map = view.lock();
  if (!map || event.scroll_delta.y == 0) return;
  map->ZoomBy(event.scroll_delta.y * kWheelZoomStep, InView(*map, event.position));
  // The wheel has no end event, so each step closes its own gesture; a drag does so in OnEndDrag.
  map->EndGesture();
}

MapOverlay::MapOverlay(engine::World& world, engine::SceneObject& parent,
                       const platform::Screen& screen)
    : world_(world) {
  engine::SceneObject& map = Child(world, parent, "Map", {0, 0}, {0, 0}, {0, 0}, {}, {});
  Fill(map, kTileLoadingColour, true);  // a native view over the app takes its touches
  auto& gestures = map.AddComponent<MapGestures>();
  // Only the address is kept, so the screen has to outlive this component.
  gestures.screen = &screen;
  gestures_ = gestures;
  object_ = map;
  tiles_parent_ = Child(world, map, "Tiles", {0, 0}, {1, 1}, {0, 0}, {}, {});
  engine::SceneObject& visitor =
      Child(world, map, "Visitor", {0, 0}, {0, 0}, {0.5f, 0.5f}, {}, {10, 10});
  Fill(visitor, kVisitor, false);
  visitor_ = visitor;
  markers_parent_ = Child(world, map, "Markers", {0, 0}, {1, 1}, {0, 0}, {}, {});
  engine::SceneObject& attribution =
      Child(world, map, "Attribution", {1, 0}, {1, 0}, {1, 0}, {}, {0, kAttributionHeight});
  Fill(attribution, {1, 1, 1, 0.75f}, false);
  // Stretched over its parent with a size of -6, the text is 6 pixels narrower than the strip
  // behind it.
  engine::SceneObject& line =
      Child(world, attribution, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-6, 0});
  Label(line, kAttributionFont, {0.2f, 0.2f, 0.2f, 1}, engine::Alignment::kMiddleRight).wrap =
      false;
  attribution_ = attribution;

  struct Control {
    const char* name;
    const char* glyph;
    void (MapOverlay::*act)();
  } const controls[] = {{"ZoomIn", "+", &MapOverlay::ZoomIn},
                        {"ZoomOut", "\u2212", &MapOverlay::ZoomOut},
                        {"Centre", "\u25CE", &MapOverlay::Centre}};
  // Three buttons and the two gaps between them: 3 * 34 + 2 * 6 = 114.
  const float column = 3 * kControlSize + 2 * kControlGap;
  engine::SceneObject& stack = Child(world, map, "Controls", {1, 1}, {1, 1}, {1, 1},
                                     {-kControlMargin, -kControlMargin}, {kControlSize, column});
  float top = 0;
  for (const Control& c : controls) {
    engine::SceneObject& b = Child(world, stack, c.name, {0, 1}, {0, 1}, {0, 1}, {0, -top},
                                   {kControlSize, kControlSize});
    Fill(b, {1, 1, 1, 0.92f}, true);
    // `act` is copied because `controls` ends with the constructor. `this` is captured as a bare
    // pointer, so the overlay must stay at its address as long as the buttons can be pressed.
    b.AddComponent<engine::Button>().AddListener([this, act = c.act] { (this->*act)(); });
    engine::SceneObject& glyph = Child(world, b, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Label(glyph, kControlFont, {0.15f, 0.2f, 0.3f, 1}, engine::Alignment::kMiddleCenter, true);
    glyph.GetComponent<engine::Text>()->text = c.glyph;
    // The glyph covers the whole button; it lets the press through to the button below it.
    glyph.GetComponent<engine::Text>()->raycastTarget = false;
    // Runs 0, 40, 80. It is negated in the position because the buttons hang from the stack's top
    // and y runs up.
    top += kControlSize + kControlGap;
  }
}

void MapOverlay::ZoomIn() {
  if (std::shared_ptr<platform::MapView> map = gestures_->view.lock()) {
    // The point held still is the view's middle, from the size the last Show stored.
    map->ZoomBy(1, {width_ / 2, height_ / 2});
    map->EndGesture();
  }
}

void MapOverlay::ZoomOut() {
  if (std::shared_ptr<platform::MapView> map = gestures_->view.lock()) {
    map->ZoomBy(-1, {width_ / 2, height_ / 2});
    map->EndGesture();
  }
}

// Back to the place: the view's first marker, which the place's map puts on it.
void MapOverlay::Centre() {
  std::shared_ptr<platform::MapView> map = gestures_->view.lock();
  if (map && !map->markers().empty()) map->AnimateCamera(map->markers().front().position);
}

// Returns the object at `index`, building any the pool still lacks. `parent` and `marker` matter
// only when an object is built, so a pool must be used with the same pair throughout.
engine::SceneObject& MapOverlay::Pooled(std::vector<engine::Ref<engine::SceneObject>>& pool,
                                        std::size_t index, engine::SceneObject& parent,
                                        bool marker) {
  while (pool.size() <= index) {
    if (!marker) {
      engine::SceneObject& tile = Child(world_, parent, "Tile", {0, 0}, {0, 0}, {0, 0}, {}, {});
      tile.AddComponent<engine::RawImage>().raycastTarget = false;
      pool.push_back(tile);
      continue;
    }
    // Pivot at the pin's point: a head on a stem, the title above it.
    engine::SceneObject& pin =
        Child(world_, parent, "Marker", {0, 0}, {0, 0}, {0.5f, 0}, {}, {2, kStemHeight});
    Fill(pin, kPin, false);
    engine::SceneObject& head =
        Child(world_, pin, "Head", {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {}, {kPinSize, kPinSize});
    Fill(head, kPin, false);
    // Must stay the pin's second child, after the head: DrawMarkers finds it as child(1).
    engine::SceneObject& title = Child(world_, pin, "Title", {0.5f, 1}, {0.5f, 1}, {0.5f, 0},
                                       {0, kPinSize + 2}, {160, kTitleHeight});
    Fill(title, {1, 1, 1, 0.85f}, false);
    engine::SceneObject& text =
        Child(world_, title, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-6, 0});
    Label(text, kTitleFont, {0.1f, 0.1f, 0.1f, 1}, engine::Alignment::kMiddleCenter, true).wrap =
        false;
    pool.push_back(pin);
  }
  engine::SceneObject& o = *pool[index];
  // It may have been hidden as a leftover of an earlier frame.
  if (!o.active_self()) o.SetActive(true);
  return o;
}

void MapOverlay::Place(const Source& source, double x, double y, double size) {
  // Clipped to the view, showing the matching part of the source.
  const double x0 = std::max(x, 0.0), y0 = std::max(y, 0.0);
  const double x1 = std::min(x + size, width_), y1 = std::min(y + size, height_);
  // Leaves before a pool object is taken, so squares outside the view use none.
  if (x1 <= x0 || y1 <= y0) return;
  engine::SceneObject& o = Pooled(tile_pool_, tiles_used_++, *tiles_parent_, false);
  auto* raw = o.GetComponent<engine::RawImage>();
  raw->texture = source.texture;
  raw->color = source.texture ? engine::Color::White() : source.colour;
  // A whole tile drawn 200 pixels wide gives 1/200. If it starts at x -50, the visible 150 pixels
  // begin at u 0.25 and span 0.75.
  const double per_pixel = source.size / size / platform::kTileSize;  // uv per view pixel
  const double u = source.x / platform::kTileSize + (x0 - x) * per_pixel;
  const double v = source.y / platform::kTileSize + (y0 - y) * per_pixel;
  const double uw = (x1 - x0) * per_pixel, vh = (y1 - y0) * per_pixel;
  // v is measured from the top, so the rectangle's lower edge is 1 - v - vh: the top quarter of a
  // tile (v 0, vh 0.25) starts at 0.75.
  raw->uvRect = {static_cast<float>(u), static_cast<float>(1 - v - vh), static_cast<float>(uw),
                 static_cast<float>(vh)};  // uv runs up from the texture's bottom row
  // Tiles are anchored and pivoted at the bottom left, so the lower edge y1 is what gets flipped:
  // in a view 300 high, a tile from 0 to 100 sits at 200.
  o.rect().anchoredPosition = {static_cast<float>(x0), static_cast<float>(height_ - y1)};
  o.rect().sizeDelta = {static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
}

void MapOverlay::DrawTile(const platform::TilePlacement& p, MapTiles* tiles, double now) {
  if (!tiles) {
    Place({nullptr, 0, 0, platform::kTileSize, kTileLoadingColour}, p.x, p.y, p.size);
    return;
  }
  if (auto exact = tiles->Want(p.tile, now)) {
    Place({exact}, p.x, p.y, p.size);
    return;
  }
  for (int up = 1; up <= std::min(kMaxLevelsUp, p.tile.z); ++up) {
    const platform::AncestorPart part = platform::AncestorOf(p.tile, up);
    if (auto coarser = tiles->Held(part.tile)) {
      Place({coarser, part.x, part.y, part.size}, p.x, p.y, p.size);
      return;
    }
  }
  const engine::Color plain =
      tiles->state(p.tile) == TileState::kFailed ? kTileFailedColour : kTileLoadingColour;
  if (p.tile.z < platform::kMaxTileZoom) {
    // The finer level's four tiles, where the view zoomed out from them.
    std::shared_ptr<engine::Texture> finer[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
      // Each level down doubles the coordinates: tile (5, 3) splits into (10, 6), (11, 6), (10, 7)
      // and (11, 7). i % 2 is the column and i / 2 the row, as in the placing below.
      finer[i] = tiles->Held({p.tile.z + 1, p.tile.x * 2 + i % 2, p.tile.y * 2 + i / 2});
      any = any || finer[i];
    }
    // One held quarter is enough; Place fills those without a texture with the plain colour.
    if (any) {
      const double half = p.size / 2;
      for (int i = 0; i < 4; ++i)
        Place({finer[i], 0, 0, platform::kTileSize, plain}, p.x + (i % 2) * half,
              p.y + (i / 2) * half, half);
      return;
    }
  }
  Place({nullptr, 0, 0, platform::kTileSize, plain}, p.x, p.y, p.size);
}

void MapOverlay::DrawMarkers(const platform::MapView& view) {
  const platform::MapViewport viewport = view.viewport();
  std::size_t used = 0;
  for (const platform::Marker& marker : view.markers()) {
    const platform::ViewPoint at = platform::PointInView(marker.position, viewport);
    // Judged by the pin's point alone. A skipped marker does not advance `used`, so the pins in
    // use stay at the front of the pool.
    if (at.x < 0 || at.x > width_ || at.y < 0 || at.y > height_) continue;
    engine::SceneObject& pin = Pooled(marker_pool_, used++, *markers_parent_, true);
    pin.rect().anchoredPosition = {static_cast<float>(at.x), static_cast<float>(height_ - at.y)};
    engine::SceneObject& title = pin.child(1);
    const bool titled = !marker.title.empty();
    if (titled) {
      // The title may still be hidden from this pin's last marker, so the search has to include
      // inactive objects.
      title.GetComponentInChildren<engine::Text>(true)->text = marker.title;
      // As wide as the title, and kept inside the view.
      const float w = std::min(static_cast<float>(width_), 12.f + 7.f * marker.title.size());
      // Zero, centred on the pin, unless an edge is in the way: in a view 300 wide, a title of 100
      // on a pin at x 20 gets bounds 30 and 230, so it moves right by 30 and starts at the edge.
      // Capping w at the view's width keeps the lower bound from passing the upper one.
      const float shift = std::clamp(0.f, static_cast<float>(w / 2 - at.x),
                                     static_cast<float>(width_ - at.x - w / 2));
      title.rect().sizeDelta = {w, kTitleHeight};
      title.rect().anchoredPosition = {shift, kPinSize + 2};
    }
    if (title.active_self() != titled) title.SetActive(titled);
  }
  for (std::size_t i = used; i < marker_pool_.size(); ++i)
    if (marker_pool_[i]->active_self()) marker_pool_[i]->SetActive(false);
}

// `view` must not be null, while `tiles` and `visitor` may be.
void MapOverlay::Show(const std::shared_ptr<platform::MapView>& view, MapTiles* tiles,
                      const std::string& attribution, const platform::LatLng* visitor, double now) {
  const platform::ScreenRect r = view->rect();
  width_ = r.width;
  height_ = r.height;
  gestures_->view = view;
  object_->rect().anchoredPosition = {r.x, r.y};
  object_->rect().sizeDelta = {r.width, r.height};

  const platform::MapViewport viewport = view->viewport();
  // Place advances this count for each square it draws; the loop after the drawing hides the
  // pool's objects from there on.
  tiles_used_ = 0;
  for (const platform::TilePlacement& p :
       platform::CoveringTiles(viewport, platform::TileLevel(viewport.zoom)))
    DrawTile(p, tiles, now);
  for (std::size_t i = tiles_used_; i < tile_pool_.size(); ++i)
    if (tile_pool_[i]->active_self()) tile_pool_[i]->SetActive(false);

  bool visitor_shown = false;
  if (visitor && view->my_location_enabled()) {
    const platform::ViewPoint at = platform::PointInView(*visitor, viewport);
    visitor_shown = at.x >= 0 && at.x <= width_ && at.y >= 0 && at.y <= height_;
    visitor_->rect().anchoredPosition = {static_cast<float>(at.x),
                                         static_cast<float>(height_ - at.y)};
  }
  // SetActive is called only when the state changes, here and for the other parts.
  if (visitor_->active_self() != visitor_shown) visitor_->SetActive(visitor_shown);
  DrawMarkers(*view);

  const bool credited = !attribution.empty();
  if (credited) {
    attribution_->GetComponentInChildren<engine::Text>(true)->text = attribution;
    // The width is estimated from the length in bytes: 20 bytes give 12 + 5 * 20 = 112 pixels,
    // capped at the view's width.
    const float w = std::min(static_cast<float>(width_), 12.f + 5.f * attribution.size());
    attribution_->rect().sizeDelta = {w, kAttributionHeight};
  }
  if (attribution_->active_self() != credited) attribution_->SetActive(credited);
  if (!object_->active_self()) object_->SetActive(true);
}

void MapOverlay::Hide() {
  // Without a view, gestures and buttons do nothing, as each locks this pointer first. The pools
  // stay for the next Show.
  gestures_->view.reset();
  if (object_->active_self()) object_->SetActive(false);
}

}  // namespace app

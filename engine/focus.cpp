#include "engine/focus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/draw.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

ScrollRect* ShownScrollView(const SceneObject& o) {
  for (ScrollRect* s : o.GetComponents<ScrollRect>())
    if (s->shown()) return s;
  return nullptr;
}

Vec2 Centre(const Rect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Empty(const Rect& r) {
  return r.width <= 0 || r.height <= 0;
}

// What a press at `p` (UI space) lands on, from a draw list made once for the whole search.
const SceneObject* TopmostAt(const std::vector<DrawItem>& items, Vec2 p) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->widget->raycastTarget && it->world_rect.Contains(p) && it->world_clip.Contains(p))
      return it->object;
  return nullptr;
}

bool LandsOn(const std::vector<DrawItem>& items, Vec2 p, const SceneObject& target) {
  const SceneObject* hit = TopmostAt(items, p);
  return hit != nullptr && (hit == &target || target.IsAncestorOf(*hit));
}

// The part of the screen inside every viewport around the object.
Rect VisibleClip(const World& world, const std::vector<ScrollRect*>& views) {
  const Vec2 screen = world.screen_size();
  Rect clip{0, 0, screen.x, screen.y};
  for (const ScrollRect* s : views) clip = clip.Intersect(s->ViewportRect().WorldRect());
  return clip;
}

class Reach {
 public:
  explicit Reach(const World& world) : world_(world), items_(CollectDrawList(world)) {}

  bool Object(const SceneObject& object) {
    const std::vector<ScrollRect*> views = EnclosingScrollViews(object);
    const Rect visible = object.rect().WorldRect().Intersect(VisibleClip(world_, views));
    if (!Empty(visible)) return LandsOn(items_, Centre(visible), object);
    // Out of its view: the keys can bring it in if its scroll view itself can be reached.
    return !views.empty() && View(*views.front());
  }

 private:
  bool View(const ScrollRect& view) {
    auto known = views_.find(&view);
    if (known != views_.end()) return known->second;
    const SceneObject& object = view.object();
    const std::vector<ScrollRect*> outer = EnclosingScrollViews(object);
    const std::vector<ScrollRect*> around(outer.begin() + (outer.empty() ? 0 : 1), outer.end());
    const Rect visible = view.ViewportRect().WorldRect().Intersect(VisibleClip(world_, around));
    bool reached = !Empty(visible) ? LandsOn(items_, Centre(visible), object)
                                   : around.size() > 0 && View(*around.front());
    views_[&view] = reached;
    return reached;
  }

  const World& world_;
  std::vector<DrawItem> items_;
  std::map<const ScrollRect*, bool> views_;
};

void CollectFocusables(const SceneObject& o, std::vector<SceneObject*>& out) {
  if (!o.active_in_hierarchy()) return;
  if (IsFocusable(o)) out.push_back(const_cast<SceneObject*>(&o));
  for (std::size_t i = 0; i < o.child_count(); ++i) CollectFocusables(o.child(i), out);
}

// The reading-order tree: focusables, and blocks for scroll views. Screen rectangles, y down.
struct Node {
  Rect rect;
  SceneObject* object = nullptr;  // a focusable, or null for a block
  std::vector<std::size_t> children;
};

// Rows top to bottom (an entry whose middle lies within the first entry's height joins its
// row), each left to right.
void SortReadingOrder(const std::vector<Node>& nodes, std::vector<std::size_t>& entries) {
  auto rect = [&](std::size_t i) -> const Rect& { return nodes[i].rect; };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](std::size_t a, std::size_t b) { return rect(a).y < rect(b).y; });
  std::size_t i = 0;
  while (i < entries.size()) {
    const float row_bottom = rect(entries[i]).y + rect(entries[i]).height;
    std::size_t end = i + 1;
    while (end < entries.size() &&
           rect(entries[end]).y + rect(entries[end]).height / 2 < row_bottom)
      ++end;
    std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(i),
                     entries.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](std::size_t a, std::size_t b) { return rect(a).x < rect(b).x; });
    i = end;
  }
}

void Flatten(std::vector<Node>& nodes, std::size_t at, std::vector<SceneObject*>& out) {
  std::vector<std::size_t> entries = nodes[at].children;
  SortReadingOrder(nodes, entries);
  for (std::size_t i : entries) {
    if (nodes[i].object)
      out.push_back(nodes[i].object);
    else
      Flatten(nodes, i, out);
  }
}

}  // namespace

bool IsFocusable(const SceneObject& object) {
  for (std::size_t i = 0; i < object.component_count(); ++i) {
    const Component& c = object.component(i);
    if (!c.shown()) continue;
    if (auto* b = dynamic_cast<const Button*>(&c); b && b->interactable) return true;
    if (auto* f = dynamic_cast<const InputField*>(&c); f && f->interactable) return true;
  }
  return false;
}

std::vector<ScrollRect*> EnclosingScrollViews(const SceneObject& object) {
  std::vector<ScrollRect*> out;
  for (const SceneObject* o = object.parent(); o; o = o->parent())
    if (ScrollRect* s = ShownScrollView(*o)) out.push_back(s);
  return out;
}

std::vector<SceneObject*> FocusOrder(const World& world) {
  std::vector<SceneObject*> found;
  for (std::size_t i = 0; i < world.root_count(); ++i) CollectFocusables(world.root(i), found);
  Reach reach(world);
  // Each focusable goes into the block of its innermost scroll view, blocks into the block of
  // the view around them; node 0 is the screen.
  std::vector<Node> nodes(1);
  std::map<const ScrollRect*, std::size_t> blocks;
  auto block_of = [&](auto& self, const std::vector<ScrollRect*>& views,
                      std::size_t from) -> std::size_t {
    if (from == views.size()) return 0;
    auto known = blocks.find(views[from]);
    if (known != blocks.end()) return known->second;
    const std::size_t outer = self(self, views, from + 1);
    nodes.push_back({ScreenFromWorld(world, views[from]->ViewportRect().WorldRect()), nullptr, {}});
    nodes[outer].children.push_back(nodes.size() - 1);
    return blocks[views[from]] = nodes.size() - 1;
  };
  for (SceneObject* o : found) {
    if (!reach.Object(*o)) continue;
    const std::size_t block = block_of(block_of, EnclosingScrollViews(*o), 0);
    nodes.push_back({ScreenFromWorld(world, o->rect().WorldRect()), o, {}});
    nodes[block].children.push_back(nodes.size() - 1);
  }
  std::vector<SceneObject*> order;
  Flatten(nodes, 0, order);
  return order;
}

SceneObject* NeighbourInDirection(const std::vector<SceneObject*>& order, const SceneObject& from,
                                  Vec2 direction) {
  const World& world = from.world();
  const Vec2 here = Centre(ScreenFromWorld(world, from.rect().WorldRect()));
  SceneObject* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  for (SceneObject* o : order) {
    if (o == &from || o->parent() != from.parent()) continue;
    const Vec2 there = Centre(ScreenFromWorld(world, o->rect().WorldRect()));
    const Vec2 d{there.x - here.x, there.y - here.y};
    const float along = d.x * direction.x + d.y * direction.y;
    if (along <= 0.5f) continue;
    const float across = std::abs(d.x * direction.y - d.y * direction.x);
    // Straight ahead first: the next cell of a row or column before a diagonal one.
    const float score = along + across * 2;
    if (score < best_score) {
      best_score = score;
      best = o;
    }
  }
  return best;
}

void ScrollIntoView(SceneObject& object) {
  Rect wanted = object.rect().WorldRect();
  for (ScrollRect* view : EnclosingScrollViews(object)) {
    view->Reveal(wanted);
    // The outer views bring in what the inner one shows of the object.
    wanted = object.rect().WorldRect().Intersect(view->ViewportRect().WorldRect());
    if (Empty(wanted)) wanted = view->ViewportRect().WorldRect();
  }
}

}  // namespace engine

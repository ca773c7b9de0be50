/*
 * Walks a screen's whole object tree to rewind its scroll views.
 */
#include "screens/shell/scroll_start.hpp"

#include "engine/scene.hpp"
#include "engine/widgets/scroll_rect.hpp"

namespace screens {

namespace {

void ToStart(engine::SceneObject& o) {
  for (engine::ScrollRect* s : o.GetComponents<engine::ScrollRect>()) s->ScrollToStart();
  for (std::size_t i = 0; i < o.child_count(); ++i) ToStart(o.child(i));
}

}  // namespace

void ScrollStart::Show(std::string_view subject, engine::SceneObject& screen) {
  // Until the first call subject_ is unset, so even an empty subject rewinds the screen that time.
  if (subject_ && *subject_ == subject) return;
  subject_ = std::string(subject);
  ToStart(screen);
}

}  // namespace screens

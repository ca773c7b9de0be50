#pragma once
// Screens open at their top: a screen's scroll views (its page, its strips, its carousel) go
// back to their start when it shows another subject (another place, list or destination).
// Shown again for the same one, as Back does, they stay where the visitor left them.

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SceneObject;
}

namespace screens {

class ScrollStart {
 public:
  void Show(std::string_view subject, engine::SceneObject& screen);

 private:
  std::optional<std::string> subject_;
};

}  // namespace screens

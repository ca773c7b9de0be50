#pragma once
// What the screens say when they work without a network (backend/offline_replies.hpp): a thin
// bar over the header (its status strip, where nothing takes taps) while the replies shown are kept
// ones, and a short message with a retry where a screen's content would be when its request failed
// with nothing kept.

#include <string>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

// On the header: shows `bar` with the kept replies' date while they are on screen.
class OfflineBar : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> bar;
  engine::Ref<engine::Text> label;

  PASEO_COMPONENT(OfflineBar, PASEO_FIELD(bar), PASEO_FIELD(label))

 protected:
  void OnFrame() override;
};

// On a screen: shows `panel` while a request sent from `view` failed with nothing kept; its
// `retry` button sends those requests again. `noConnection` words it for the entry screen. With
// `action`, only that request's failure: a strip's own message where its content would be.
class RetryMessage : public engine::Component {
 public:
  std::string view;
  std::string action;
  // With `action`: only the failure filling this part (the value of the request's FillingField),
  // given by the screen that builds the strip.
  std::string part;
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Button> retry;
  bool noConnection = false;

  PASEO_COMPONENT(RetryMessage, PASEO_FIELD(view), PASEO_FIELD(action), PASEO_FIELD(panel),
                  PASEO_FIELD(label), PASEO_FIELD(retry), PASEO_FIELD(noConnection))

  // Whether the message is up now.
  bool Showing() const;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace screens

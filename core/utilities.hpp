#pragma once
// The small service through which screens send navigation events and open maps, phone calls,
// web pages and the full-screen picture viewer.

#include <functional>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/task.hpp"
#include "engine/widgets/raw_image.hpp"

namespace core {

struct Platform;

class Utilities : public engine::Component {
 public:
  // The full-screen picture viewer; it carries the raw-image widget that shows one picture.
  engine::Ref<engine::SceneObject> img;

  // Set when the app is put together.
  Platform* platform = nullptr;
  // The cached picture loader: a task that loads `url` into `rawImg`. The backend client owns
  // the loader; the wiring hands it over so this service need not know the client.
  using PictureLoad =
      std::function<engine::Task(std::string url, engine::Ref<engine::RawImage> rawImg)>;
  PictureLoad loadPicture;

  // Logs the name, then hands it to the navigation graph.
  void sendNavigationEvent(std::string MyEvent);
  // While one lives, events are logged as held and not sent: a request asked again, whose kept
  // reply already moved the visitor to the screen still shown, must not move them again.
  class HeldEvents {
   public:
    explicit HeldEvents(Utilities* utilities) : utilities_(utilities) {
      if (utilities_) ++utilities_->held_events_;
    }
    HeldEvents(const HeldEvents&) = delete;
    HeldEvents& operator=(const HeldEvents&) = delete;
    ~HeldEvents() {
      if (utilities_) --utilities_->held_events_;
    }

   private:
    Utilities* utilities_;
  };
  // The popup registered under the name, shown; empty when there is none.
  engine::Ref<engine::SceneObject> ShowPopUp(std::string PopUpName);
  // The maps search page for `place`.
  void OpenMaps(std::string place);
  // Dials the digits and "+" signs of `tel`, in order; false when nothing on the system took
  // the call (a desktop with no phone handler).
  bool OpenPhone(std::string tel);
  void OpenWeb(std::string url);
  // Shows the viewer, then loads `url` into its raw-image widget as a task of this service.
  void openImage(std::string url);

  PASEO_COMPONENT(Utilities, PASEO_FIELD(img))

 private:
  int held_events_ = 0;
};

// The characters of `tel` that are digits or "+", in order.
std::string DialString(std::string_view tel);
// The search page address for `place`: page + "?q=" + the encoded place.
std::string MapsSearchAddress(std::string_view page, std::string_view place);

}  // namespace core

#pragma once
// How a request calls its screen back (UpdateUI, UpdateFavs and the like) without knowing the
// screen's type: the screen hands over itself and the operation. The screen is held weakly, so
// the call is skipped when none was given or when the screen was destroyed while the request
// was in flight.
//
//   rs.GetMaps(backend::ScreenCall<>(this, [this] { UpdateUI(); }));
//   rs.GetPromos(backend::ScreenCall<core::PromoList&>(
//       this, [this](core::PromoList& list) { promos = &list; UpdateUI(); }));

#include <functional>
#include <utility>

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace backend {

template <class... Args>
class ScreenCall {
 public:
  ScreenCall() = default;  // no screen: nothing is called
  ScreenCall(engine::Component* screen, std::function<void(Args...)> call)
      : screen_(screen), call_(std::move(call)) {}

  // A screen was given and still exists.
  bool alive() const { return screen_.raw() != nullptr && call_; }

  // Calls the screen back if it is alive; says whether it did.
  bool operator()(Args... args) const {
    if (!alive()) return false;
    call_(std::forward<Args>(args)...);
    return true;
  }

 private:
  engine::RefBase screen_;
  std::function<void(Args...)> call_;
};

}  // namespace backend

#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/image.hpp"

namespace core {

// A busy indicator: sweeps its image's fill from empty to full and back, one second of
// fixed-rate time each way, starting from the fill set in the layout.
class WaitingRequest : public engine::Component {
 public:
  engine::Ref<engine::Image> waitImg;
  bool inscrease = true;  // true while filling

  PASEO_COMPONENT(WaitingRequest, PASEO_FIELD(waitImg), PASEO_FIELD(inscrease))

 protected:
  void OnFixedStep() override;
};

}  // namespace core

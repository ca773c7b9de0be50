#pragma once
// The holder of the four shared services. Screens and requests reach every service through
// SingletonManager::singleton and never search the scene for one.

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace backend {
class RequestSystem;
}
namespace localization {
class LenguajeManager;
}

namespace core {

class DataManager;
class Utilities;

class SingletonManager : public engine::Component {
 public:
  // The registered holder; empty until the first holder is created. Set once: a later holder
  // destroys itself at creation, so the first one and its services stay.
  static engine::Ref<SingletonManager> singleton;

  // Wired in the layout; no operation assigns them.
  engine::Ref<backend::RequestSystem> RS;
  engine::Ref<DataManager> DM;
  engine::Ref<Utilities> UTL;
  engine::Ref<localization::LenguajeManager> LM;

  PASEO_COMPONENT(SingletonManager, PASEO_FIELD(RS), PASEO_FIELD(DM), PASEO_FIELD(UTL),
                  PASEO_FIELD(LM))

 protected:
  void OnCreate() override;
};

}  // namespace core

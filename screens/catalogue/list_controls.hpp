#pragma once
// Buttons bound to an operation of a directory screen: the place list's back control and the
// search's close control.

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"

namespace screens {

class DetallesCategoriaController;
class QueryPlace;

class PlaceListBack : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<DetallesCategoriaController> DCC;

  PASEO_COMPONENT(PlaceListBack, PASEO_FIELD(btn), PASEO_FIELD(DCC))

 protected:
  void OnFirstFrame() override;
};

// Clears the search: both panels hidden and the field emptied.
class QueryClose : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<QueryPlace> QP;

  PASEO_COMPONENT(QueryClose, PASEO_FIELD(btn), PASEO_FIELD(QP))

 protected:
  void OnFirstFrame() override;
};

}  // namespace screens

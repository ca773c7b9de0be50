#pragma once
// The three place detail screens, chosen by the place's type: the business (restaurant)
// details, the tour details and the basic details of every other place.

#include <optional>

#include "screens/content/detail_screen.hpp"

namespace screens {

// Where two buttons stand side by side in one row, as laid out; taken at the first use.
struct RowPlaces {
  bool taken = false;
  engine::Vec2 left_position, left_size, right_position, right_size;
};

class DetallesNegocioController : public DetailScreen {
 public:
  DetallesNegocioController() : DetailScreen(Kind::kBusiness) {}

  engine::Ref<engine::Text> nombre, descripcion, horario, telefono, website, codigoVestimenta,
      rangoPrecio, direccionLarga;
  engine::Ref<engine::Button> menuBtn, reserveBtn, mapsBtn, webBtn;

  void UpdateUI() override;

  PASEO_COMPONENT(DetallesNegocioController, PASEO_DETAIL_SCREEN_FIELDS, PASEO_FIELD(nombre),
                  PASEO_FIELD(descripcion), PASEO_FIELD(horario), PASEO_FIELD(telefono),
                  PASEO_FIELD(website), PASEO_FIELD(codigoVestimenta), PASEO_FIELD(rangoPrecio),
                  PASEO_FIELD(direccionLarga), PASEO_FIELD(menuBtn), PASEO_FIELD(reserveBtn),
                  PASEO_FIELD(mapsBtn), PASEO_FIELD(webBtn))

 protected:
  void BindOwnButtons() override;

 private:
  RowPlaces menu_reserve_;              // the menu and reservation buttons' row
  std::optional<float> map_threshold_;  // the live map's, as laid out

  void CloseEmptyRows();
};

class DetallesTour : public DetailScreen {
 public:
  DetallesTour() : DetailScreen(Kind::kTour) {}

  engine::Ref<engine::Text> nombre, descripcion, header, tours;
  engine::Ref<engine::Button> websiteBtn;

  void UpdateUI() override;

  PASEO_COMPONENT(DetallesTour, PASEO_DETAIL_SCREEN_FIELDS, PASEO_FIELD(nombre),
                  PASEO_FIELD(descripcion), PASEO_FIELD(header), PASEO_FIELD(tours),
                  PASEO_FIELD(websiteBtn))

 protected:
  void BindOwnButtons() override;
};

class InformationDetailsController : public DetailScreen {
 public:
  InformationDetailsController() : DetailScreen(Kind::kBasic) {}

  engine::Ref<engine::Text> nombre, header, descripcion, direccionLarga;
  engine::Ref<engine::RawImage> portada;  // the cover photo
  engine::Ref<engine::Button> mapsBtn, webBtn;

  void UpdateUI() override;

  PASEO_COMPONENT(InformationDetailsController, PASEO_DETAIL_SCREEN_FIELDS, PASEO_FIELD(nombre),
                  PASEO_FIELD(header), PASEO_FIELD(descripcion), PASEO_FIELD(direccionLarga),
                  PASEO_FIELD(portada), PASEO_FIELD(mapsBtn), PASEO_FIELD(webBtn))

 protected:
  void BindOwnButtons() override;
};

}  // namespace screens

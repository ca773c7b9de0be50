#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/optional_text.hpp"

namespace core {

// The photo and video carousel of the place being shown.
struct Carrusel {
  OptionalText url_video = "";
  OptionalText url_photo1 = "";
  OptionalText url_photo2 = "";
  OptionalText url_photo3 = "";
  OptionalText url_photo4 = "";
  OptionalText url_photo5 = "";
};

// An advertising banner.
struct Publicidad {
  OptionalText name = "NONE";
  OptionalText url = "NONE";
  bool isImage = false;
  bool isVideo = false;
  bool updated = false;
  std::int32_t lugarID = -1;
  OptionalText webpage = "NONE";
  OptionalText urlPhoto;
};

// A city map; its identifier is text, not a number.
struct Mapa {
  OptionalText id = "NONE";
  OptionalText nombre = "NONE";
  OptionalText url_mapa = "";
  OptionalText url_photo = "";
};

struct Promo {
  std::int32_t id = -1;
  std::int32_t id_lugar = -1;
  OptionalText nombre = "NONE";
  OptionalText url_mini = "";
  OptionalText url_promo = "";
};

using CarruselRef = std::shared_ptr<Carrusel>;
using PublicidadRef = std::shared_ptr<Publicidad>;
using MapaRef = std::shared_ptr<Mapa>;
using MapaList = std::vector<MapaRef>;
using PromoRef = std::shared_ptr<Promo>;
using PromoList = std::vector<PromoRef>;

}  // namespace core

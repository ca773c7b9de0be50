#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text.hpp"

namespace core {

// The photo and video carousel of the place being shown.
struct Carrusel {
  Text url_video = "";
  Text url_photo1 = "";
  Text url_photo2 = "";
  Text url_photo3 = "";
  Text url_photo4 = "";
  Text url_photo5 = "";
};

// An advertising banner.
struct Publicidad {
  Text name = "NONE";
  Text url = "NONE";
  bool isImage = false;
  bool isVideo = false;
  bool updated = false;
  std::int32_t lugarID = -1;
  Text webpage = "NONE";
  Text urlPhoto;
};

// A city map; its identifier is text, not a number.
struct Mapa {
  Text id = "NONE";
  Text nombre = "NONE";
  Text url_mapa = "";
  Text url_photo = "";
};

struct Promo {
  std::int32_t id = -1;
  std::int32_t id_lugar = -1;
  Text nombre = "NONE";
  Text url_mini = "";
  Text url_promo = "";
};

using CarruselRef = std::shared_ptr<Carrusel>;
using PublicidadRef = std::shared_ptr<Publicidad>;
using MapaRef = std::shared_ptr<Mapa>;
using MapaList = std::vector<MapaRef>;
using PromoRef = std::shared_ptr<Promo>;
using PromoList = std::vector<PromoRef>;

}  // namespace core

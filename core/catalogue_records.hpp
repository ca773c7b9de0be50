#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/picture.hpp"
#include "core/text.hpp"

namespace core {

// The advertising package a place has bought; decides how prominently it is listed.
enum class PAQUETE : std::int32_t { NONE = 0, BRONCE = 1, PLATA = 2, ORO = 3 };

struct Location {
  std::int32_t id = -1;
  Text name = "NONE";
};

struct Subcategoria {
  std::int32_t id = -1;
  Text name = "NONE";
  std::int32_t priority = -1;
  Text url_photo = "NONE";
  Picture photo;
};

using SubcategoriaRef = std::shared_ptr<Subcategoria>;
using SubcategoriaList = std::vector<SubcategoriaRef>;
using LocationRef = std::shared_ptr<Location>;

// A place: business, tour or tourist-information entry. Fields keep the order the replies are
// described in; texts left unset by a reply are absent, not "NONE".
struct Lugar {
  std::int32_t id = -1;
  Text name = "NONE";
  Text url_photo = "NONE";
  Text url_menu = "NONE";
  Picture photo;
  SubcategoriaRef subcategoria;
  std::int32_t cost = -1;
  Text webpage = "NONE";
  Text horario = "NONE";
  Text telefono1 = "NONE";
  Text telefono2 = "NONE";
  Text direccion = "NONE";
  Text codigoVestimenta = "NONE";
  Text rangoPrecios = "NONE";
  Text direccionCompleta = "NONE";
  Text descripcion = "NONE";
  Picture photoSubcategory;
  Text carrouselVideo;
  std::vector<Text> carrouselImg;
  LocationRef location;
  bool isRecomended = false;
  bool isPromotion = false;
  bool isRestaurant = false;
  PAQUETE paquete = PAQUETE::NONE;
  double latitud = 0;
  double longitud = 0;
  Text lat;
  Text lon;
  bool isTour = false;
  Text DescriptionTour;
  Text HeaderTour;
  Text TheirTours;
  bool can_reserve = false;
  Text category_id = "-1";
  Text maps_url;
};

using LugarRef = std::shared_ptr<Lugar>;
using LugarList = std::vector<LugarRef>;

// A category of places, or a tourist-information category.
struct Categoria {
  std::int32_t id = -1;
  Text name = "NONE";
  std::int32_t priority = -1;
  Text url_photo = "NONE";
  Picture photo;
  LugarList lugares;
  SubcategoriaList subcategorias;
  bool has_subcategories = false;
  bool is_map = false;
};

using CategoriaRef = std::shared_ptr<Categoria>;
using CategoriaList = std::vector<CategoriaRef>;

}  // namespace core

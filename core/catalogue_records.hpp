#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/optional_text.hpp"
#include "core/picture.hpp"

namespace core {

// The advertising package a place has bought; decides how prominently it is listed.
enum class PAQUETE : std::int32_t { NONE = 0, BRONCE = 1, PLATA = 2, ORO = 3 };

struct Location {
  std::int32_t id = -1;
  OptionalText name = "NONE";
};

struct Subcategoria {
  std::int32_t id = -1;
  OptionalText name = "NONE";
  std::int32_t priority = -1;
  OptionalText url_photo = "NONE";
  Picture photo;
};

using SubcategoriaRef = std::shared_ptr<Subcategoria>;
using SubcategoriaList = std::vector<SubcategoriaRef>;
using LocationRef = std::shared_ptr<Location>;

// A place: business, tour or tourist-information entry. Fields keep the order the replies are
// described in; texts left unset by a reply are absent, not "NONE".
struct Lugar {
  std::int32_t id = -1;
  OptionalText name = "NONE";
  OptionalText url_photo = "NONE";
  OptionalText url_menu = "NONE";
  Picture photo;
  SubcategoriaRef subcategoria;
  std::int32_t cost = -1;
  OptionalText webpage = "NONE";
  OptionalText horario = "NONE";
  OptionalText telefono1 = "NONE";
  OptionalText telefono2 = "NONE";
  OptionalText direccion = "NONE";
  OptionalText codigoVestimenta = "NONE";
  OptionalText rangoPrecios = "NONE";
  OptionalText direccionCompleta = "NONE";
  OptionalText descripcion = "NONE";
  Picture photoSubcategory;
  OptionalText carrouselVideo;
  std::vector<OptionalText> carrouselImg;
  LocationRef location;
  bool isRecomended = false;
  bool isPromotion = false;
  bool isRestaurant = false;
  PAQUETE paquete = PAQUETE::NONE;
  double latitud = 0;
  double longitud = 0;
  OptionalText lat;
  OptionalText lon;
  bool isTour = false;
  OptionalText DescriptionTour;
  OptionalText HeaderTour;
  OptionalText TheirTours;
  bool can_reserve = false;
  OptionalText category_id = "-1";
  OptionalText maps_url;
};

using LugarRef = std::shared_ptr<Lugar>;
using LugarList = std::vector<LugarRef>;

// A category of places, or a tourist-information category.
struct Categoria {
  std::int32_t id = -1;
  OptionalText name = "NONE";
  std::int32_t priority = -1;
  OptionalText url_photo = "NONE";
  Picture photo;
  LugarList lugares;
  SubcategoriaList subcategorias;
  bool has_subcategories = false;
  bool is_map = false;
};

using CategoriaRef = std::shared_ptr<Categoria>;
using CategoriaList = std::vector<CategoriaRef>;

}  // namespace core

#pragma once

#include <memory>
#include <string>

#include "core/account_records.hpp"
#include "core/catalogue_records.hpp"
#include "core/content_records.hpp"
#include "core/optional_text.hpp"
#include "core/reservacion.hpp"
#include "engine/component.hpp"

namespace core {

// The data store: everything downloaded and everything one screen tells the next. No operations;
// requests and screens use the members directly. Record members always hold a record, so readers
// never check them; selections are the very records the lists hold. A scene component so that
// the shared-services holder can refer to it.
class DataManager : public engine::Component {
 public:
  OptionalText currentMenu = "";
  CategoriaRef infoTorusitSelectedCategory = std::make_shared<Categoria>();
  bool needUpdateCategories = false;
  bool needUpdateCategoriesInfoTourist = false;
  bool needUpdateSubategories = false;
  bool needUpdateSliders = false;
  bool needUpdateCarrusel = false;
  bool needUpdateFavoritos = false;
  bool needUpdatePromos = false;
  bool returnToLogin = false;
  double selectedLatitud = 0;
  double selectedLongitud = 0;
  MapaRef selectedMapa = std::make_shared<Mapa>();
  PromoRef selectedPromo = std::make_shared<Promo>();
  bool commingFromHome = false;
  bool commingFromSub = false;
  bool commingFromQuery = false;
  UserRef user = std::make_shared<User>();
  EstadoRef selectedEstado = std::make_shared<Estado>();
  MapaList mapas;
  PromoList promos;
  EstadoList allEstados;
  CarruselRef currentCarrusel = std::make_shared<Carrusel>();
  // The place id the carousel was asked for; "" until the first carousel arrives.
  std::string currentCarruselPlaceId;
  PublicidadRef currentPublicidad = std::make_shared<Publicidad>();
  ReservacionRef reservacion = std::make_shared<Reservacion>();
  OptionalText ciudadActual = "NO ONE";
  CategoriaList categorias;
  CategoriaList infoTouristCategorias;
  SubcategoriaList subcategorias;
  LugarRef selectedLugar = std::make_shared<Lugar>();
  CategoriaRef selectedCategoria = std::make_shared<Categoria>();
  SubcategoriaRef selectedSubcategoria = std::make_shared<Subcategoria>();
  LugarList Lugares;
  LugarList infotouristLugares;
  LugarList LugaresFavoritos;

  PASEO_COMPONENT(DataManager)
};

}  // namespace core

#pragma once
// Content records from reply objects: the carousel, the advertising banner, promotions and the
// tourist-information categories and entries. The requests themselves are operations of
// RequestSystem (GetCarrusel, GetPublicidad, GetPromos, GetCategoriesInfoTourist,
// GetPlacesByCategoryInfoTourist), defined in content_requests.cpp.

#include "core/catalogue_records.hpp"
#include "core/content_records.hpp"
#include "platform/json.hpp"

namespace backend {

// The "CARRUSEL" object; a missing one gives absent texts.
core::CarruselRef ReadCarrusel(const platform::JsonValue& object);
// The "PUBLICIDAD" object, with `updated` false so that the shown banner notices it.
core::PublicidadRef ReadPublicidad(const platform::JsonValue& object);
// One element of "PROMOS"; `url_promo` keeps its construction value.
core::PromoRef ReadPromo(const platform::JsonValue& object);
// One element of the tourist-information "CATEGORIAS": neither "HAS_SUBCATEGORIES" nor
// "IS_MAP" is read, so both flags stay false.
core::CategoriaRef ReadTouristCategoria(const platform::JsonValue& object);
// One element of the tourist-information "LUGARES": a smaller set than the catalogue's place,
// with "TELEFONO" and "HEADER" of its own; the other fields keep their construction values.
core::LugarRef ReadTouristLugar(const platform::JsonValue& object);

}  // namespace backend

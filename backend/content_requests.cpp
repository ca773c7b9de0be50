/*
 * Builds content records from reply objects and sends the requests that bring them. An operation
 * fills a Request, gives it a reading callback and hands it to Send; when the reply comes, the
 * callback puts the records into the data store or into a list held for the caller, then in some
 * cases raises a needUpdate flag or calls the screen. The data store is looked up again inside the
 * callbacks, since it may be gone by the time a reply arrives. One operation also starts others:
 * reading the tourist categories sends a places request for each category.
 */
#include "backend/content_requests.hpp"

#include <memory>
#include <string>
#include <utility>

#include "backend/member_readings.hpp"
#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "platform/log.hpp"

namespace backend {

using core::Carrusel;
using core::Categoria;
using core::Lugar;
using core::Promo;
using core::Publicidad;

core::CarruselRef ReadCarrusel(const platform::JsonValue& object) {
  // Built on the first call and reused by later ones, so entries must not depend on a particular
  // reply. The record below is new on each call, which keeps one reply's values out of the next.
  static const MemberTable<Carrusel> table = {
      Into<&Carrusel::url_video, ReadText>("URLVIDEO"),
      Into<&Carrusel::url_photo1, ReadText>("URLPHOTO1"),
      Into<&Carrusel::url_photo2, ReadText>("URLPHOTO2"),
      Into<&Carrusel::url_photo3, ReadText>("URLPHOTO3"),
      Into<&Carrusel::url_photo4, ReadText>("URLPHOTO4"),
      Into<&Carrusel::url_photo5, ReadText>("URLPHOTO5"),
  };
  auto carrusel = std::make_shared<Carrusel>();
  table.Read(object, *carrusel);
  return carrusel;
}

core::PublicidadRef ReadPublicidad(const platform::JsonValue& object) {
  // The member names do not line up with the field names: "URLFILE" fills url, while "URL" fills
  // webpage.
  static const MemberTable<Publicidad> table = {
      Into<&Publicidad::name, ReadText>("NAME"),
      Into<&Publicidad::url, ReadText>("URLFILE"),
      Into<&Publicidad::isImage, ReadFlag>("ISIMAGE"),
      Into<&Publicidad::isVideo, ReadFlag>("ISVIDEO"),
      Into<&Publicidad::webpage, ReadText>("URL"),
      Into<&Publicidad::lugarID, ReadWholeNumber>("LUGARID"),
      Into<&Publicidad::urlPhoto, ReadText>("URLPHOTO"),
  };
  auto publicidad = std::make_shared<Publicidad>();
  table.Read(object, *publicidad);
  publicidad->updated = false;
  return publicidad;
}

core::PromoRef ReadPromo(const platform::JsonValue& object) {
  // "URL" goes to url_mini here, unlike the banner's table, where the same member name means the
  // web page.
  static const MemberTable<Promo> table = {
      Into<&Promo::id, ReadWholeNumber>("ID"),
      Into<&Promo::nombre, ReadText>("NOMBRE"),
      Into<&Promo::url_mini, ReadText>("URL"),
      Into<&Promo::id_lugar, ReadWholeNumber>("LUGARID"),
  };
  auto promo = std::make_shared<Promo>();
  table.Read(object, *promo);
  return promo;
}

core::CategoriaRef ReadTouristCategoria(const platform::JsonValue& object) {
  static const MemberTable<Categoria> table = {
      Into<&Categoria::id, ReadWholeNumber>("ID"),
      Into<&Categoria::name, ReadText>("NOMBRE"),
      Into<&Categoria::priority, ReadWholeNumber>("PRIORIDAD"),
      Into<&Categoria::url_photo, ReadText>("URL"),
  };
  auto categoria = std::make_shared<Categoria>();
  table.Read(object, *categoria);
  return categoria;
}

core::LugarRef ReadTouristLugar(const platform::JsonValue& object) {
  // Three members are read twice. "DIRECCION" fills both direccionCompleta and direccion, and
  // "LATITUD" and "LONGITUD" are kept as text in lat and lon and as numbers in latitud and
  // longitud. A "LATITUD" of 20.5 thus ends up in lat and in latitud, and a change to one entry
  // needs the same change to its twin.
  static const MemberTable<Lugar> table = {
      Into<&Lugar::id, ReadWholeNumber>("ID"),
      Into<&Lugar::name, ReadText>("NOMBRE"),
      Into<&Lugar::url_photo, ReadText>("URL"),
      Into<&Lugar::webpage, ReadText>("WEBPAGE"),
      Into<&Lugar::maps_url, ReadText>("MAPS_URL"),
      Into<&Lugar::telefono1, ReadText>("TELEFONO"),
      Into<&Lugar::direccionCompleta, ReadText>("DIRECCION"),
      Into<&Lugar::direccion, ReadText>("DIRECCION"),
      Into<&Lugar::HeaderTour, ReadText>("HEADER"),
      Into<&Lugar::descripcion, ReadText>("DESCRIPCION"),
      Into<&Lugar::lat, ReadText>("LATITUD"),
      Into<&Lugar::lon, ReadText>("LONGITUD"),
      Into<&Lugar::latitud, ReadDecimal>("LATITUD"),
      Into<&Lugar::longitud, ReadDecimal>("LONGITUD"),
  };
  auto lugar = std::make_shared<Lugar>();
  table.Read(object, *lugar);
  return lugar;
}

namespace {

// Null when the singleton holder or its data store does not exist, so callers test the result
// before using it.
core::DataManager* Store() {
  const auto& holder = core::SingletonManager::singleton;
  return holder ? holder->DM.get() : nullptr;
}

}  // namespace

// Appends without looking for fields already there, so call it once per list. With no data store
// "CITYID" is sent as "-1"; with one, selectedEstado must be set, because it is dereferenced here.
void RequestSystem::AddDestinationFields(std::vector<platform::FormField>& fields) {
  fields.push_back({"CITY", getCurrentState()});
  const core::DataManager* dm = Store();
  fields.push_back({"CITYID", std::to_string(dm ? dm->selectedEstado->id : -1)});
}

// Brings a list built earlier up to the current destination. Only values whose names match are
// replaced; nothing is added or reordered. If the destination's id is now 5, a list of LUGAR_ID
// "7" and CITYID "3" becomes LUGAR_ID "7" and CITYID "5".
void RequestSystem::RefreshDestinationFields(std::vector<platform::FormField>& fields) {
  std::vector<platform::FormField> now;
  AddDestinationFields(now);
  for (platform::FormField& f : fields)
    for (const platform::FormField& n : now)
      if (f.name == n.name) f.value = n.value;
}

void RequestSystem::GetCarrusel(std::string place_id) {
  Request r;
  r.operation = Operation::GetCarrusel;
  // Copied rather than moved, because the reading callback below captures place_id too.
  r.fields = {{"LUGAR_ID", place_id}};
  AddDestinationFields(r.fields);
  r.successLine = "Get estados exitosamente";
  r.reading = [place_id](const platform::JsonValue& reply) {
    core::DataManager* dm = Store();
    if (!dm) return;
    dm->currentCarrusel = ReadCarrusel(reply["CARRUSEL"]);
    // Two detail screens shown in quick succession race; the screen compares this with the
    // place it shows before using the carousel.
    dm->currentCarruselPlaceId = place_id;
    // Raised last, after the carousel and the id of its place are both stored.
    dm->needUpdateCarrusel = true;
  };
  Send(std::move(r));
}

// Sends no destination fields and raises no flag in the store: the new record's own `updated`
// value is what marks the change.
void RequestSystem::GetPublicidad(int publiType) {
  Request r;
  r.operation = Operation::GetPublicidad;
  r.fields = {{"PUBLICIDAD_TYPE", std::to_string(publiType)}};
  r.reading = [](const platform::JsonValue& reply) {
    if (core::DataManager* dm = Store())
      dm->currentPublicidad = ReadPublicidad(reply["PUBLICIDAD"]);
  };
  Send(std::move(r));
}

void RequestSystem::GetPromos(ScreenCall<core::PromoList&> PC) {
  Request r;
  r.operation = Operation::GetPromos;
  AddDestinationFields(r.fields);
  r.successLine = "Get Promos exitosamente";
  r.reading = [PC = std::move(PC)](const platform::JsonValue& reply) {
    core::DataManager* dm = Store();
    if (!dm) return;
    // The store's own list is refilled and then passed to PC by reference, so the screen works on
    // the shared promotions, not on a copy. Without a store PC is not called.
    RefillList(dm->promos, reply["PROMOS"], ReadPromo);
    PC(dm->promos);
  };
  Send(std::move(r));
}

void RequestSystem::GetCategoriesInfoTourist(ScreenCall<> icc) {
  Request r;
  r.operation = Operation::GetCategoriesInfoTourist;
  AddDestinationFields(r.fields);
  r.successLine = "Get cateogries exitosamente";
  // The reading needs this client again to send the places requests, so `this` is captured along
  // with the screen's call.
  r.reading = [this, icc = std::move(icc)](const platform::JsonValue& reply) {
    core::DataManager* dm = Store();
    if (!dm) return;
    // Places requests still in flight for the old categories share ownership of them, so a late
    // reply fills a record that is no longer listed instead of freed memory.
    dm->infoTouristCategorias.clear();
    for (const platform::JsonValue& element : reply["CATEGORIAS"].elements()) {
      // One places request goes out per category: a reply with 3 categories leads to 3 more
      // requests. They are given an empty screen call, and their arrival shows through
      // needUpdateCategoriesInfoTourist.
      core::CategoriaRef categoria = ReadTouristCategoria(element);
      dm->infoTouristCategorias.push_back(categoria);
      // The request holds the category's own list through the category.
      GetPlacesByCategoryInfoTourist(std::to_string(categoria->id),
                                     HeldList<core::LugarList>(categoria, categoria->lugares), {});
    }
    // The screen is called once the categories are listed, without waiting for their places, so it
    // must cope with categories whose lists are still empty.
    if (icc.alive()) {
      if (platform) platform->log.Write("ICC");
      icc();
    }
  };
  Send(std::move(r));
}

void RequestSystem::GetPlacesByCategoryInfoTourist(std::string categoryID,
                                                   HeldList<core::LugarList> lugares,
                                                   ScreenCall<> dcc) {
  Request r;
  r.operation = Operation::GetPlacesByCategoryInfoTourist;
  r.fields = {{"CATEGORY_ID", std::move(categoryID)}};
  AddDestinationFields(r.fields);
  r.reading = [lugares](const platform::JsonValue& reply) {
    // Null once the list's owner is gone; the reply's places are then dropped.
    if (core::LugarList* list = lugares.get())
      RefillList(*list, reply["LUGARES"], ReadTouristLugar);
  };
  // The slider is redrawn and the flag raised after every reply that arrived, whatever its
  // "STATUS"; a transport failure or an unreadable body tells nobody.
  r.finished = [dcc = std::move(dcc)](RequestOutcome outcome) {
    if (outcome != RequestOutcome::Succeeded && outcome != RequestOutcome::Failed &&
        outcome != RequestOutcome::NoStatus)
      return;
    dcc();
    // Raised for each places reply, so several times when the categories were fetched together. It
    // is the signal for requests sent with an empty dcc.
    if (core::DataManager* dm = Store()) dm->needUpdateCategoriesInfoTourist = true;
  };
  Send(std::move(r));
}

}  // namespace backend

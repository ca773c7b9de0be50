/*
 * Requests the maps of the current destination and turns each element of the reply into a record
 * in the shared store, then tells the calling screen.
 */
#include "backend/maps_request.hpp"

#include <memory>
#include <utility>

#include "backend/member_readings.hpp"
#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"

namespace backend {

core::MapaRef ReadMapa(const platform::JsonValue& object) {
  using core::Mapa;
  // Built on the first call and shared by later ones, since the mapping from member names to
  // fields is the same for each map.
  static const MemberTable<Mapa> table = {
      Into<&Mapa::id, ReadText>("ID"),
      Into<&Mapa::nombre, ReadText>("NOMBRE"),
      Into<&Mapa::url_mapa, ReadText>("URL_MAP"),
      Into<&Mapa::url_photo, ReadText>("URL_PHOTO"),
  };
  auto mapa = std::make_shared<Mapa>();
  table.Read(object, *mapa);
  return mapa;
}

void RequestSystem::GetMaps(ScreenCall<> MLC) {
  Request r;
  r.operation = Operation::GetMaps;
  AddDestinationFields(r.fields);
  r.successLine = "Get maps exitosamente";
  // Only a successful reply replaces the maps; after a failure the list keeps what it held.
  r.reading = [MLC = std::move(MLC)](const platform::JsonValue& reply) {
    // Looked up when the reply is read, not when the request is made, because the holder may have
    // changed in between. Without a store the screen is not called.
    const auto& holder = core::SingletonManager::singleton;
    if (!holder || !holder->DM) return;
    RefillList(holder->DM->mapas, reply["MAPA"], ReadMapa);
    // Comes after the refill, so the screen finds the new maps in the store when it is called.
    MLC();
  };
  Send(std::move(r));
}

}  // namespace backend

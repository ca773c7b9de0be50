#include "backend/catalogue_requests.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "backend/place_reading.hpp"
#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/alert_dialog.hpp"

namespace backend {

std::string_view DetailEventFor(const core::Lugar& lugar) {
  if (lugar.isTour) return "GoToDetallesTour";
  if (lugar.isRestaurant) return "SelectBusiness";
  return "GoToDetallesBasic";
}

FavoritoAlert FavoritoNotSaved(localization::LENGUAJE lenguaje) {
  // Any language but Spanish gets the English text, including NONE, which CurrentLenguage returns
  // when there is no language manager.
  if (lenguaje == localization::LENGUAJE::SPANISH)
    return {"Favoritos", "No se pudo guardar el cambio en tus favoritos. Inténtalo de nuevo."};
  return {"Favorites", "Your change to your favorites could not be saved. Please try again."};
}

std::size_t SetFavorito(core::LugarList& favoritos, const core::LugarRef& lugar, bool favorito,
                        std::size_t at) {
  // The place must not be null. Its id is copied, so erasing cannot disturb the comparison even if
  // `lugar` refers to an entry of this list; null entries never match.
  const auto same = [id = lugar->id](const core::LugarRef& l) { return l && l->id == id; };
  const auto found = std::find_if(favoritos.begin(), favoritos.end(), same);
  const auto index = static_cast<std::size_t>(found - favoritos.begin());
  // With ids 4, 7, 9, clearing 7 returns 1. Marking it again with `at` 1 finds no match, so
  // `index` is the size, 2, and min(1, 2) puts it back between 4 and 9. The default `at` is the
  // largest size_t, so the minimum is the size and the place goes to the end.
  if (favorito) {
    if (found == favoritos.end())
      favoritos.insert(favoritos.begin() + static_cast<std::ptrdiff_t>(std::min(at, index)), lugar);
  } else {
    std::erase_if(favoritos, same);
  }
  return index;
}

namespace {

// Null when the singleton or its data manager does not exist, so callers check the result before
// using it.
core::DataManager* Store() {
  const auto& holder = core::SingletonManager::singleton;
  return holder ? holder->DM.get() : nullptr;
}

void SendEvent(std::string_view event) {
  const auto& holder = core::SingletonManager::singleton;
  if (holder && holder->UTL) holder->UTL->sendNavigationEvent(std::string(event));
}

localization::LENGUAJE CurrentLenguage() {
  const auto& holder = core::SingletonManager::singleton;
  return holder && holder->LM ? holder->LM->currentLenguage : localization::LENGUAJE::NONE;
}

// Without a data store the id is sent as "-1".
std::string UserId() {
  const core::DataManager* dm = Store();
  return std::to_string(dm ? dm->user->id : -1);
}

// A request whose reply refills a list of places handed in by the caller.
Request PlacesRequest(Operation operation, std::vector<platform::FormField> fields,
                      std::string successLine, PlaceMembers members,
                      HeldList<core::LugarList> lugares, std::function<void()> after) {
  Request r;
  r.operation = operation;
  r.fields = std::move(fields);
  r.successLine = std::move(successLine);
  // Read on the reading thread into a list of the request's own, then moved into the caller's.
  auto read = std::make_shared<core::LugarList>();
  // Only the request's own list is written here; the caller's list and `after` belong to the
  // reading step below.
  r.readingOffThread = [members, read](const platform::JsonValue& reply) {
    ReadLugares(reply["LUGARES"], members, *read);
  };
  r.reading = [read, lugares = std::move(lugares),
               after = std::move(after)](const platform::JsonValue&) {
    // The old content is replaced, not added to. If the list's owner is gone the places are
    // dropped, yet `after` still runs.
    if (core::LugarList* list = lugares.get()) *list = std::move(*read);
    // A moved-from list has no guaranteed content, and an unmoved one would keep its places alive
    // for as long as the request's steps exist; clearing settles both.
    read->clear();
    if (after) after();
  };
  return r;
}

// A reply that reports failure or carries no status still counts as arrived; any other outcome
// does not.
bool ReplyArrived(RequestOutcome outcome) {
  return outcome == RequestOutcome::Succeeded || outcome == RequestOutcome::Failed ||
         outcome == RequestOutcome::NoStatus;
}

}  // namespace

void RequestSystem::GetCategories(bool reloadToMain) {
  Request r;
  r.operation = Operation::GetCategories;
  AddDestinationFields(r.fields);
  r.successLine = "Get cateogries exitosamente";
  r.reading = [this, reloadToMain](const platform::JsonValue& reply) {
    core::DataManager* dm = Store();
    if (!dm) return;
    RefillList(dm->categorias, reply["CATEGORIAS"], ReadCategoria);
    // The destination a start without network opens.
    offline.RememberDestination(dm->selectedEstado->name.view());
    dm->needUpdateCategories = true;
    // Sent last, so whoever handles the event finds the categories refilled and the update flag
    // raised.
    if (reloadToMain) SendEvent("GoToMenuPrincipal");
  };
  Send(std::move(r));
}

void RequestSystem::GetSubcategories(std::string categoryID,
                                     HeldList<core::SubcategoriaList> subcategorias) {
  Request r;
  r.operation = Operation::GetSubcategories;
  r.fields = {{"CATEGORY_ID", std::move(categoryID)}};
  AddDestinationFields(r.fields);
  r.successLine = "Get subcateogries exitosamente";
  r.reading = [subcategorias = std::move(subcategorias)](const platform::JsonValue& reply) {
    if (core::SubcategoriaList* list = subcategorias.get())
      RefillList(*list, reply["SUBCATEGORIAS"], ReadSubcategoria);
    // The flag goes up even when the list's owner is gone and nothing was refilled.
    if (core::DataManager* dm = Store()) dm->needUpdateSubategories = true;
  };
  Send(std::move(r));
}

void RequestSystem::GetPlacesByCategory(std::string categoryID, HeldList<core::LugarList> lugares,
                                        ScreenCall<> DCC) {
  std::vector<platform::FormField> fields = {{"CATEGORY_ID", std::move(categoryID)}};
  AddDestinationFields(fields);
  // `after` is left empty because the redraw hangs on `finished` below; passing DCC here as well
  // would call it from both steps.
  Request r = PlacesRequest(Operation::GetPlacesByCategory, std::move(fields),
                            "Get places by cateogries exitosamente", PlaceMembers::kCatalogue,
                            std::move(lugares), {});
  // The list is redrawn after every reply, whatever its "STATUS", from the list as it stands.
  r.finished = [DCC = std::move(DCC)](RequestOutcome outcome) {
    if (ReplyArrived(outcome)) DCC();
  };
  Send(std::move(r));
}

void RequestSystem::GetPlacesBySubcategory(std::string subcategoryID,
                                           HeldList<core::LugarList> lugares, ScreenCall<> DTC) {
  std::vector<platform::FormField> fields = {{"SUBCATEGORY_ID", std::move(subcategoryID)}};
  AddDestinationFields(fields);
  // DTC is tied to the reading step, directly after the refill, and not to the outcome as in
  // GetPlacesByCategory.
  Send(PlacesRequest(Operation::GetPlacesBySubcategory, std::move(fields),
                     "Get places by subcateogries exitosamente", PlaceMembers::kCatalogue,
                     std::move(lugares), [DTC = std::move(DTC)] { DTC(); }));
}

void RequestSystem::GetRecommended(std::string categoryID, HeldList<core::LugarList> lugares,
                                   ScreenCall<> PSF) {
  std::vector<platform::FormField> fields = {{"CATEGORY_ID", std::move(categoryID)}};
  AddDestinationFields(fields);
  Send(PlacesRequest(Operation::GetRecommended, std::move(fields),
                     "Get places by subcateogries exitosamente", PlaceMembers::kNoMapsLink,
                     std::move(lugares), [PSF = std::move(PSF)] { PSF(); }));
}

void RequestSystem::QueryPlace(std::string query, HeldList<core::LugarList> lugares,
                               ScreenCall<> QP) {
  std::vector<platform::FormField> fields = {{"QUERY", std::move(query)}};
  AddDestinationFields(fields);
  Send(PlacesRequest(Operation::QueryPlace, std::move(fields),
                     "Get favortios by category exitosamente", PlaceMembers::kSearch,
                     std::move(lugares), [QP = std::move(QP)] { QP(); }));
}

namespace {

Request FavoritosRequest(RequestSystem& rs, std::string category_id,
                         HeldList<core::LugarList> lugares, ScreenCall<> MC) {
  std::vector<platform::FormField> fields = {{"USER_ID", UserId()},
                                             {"CATEGORY_ID", std::move(category_id)}};
  rs.AddDestinationFields(fields);
  return PlacesRequest(Operation::GetFavoritos, std::move(fields),
                       "Get favortios by category exitosamente", PlaceMembers::kNoMapsLink,
                       std::move(lugares), [MC = std::move(MC)] {
                         if (core::DataManager* dm = Store()) dm->needUpdateFavoritos = true;
                         MC();
                       });
}

}  // namespace

void RequestSystem::GetFavoritos(std::string category_id, HeldList<core::LugarList> lugares,
                                 ScreenCall<> MC) {
  Send(FavoritosRequest(*this, std::move(category_id), std::move(lugares), std::move(MC)));
}

void RequestSystem::GetPlace(std::string placeID) {
  Request r;
  r.operation = Operation::GetPlace;
  r.fields = {{"PLACEID", std::move(placeID)}};
  r.successLine = "Get place by id exitosamente";
  r.reading = [](const platform::JsonValue& reply) {
    core::DataManager* dm = Store();
    if (!dm) return;
    // The selected place is replaced before the event is sent, because the event opens the detail
    // screen. A place flagged as both tour and restaurant opens the tour screen.
    dm->selectedLugar = ReadLugar(reply["LUGAR"], PlaceMembers::kCatalogue);
    SendEvent(DetailEventFor(*dm->selectedLugar));
  };
  Send(std::move(r));
}

namespace {

// AddFavoritos; `done`, if given, learns how it ended (Refused when it was not sent at all).
void SendAddFavoritos(RequestSystem& rs, std::string place_id, bool actual_status,
                      std::function<void(RequestOutcome)> done) {
  Request r;
  r.operation = Operation::AddFavoritos;
  r.fields = {{"USER_ID", UserId()},
              {"LUGAR_ID", std::move(place_id)},
              {"ACTUAL_STATUS", actual_status ? "True" : "False"}};
  r.successLine = "Add favortios exitosamente";
  if (done) {
    r.refused = [done] { done(RequestOutcome::Refused); };
    r.finished = std::move(done);
  }
  rs.Send(std::move(r));
}

}  // namespace

// Sends the change without following it up: the local list stays as it is and no caller learns the
// outcome.
void RequestSystem::AddFavoritos(std::string place_id, bool actual_status) {
  SendAddFavoritos(*this, std::move(place_id), actual_status, {});
}

namespace {

// The favourite changes of one place still in flight. The mark and the list show the latest
// choice at once; once no change is in flight they must agree with the last one the backend
// took, so a failure is undone only then, and only if the backend holds something else. A
// change that may or may not have been taken (no usable reply) leaves the app not knowing, and
// the backend's favourites are asked for again.
struct FavoritoChanges {
  core::LugarRef lugar;
  bool saved;                 // the state the backend holds, as far as the app knows
  bool shown;                 // the latest choice, shown by the mark and the list
  std::size_t index;          // where the place stood in the list before the first change
  ScreenCall<bool> showMark;  // the latest screen to show the mark
  int inFlight = 0;
  bool unknown = false;  // a change since the last answer may or may not have been taken
};

void TellNotSaved(core::Platform* platform) {
  if (!platform) return;
  const FavoritoAlert alert = FavoritoNotSaved(CurrentLenguage());
  platform->alerts.Show(std::string(alert.title), std::string(alert.text));
}

std::shared_ptr<FavoritoChanges> ChangesOf(const core::LugarRef& lugar, bool isFavorito) {
  // Held by the requests in flight only, so a stopped client leaves nothing behind.
  static std::map<std::int32_t, std::weak_ptr<FavoritoChanges>> changes;
  // Entries whose requests have all ended are swept on each call, which keeps the map from growing
  // with every place ever toggled.
  std::erase_if(changes, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<FavoritoChanges>& slot = changes[lugar->id];
  // While a change is in flight its record is reused and `isFavorito` is ignored, since the record
  // knows better what the backend holds. A new id gets an empty slot, whose lock() gives null.
  if (auto existing = slot.lock()) return existing;
  auto fresh = std::make_shared<FavoritoChanges>(
      FavoritoChanges{lugar, isFavorito, isFavorito, static_cast<std::size_t>(-1), {}});
  slot = fresh;
  return fresh;
}

// After a favourite change left unanswered: the backend's favourites into LugaresFavoritos, then
// the place's mark as they say.
void AskFavoritosAgain(RequestSystem& rs, std::shared_ptr<FavoritoChanges> changes) {
  core::DataManager* dm = Store();
  if (!dm) return;
  if (rs.platform)
    rs.platform->log.Write("Favourite change of place " + std::to_string(changes->lugar->id) +
                           " got no answer; asking the favourites again");
  // The whole list as the backend holds it now, never a kept one; then the mark follows it.
  // Should this fail too, the mark keeps the visitor's choice.
  Request r =
      FavoritosRequest(rs, "0", {dm, dm->LugaresFavoritos}, ScreenCall<>(&rs, [&rs, changes] {
                         core::DataManager* store = Store();
                         if (!store || changes->inFlight > 0) {
                           // Another change went out meanwhile: it shows its choice until it ends.
                           if (store)
                             SetFavorito(store->LugaresFavoritos, changes->lugar, changes->shown);
                           return;
                         }
                         changes->unknown = false;
                         const std::int32_t id = changes->lugar->id;
                         const bool held = std::any_of(
                             store->LugaresFavoritos.begin(), store->LugaresFavoritos.end(),
                             [id](const core::LugarRef& l) { return l && l->id == id; });
                         const bool chosen = changes->shown;
                         changes->saved = changes->shown = held;
                         changes->showMark(held);
                         if (held != chosen) TellNotSaved(rs.platform);
                       }));
  r.liveOnly = true;
  rs.Send(std::move(r));
}

}  // namespace

bool RequestSystem::ToggleFavorito(core::LugarRef lugar, bool isFavorito,
                                   ScreenCall<bool> showMark) {
  core::DataManager* dm = Store();
  if (!lugar || !dm) return isFavorito;
  const bool chosen = !isFavorito;
  std::shared_ptr<FavoritoChanges> changes = ChangesOf(lugar, isFavorito);
  const std::size_t was_at = SetFavorito(dm->LugaresFavoritos, lugar, chosen);
  if (changes->inFlight == 0) changes->index = was_at;
  ++changes->inFlight;
  changes->shown = chosen;
  changes->showMark = showMark;
  showMark(chosen);
  auto done = [this, changes, chosen](RequestOutcome outcome) {
    --changes->inFlight;
    if (outcome == RequestOutcome::Succeeded) changes->saved = chosen;
    if (OutcomeUnknown(outcome)) changes->unknown = true;
    if (changes->inFlight > 0) return;
    if (changes->unknown) {
      AskFavoritosAgain(*this, changes);
      return;
    }
    if (changes->shown == changes->saved) return;
    changes->shown = changes->saved;
    if (core::DataManager* store = Store())
      SetFavorito(store->LugaresFavoritos, changes->lugar, changes->saved, changes->index);
    changes->showMark(changes->saved);
    TellNotSaved(platform);
  };
  SendAddFavoritos(*this, std::to_string(lugar->id), chosen, std::move(done));
  return changes->shown;  // already undone when the request was refused at once
}

}  // namespace backend

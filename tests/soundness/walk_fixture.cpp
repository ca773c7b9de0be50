/*
 * Looks up usable demo records on the backend, plants known values in the client state, and prints
 * that state as text. The constructor runs the lookup once per fixture object, and Reset() then
 * builds on the ids it found. A test takes an image, makes a request and takes another. The two
 * compare only when no Reset() lies between them, because each reset allocates new markers and the
 * image contains their addresses.
 */
#include "tests/soundness/walk_fixture.hpp"

#include <unistd.h>

#include "platform/device.hpp"

namespace soundness_test {
namespace {

// Quotes keep a present but empty text ('') apart from a missing one (<absent>).
std::string Text(const core::OptionalText& text) {
  return text.has_value() ? "'" + text.str() + "'" : "<absent>";
}

// Prints addresses in list order, so a swapped, added or reordered record shows even if its fields
// are equal. A field changed inside a listed record does not show.
template <class List>
void Identities(std::ostringstream& out, const char* name, const List& list) {
  out << name << "=[";
  for (const auto& record : list) out << record.get() << ' ';
  out << "]\n";
}

// A missing or non-integer ID becomes "-1", which is not empty and which std::stoi accepts.
std::string IdOf(const platform::JsonValue& value) {
  return std::to_string(value["ID"].int64().value_or(-1));
}

}  // namespace

// FindDemoIds() has to come first: std::stoi throws on an empty string, and Reset() also reads the
// ids.
WalkTest::WalkTest() : screen(phone.world.CreateObject("Screen").AddComponent<ScreenProbe>()) {
  engine::SceneObject& line = phone.world.CreateObject("DataCheck");
  dataCheckText = &line.AddComponent<engine::Text>();
  dataCheck = &line;
  FindDemoIds();
  favourite->id = std::stoi(ids.place);
  Reset();
}

void WalkTest::FindDemoIds() {
  ids.mail = std::to_string(::getpid()) + "@example.com";
  auto anonymous =
      Direct("NEWREGISTERLOGIN",
             {{"DEVICE_ID", "walk-" + ids.mail}, {"AGE", "30"}, {"NATION", "MX"}, {"GENDER", "F"}});
  ASSERT_TRUE(anonymous.ok());
  ids.user = static_cast<int>(anonymous->root()["ID"].int64().value_or(-1));
  Direct("REGISTER", {{"USERNAME", ids.mail},
                      {"PASSWORD", kPassword},
                      {"NAME", "Ana"},
                      {"LASTNAME", "Ruiz"},
                      {"PHONE", "9841234567"}});
  const std::vector<platform::FormField> city = {{"CITY", kCity}, {"CITYID", "-1"}};
  auto categories = Direct("GETCATEGORIES", city);
  ASSERT_TRUE(categories.ok());
  std::vector<std::string> all;
  for (const platform::JsonValue& c : categories->root()["CATEGORIAS"].elements()) {
    // Map categories are left out of both the slots and the place search below; a missing flag
    // counts as false.
    if (c["IS_MAP"].boolean().value_or(false)) continue;
    all.push_back(IdOf(c));
    // The reference picks which id this category may fill, and the first category of each kind
    // wins.
    std::string& slot =
        c["HAS_SUBCATEGORIES"].boolean().value_or(false) ? ids.parent_category : ids.plain_category;
    if (slot.empty()) slot = IdOf(c);
  }
  ASSERT_FALSE(ids.plain_category.empty() || ids.parent_category.empty());
  // Takes the fields by value, so appending the city fields leaves the shared city list unchanged.
  auto with_id = [&](std::vector<platform::FormField> fields) {
    fields.insert(fields.end(), city.begin(), city.end());
    return fields;
  };
  auto subcategories = Direct("GETSUBCATEGORIES", with_id({{"CATEGORY_ID", ids.parent_category}}));
  ids.subcategory = IdOf(subcategories->root()["SUBCATEGORIAS"].at(0));
  // Keeps the first place seen and the first one that can be reserved, which may differ: with 7
  // (not reservable) then 9 (reservable), place is "7" and bookable_place is 9.
  for (const std::string& category : all) {
    auto places = Direct("GETPLACESBYCATEGORY", with_id({{"CATEGORY_ID", category}}));
    for (const platform::JsonValue& p : places->root()["LUGARES"].elements()) {
      if (ids.place.empty()) ids.place = IdOf(p);
      if (ids.bookable_place < 0 && p["CAN_RESERVE"].boolean().value_or(false))
        ids.bookable_place = static_cast<int>(p["ID"].int64().value_or(-1));
    }
  }
  auto tourist_categories = Direct("GETCATEGORIESINFOTOURIST", city);
  ids.tourist_category = IdOf(tourist_categories->root()["CATEGORIAS"].at(0));
  ASSERT_FALSE(ids.place.empty());
  ASSERT_GE(ids.bookable_place, 0);
}

void WalkTest::Reset() {
  Backend().ClearFaults();
  Backend().ClearRequestLog();
  phone.device.reachability = platform::Reachability::LocalNetwork;
  phone.log.Clear();
  // Shown alerts are not cleared here, so their count serves as the baseline to pass to
  // AlertTitlesSince().
  alerts_before = phone.alerts.shown().size();
  screen.calls = 0;
  dataCheck->SetActive(false);
  dataCheckText->text = "authored";
  // Old addresses must be forgotten along with the records that kept them reserved; otherwise a
  // later record reusing such an address would pass for a marker.
  markers_.clear();
  kept_.clear();

  *dm->user = core::User{ids.user, "before", "before-pass"};
  dm->selectedEstado->id = -1;
  dm->selectedEstado->name = kCity;
  dm->allEstados = {Marker<core::Estado>()};
  dm->categorias = {Marker<core::Categoria>()};
  categoria->subcategorias = {Marker<core::Subcategoria>()};
  // Exactly one marker per list, because Refilled() takes any other size as a sign of new content.
  lugares = {Marker<core::Lugar>()};
  tourist->id = std::stoi(ids.tourist_category);
  tourist->lugares = {Marker<core::Lugar>()};
  dm->selectedLugar = Marker<core::Lugar>();
  // Favourites start empty and without a marker, so Refilled() is already true for this list
  // straight after a reset.
  dm->LugaresFavoritos.clear();
  dm->promos = {Marker<core::Promo>()};
  dm->mapas = {Marker<core::Mapa>()};
  dm->infoTouristCategorias = {Marker<core::Categoria>()};
  dm->currentCarrusel = Marker<core::Carrusel>();
  dm->currentPublicidad = Marker<core::Publicidad>();
  dm->needUpdateCategories = dm->needUpdateCategoriesInfoTourist = dm->needUpdateSubategories =
      dm->needUpdateCarrusel = dm->needUpdateFavoritos = dm->needUpdatePromos = false;
  auto place = std::make_shared<core::Lugar>();
  place->id = ids.bookable_place;
  dm->reservacion = std::make_shared<core::Reservacion>(
      core::Reservacion{place, "Ana", "Ruiz", "9841234567", 2, "14:00", "1/3/2031"});
  // The session starts signed out while storage holds a mail sign-in, so a change to either shows
  // separately in the image.
  rs->signInKind = backend::SignInKind::NONE;
  ASSERT_TRUE(backend::WriteStoredSignIn(
                  *storage, {backend::SignInKind::MAIL, "kept@example.com", "kept-pass"})
                  .ok());
  ASSERT_TRUE(phone.preferences.Set("VERSION", "an-older-version").ok());
  ASSERT_TRUE(phone.preferences.Set("Marker", "kept").ok());
}

std::string WalkTest::Image() const {
  std::ostringstream out;
  const core::DataManager& d = *dm;
  out << "flags " << d.needUpdateCategories << d.needUpdateSubategories << d.needUpdateSliders
      << d.needUpdateCarrusel << d.needUpdateFavoritos << d.needUpdatePromos << d.returnToLogin
      << d.commingFromHome << d.commingFromSub << d.commingFromQuery << '\n';
  // The user is printed by address and by content, since the record can be overwritten in place,
  // as Reset() itself does.
  out << "user " << d.user.get() << ' ' << d.user->id << ' ' << Text(d.user->username) << ' '
      << Text(d.user->password) << '\n';
  out << "estado " << d.selectedEstado.get() << ' ' << d.selectedEstado->id << ' '
      << Text(d.selectedEstado->name) << " ciudad " << Text(d.ciudadActual) << '\n';
  out << "records " << d.currentCarrusel.get() << ' ' << d.currentCarruselPlaceId << ' '
      << d.currentPublicidad.get() << ' ' << d.reservacion.get() << ' ' << d.selectedLugar.get()
      << ' ' << d.selectedCategoria.get() << ' ' << d.selectedSubcategoria.get() << ' '
      << d.selectedMapa.get() << ' ' << d.selectedPromo.get() << ' '
      << d.infoTorusitSelectedCategory.get() << ' ' << Text(d.currentMenu) << ' '
      << d.selectedLatitud << ',' << d.selectedLongitud << '\n';
  Identities(out, "allEstados", d.allEstados);
  Identities(out, "categorias", d.categorias);
  Identities(out, "subcategorias", d.subcategorias);
  Identities(out, "infoTouristCategorias", d.infoTouristCategorias);
  Identities(out, "promos", d.promos);
  Identities(out, "mapas", d.mapas);
  Identities(out, "Lugares", d.Lugares);
  Identities(out, "infotouristLugares", d.infotouristLugares);
  Identities(out, "LugaresFavoritos", d.LugaresFavoritos);
  // These three lists belong to the fixture, not to the data store, so they need their own lines.
  Identities(out, "screen list", lugares);
  Identities(out, "category's subcategorias", categoria->subcategorias);
  Identities(out, "tourist category's lugares", tourist->lugares);
  // Read back from storage, so the image reflects what was really saved.
  const backend::StoredSignIn stored = backend::ReadStoredSignIn(*storage);
  out << "signed in " << backend::SignInKindName(rs->signInKind) << " stored "
      << backend::SignInKindName(stored.kind) << ' ' << stored.username << ' ' << stored.password
      << '\n';
  for (const char* key : {"VERSION", "Marker"}) {
    auto value = phone.preferences.Get(key);
    out << key << '=' << (value.ok() && value->has_value() ? **value : "<none>") << '\n';
  }
  return out.str();
}

}  // namespace soundness_test

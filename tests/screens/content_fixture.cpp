/*
 * Drives the running app for the content tests: it signs a guest in, collects catalogue places,
 * opens detail screens and reads back what reached the log, the link handler and the native map.
 * Requests are answered while frames run, so a helper that needs a reply starts the request and
 * then waits with RunUntil on the shared data it fills. The app must have been started before
 * these helpers are used, and signing in comes first where a test needs a user or a chosen
 * destination.
 */
#include "tests/screens/content_fixture.hpp"

#include <memory>

#include "core/account_records.hpp"
#include "engine/draw.hpp"
#include "engine/input.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"
#include "screens/shell/navigation.hpp"

namespace screens_test {

namespace fs = std::filesystem;

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<std::string>& ContentLayouts() {
  static const std::vector<std::string> files = {
      "DetallesBasic.layout.json",   "DetallesNegocio.layout.json",
      "DetallesTour.layout.json",    "InformationCategories.layout.json",
      "InformationList.layout.json", "MenuPicture.layout.json",
      "Promos.layout.json",          "Publicidad.layout.json"};
  return files;
}

core::LugarRef NewPlace(int id, std::string name) {
  auto place = std::make_shared<core::Lugar>();
  place->id = id;
  place->name = std::move(name);
  return place;
}

void ContentTest::SetUp() {
  RuntimeTest::SetUp();
  UseOnlyLayouts(ContentLayouts());
}

// Each step needs the one before: the states must arrive before one can be selected, and the
// selection is made before the login is sent. A user id of -1 means nobody is signed in yet. False
// as soon as either wait runs out.
bool ContentTest::SignIn() {
  RS().GetStates();
  if (!RunUntil([&] { return !DM().allEstados.empty(); })) return false;
  DM().selectedEstado = DM().allEstados.front();  // as the header's picker does
  RS().NewLogin("30", "Mexico", "I prefer not to say");
  if (!RunUntil([&] { return DM().user->id != -1 && Shown("Publicidad"); })) return false;
  RunFrames(2);  // the screens shown with the entry take their first frame
  return true;
}

// Asks for one list per plain category and one per subcategory, then waits until as many have
// answered. Two plain categories and one with three subcategories make `asked` 5. Places are
// joined in the order the replies come, and one found in two lists appears twice.
core::LugarList ContentTest::LoadPlaces() {
  RS().GetCategories(false);
  if (!RunUntil([&] { return !DM().categorias.empty(); })) return {};
  auto places = std::make_shared<core::LugarList>();
  int asked = 0;
  int answered = 0;
  for (const core::CategoriaRef& c : DM().categorias) {
    if (c->is_map) continue;
    if (!c->has_subcategories) {
      auto list = std::make_shared<core::LugarList>();
      // The callback shares ownership of `list` and `places`, so both live until the reply has
      // been copied.
      RS().GetPlacesByCategory(std::to_string(c->id), list,
                               backend::ScreenCall<>(&DM(), [&answered, list, places] {
                                 ++answered;
                                 places->insert(places->end(), list->begin(), list->end());
                               }));
      ++asked;
      continue;
    }
    RS().GetSubcategories(std::to_string(c->id), {c, c->subcategorias});
    // The result is ignored: a category whose subcategories do not come in time adds no requests.
    RunUntil([&] { return !c->subcategorias.empty(); }, 3);
    for (const core::SubcategoriaRef& s : c->subcategorias) {
      auto list = std::make_shared<core::LugarList>();
      RS().GetPlacesBySubcategory(std::to_string(s->id), list,
                                  backend::ScreenCall<>(&DM(), [&answered, list, places] {
                                    ++answered;
                                    places->insert(places->end(), list->begin(), list->end());
                                  }));
      ++asked;
    }
  }
  // Compared only after the loop, because replies may already arrive during the subcategory waits
  // above.
  RunUntil([&] { return answered == asked; });
  return *places;
}

bool ContentTest::OpenPlace(const core::LugarRef& lugar, std::string_view view) {
  // Qualified, as the plain name would find this member instead.
  screens::OpenPlace(lugar);
  return RunUntil([&] { return Shown(view); }, 2);
}

bool ContentTest::WaitCarousel(const screens::DetailScreen& screen) {
  return RunUntil([&] {
    // The pointers are tested before they are used, and a cleared flag means no carousel is still
    // waiting to be taken.
    return screen.lugar && screen.carrusel &&
           screen.carrusel_place() == std::to_string(screen.lugar->id) && !DM().needUpdateCarrusel;
  });
}

void ContentTest::GiveCarousel(const core::Carrusel& carrusel, std::string place_id) {
  DM().currentCarrusel = std::make_shared<core::Carrusel>(carrusel);
  DM().currentCarruselPlaceId = std::move(place_id);
  // Raised after the carousel and its place id are both set; the frames then let the screen react.
  DM().needUpdateCarrusel = true;
  RunFrames(2);
}

bool ContentTest::LoggedLine(std::string_view line) const {
  for (const auto& l : shell->log().lines())
    if (l.text == line) return true;
  return false;
}

const std::vector<std::string>& ContentTest::Opened() const {
  return shell->phone().device.links.opened();
}

const std::vector<platform::DirectionsRequest>& ContentTest::Directions() const {
  return shell->phone().maps->directions();
}

}  // namespace screens_test

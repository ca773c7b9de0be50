/*
 * Prepares the reservation and map tests: layouts start out empty, a guest is signed in, and the
 * catalogue is searched for a restaurant that can be booked. Each request is followed by a wait
 * for its result, so the next step can rely on the data. SignIn has to come before
 * ReservablePlace, since the search belongs to the destination chosen there.
 */
#include "tests/screens/reservation_maps_fixture.hpp"

#include <memory>

#include "backend/screen_call.hpp"
#include "core/account_records.hpp"

namespace screens_test {

namespace fs = std::filesystem;

void ReservationMapsTest::SetUp() {
  RuntimeTest::SetUp();
  UseOnlyLayouts({});
}

bool ReservationMapsTest::SignIn() {
  RS().GetStates();
  if (!RunUntil([&] { return !DM().allEstados.empty(); })) return false;
  DM().selectedEstado = DM().allEstados.front();  // as the header's picker does
  RS().NewLogin("30", "Mexico", "I prefer not to say");
  return RunUntil([&] { return DM().user->id != -1; });
}

core::LugarRef ReservationMapsTest::ReservablePlace() {
  RS().GetCategories(false);
  if (!RunUntil([&] { return !DM().categorias.empty(); })) return nullptr;
  auto pick = [](const core::LugarList& places) -> core::LugarRef {
    for (const core::LugarRef& p : places)
      if (p->isRestaurant && !p->isTour && p->can_reserve) return p;
    return nullptr;
  };
  for (const core::CategoriaRef& c : DM().categorias) {
    // Map categories and those without subcategories are passed over, and so is a category whose
    // subcategories don't come in time. A place request left unanswered ends the whole search with
    // null.
    if (c->is_map || !c->has_subcategories) continue;
    RS().GetSubcategories(std::to_string(c->id), {c, c->subcategorias});
    if (!RunUntil([&] { return !c->subcategorias.empty(); }, 3)) continue;
    for (const core::SubcategoriaRef& s : c->subcategorias) {
      auto places = std::make_shared<core::LugarList>();
      bool answered = false;
      RS().GetPlacesBySubcategory(std::to_string(s->id), places,
                                  backend::ScreenCall<>(&DM(), [&answered] { answered = true; }));
      if (!RunUntil([&] { return answered; })) return nullptr;
      if (core::LugarRef p = pick(*places)) return p;
    }
  }
  return nullptr;
}

}  // namespace screens_test

#include "tests/screens/reservation_maps_fixture.hpp"

#include <memory>

#include "backend/screen_call.hpp"
#include "core/account_records.hpp"

namespace screens_test {

namespace fs = std::filesystem;

std::string FieldValue(const devserver::LoggedRequest& request, std::string_view name) {
  for (const auto& f : request.fields)
    if (f.name == name) return f.value;
  return "";
}

void ReservationMapsTest::SetUp() {
  RuntimeTest::SetUp();
  const fs::path assets(PASEO_ASSETS_DIR);
  test_assets_ = fs::path(options.data_dir).parent_path() /
                 (fs::path(options.data_dir).filename().string() + ".assets");
  fs::remove_all(test_assets_);
  fs::create_directories(test_assets_ / "layouts");
  fs::create_directory_symlink(assets / "ui", test_assets_ / "ui");
  fs::create_symlink(assets / "navigation.json", test_assets_ / "navigation.json");
  fs::create_symlink(assets / "layouts" / "services.json",
                     test_assets_ / "layouts" / "services.json");
  assets_dir = test_assets_.string();
}

bool ReservationMapsTest::StartApp() {
  const fs::path assets(PASEO_ASSETS_DIR);
  for (const std::string& file : layouts)
    if (!fs::exists(test_assets_ / "layouts" / file))
      fs::create_symlink(assets / "layouts" / file, test_assets_ / "layouts" / file);
  if (!Start()) return false;
  shell->log().set_echo_to_stderr(false);
  RunSeconds(1.1);
  return true;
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

std::vector<devserver::LoggedRequest> ReservationMapsTest::Requests(std::string_view action) const {
  std::vector<devserver::LoggedRequest> found;
  for (auto& r : backend().RequestLog())
    if (r.path.ends_with("/" + std::string(action))) found.push_back(r);
  return found;
}

}  // namespace screens_test

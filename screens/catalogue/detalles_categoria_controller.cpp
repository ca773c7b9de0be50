#include "screens/catalogue/detalles_categoria_controller.hpp"

#include "backend/request_system.hpp"
#include "backend/screen_call.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "screens/catalogue/place_cards.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

// Room below the last card, so it can be scrolled up to the top of the screen.
constexpr float kContentTail = 1900;

}  // namespace

bool DetallesCategoriaController::Grouped() {
  auto& services = core::SingletonManager::singleton;
  return !services || !services->DM || services->DM->selectedSubcategoria->id != 0;
}

void DetallesCategoriaController::OnCreate() {
  if (parent) originalPos = parent->rect().localPosition();
}

void DetallesCategoriaController::OnFirstFrame() {
  if (nearMe) nearMe->changed = [this] { UpdateUI(); };
}

void DetallesCategoriaController::OnShow() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  core::DataManager& dm = *services->DM;
  categoria = dm.selectedCategoria;
  subcategoria = dm.selectedSubcategoria;
  // The places of the list shown last stay until the reply replaces them, but only for that
  // same list: a failed reply is still drawn, and would label them with another name.
  const std::string shown = ListKey();
  if (shown != loaded_key_) lugares.clear();
  loaded_key_ = shown;
  starts_.Show(shown, object());
  if (services->RS) {
    backend::ScreenCall<> call(this, [this] { UpdateUI(); });
    backend::HeldList<core::LugarList> list(this, lugares);
    if (categoria->has_subcategories)
      services->RS->GetPlacesBySubcategory(std::to_string(subcategoria->id), list, call);
    else
      services->RS->GetPlacesByCategory(std::to_string(categoria->id), list, call);
  }
  dm.commingFromHome = false;
  dm.commingFromSub = false;
  dm.commingFromQuery = true;
}

void DetallesCategoriaController::OnHide() {
  if (!firstTime) return;
  if (parent) originalPos = parent->rect().localPosition();
  firstTime = false;
}

void DetallesCategoriaController::OnFrame() {
  if (parent) parent->rect().SetLocalPosition(originalPos);
  cards_.Update();
}

std::string DetallesCategoriaController::ListKey() const {
  if (categoria->has_subcategories) return "S" + std::to_string(subcategoria->id);
  return "C" + std::to_string(categoria->id);
}

std::size_t DetallesCategoriaController::CardsDue() const {
  return CardCount(lugares, Grouped());
}

void DetallesCategoriaController::OnFixedStep() {
  // Compared with the cards the places should give, not with the places: a grouped list shows
  // no card for places without a package, and would otherwise be rebuilt on every tick.
  if (cards_.size() != CardsDue()) UpdateUI();
}

void DetallesCategoriaController::UpdateUI() {
  if (parent) parent->rect().SetLocalPosition(originalPos);
  if (header && categoria) {
    header->text = categoria->name.str();
    if (categoria->has_subcategories && subcategoria) header->text = subcategoria->name.str();
  }
  sizeY = 0;
  if (!parent) return;
  core::LugarList sorted;
  sizeY = cards_.Lay(*parent, InShownOrder(nearMe, lugares, sorted), Grouped(),
                     {goldPrefab, silverPrefab, broncePrefab});
  if (content)
    content->rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, sizeY + kContentTail);
  parent->rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, sizeY);
}

void DetallesCategoriaController::back() {
  if (!object().active_in_hierarchy()) return;
  const bool has_subcategories = categoria && categoria->has_subcategories;
  LogLine(has_subcategories ? "si tiene" : "no tiene");
  SendEvent(has_subcategories ? event::kBackToSubcategory : event::kBackToHome);
}

}  // namespace screens

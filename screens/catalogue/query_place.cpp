/*
 * Runs the search from a confirmed text to the cards laid out. `Search` hands the request
 * `lugares` to fill and `UpdateUI` to call afterwards; that makes the chips again and shows every
 * result. A chosen chip sets `filter` and calls `UpdateUIFiltered`, which picks from the same
 * `lugares` without a new request. Both ways, and the redraw when the near-me chip changes, end in
 * `AddCards`, which also sizes the scrolled content.
 */
#include "screens/catalogue/query_place.hpp"

#include "backend/request_system.hpp"
#include "backend/screen_call.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "localization/lenguaje_manager.hpp"
#include "screens/account/form_checks.hpp"
#include "screens/catalogue/place_cards.hpp"
#include "screens/catalogue/query_category_filler.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

void QueryPlace::OnFirstFrame() {
  if (nearMe) nearMe->changed = [this] { RedrawCards(); };
  if (!queryIF) return;
  // A plain field: its own keyboard opens when it is tapped and closes when the edit ends.
  queryIF->AddEndEditListener([this](const std::string& text) { Search(text); });
  auto& services = core::SingletonManager::singleton;
  // The placeholder set in the layout is itself the key of its Spanish text; in other languages it
  // stays as it is.
  if (services && services->LM && services->LM->currentLenguage == localization::LENGUAJE::SPANISH)
    queryIF->placeholder = services->LM->GetText(queryIF->placeholder);
}

void QueryPlace::Search(const std::string& text) {
  // A shorter text returns before anything changes, so earlier results stay. The count is of
  // 16-bit units: an emoji of two units and one letter make 3 and are searched.
  if (Utf16Length(text) < kMinimumQueryLength) return;
  auto& services = core::SingletonManager::singleton;
  if (services && services->RS)
    services->RS->QueryPlace(text, backend::HeldList<core::LugarList>(this, lugares),
                             backend::ScreenCall<>(this, [this] { UpdateUI(); }));
  // The panels open here, not in the reply's callback, which only fills them.
  if (queryPanel) queryPanel->SetActive(true);
  if (categoriesPanel) categoriesPanel->SetActive(true);
}

void QueryPlace::OnShow() {
  if (core::SingletonManager::singleton) hideSearch();
}

void QueryPlace::OnHide() {
  firstTime = false;
}

void QueryPlace::hideSearch() {
  if (queryPanel) queryPanel->SetActive(false);
  if (categoriesPanel) categoriesPanel->SetActive(false);
  if (queryIF) queryIF->SetText("");
}

void QueryPlace::OnFrame() {
  cards_.Update();
}

void QueryPlace::OnFixedStep() {
  if (nofoundTxt) nofoundTxt->SetActive(cards_.size() == 0);
  if (closeBtn) closeBtn->SetActive(queryIF && !queryIF->text().empty());
}

void QueryPlace::UpdateUI() {
  DestroyEntries(instanciasCategoria);
  auto& services = core::SingletonManager::singleton;
  if (services && services->DM && prefabCategory && categoryParent) {
    RebuildList(instanciasCategoria, *prefabCategory, *categoryParent, services->DM->categorias,
                [this](engine::SceneObject& chip, const core::CategoriaRef& c) {
                  auto* filler = chip.GetComponent<QueryCategoryFiller>();
                  if (!filler) return;
                  filler->QP = this;
                  filler->categoria = c;
                  // Bound before the chip binds its own, so it is chosen before it filters.
                  if (filler->btn)
                    filler->btn->AddListener([this, chosen = engine::Ref<QueryCategoryFiller>(
                                                        filler)] { selectedQCF = chosen; });
                });
    // The chips sit in a row that grows with them.
    if (auto* row = categoryParent->GetComponent<AdjustSize>())
      row->amountElements = static_cast<int>(instanciasCategoria.size());
  }
  AddCards({});
}

void QueryPlace::UpdateUIFiltered() {
  // Both sides are ids as text: a chip for category 7 has set `filter` to "7".
  AddCards([this](const core::Lugar& l) { return l.category_id == filter; });
}

void QueryPlace::RedrawCards() {
  // A chosen chip means the filtered results are on screen: the chips are made again, and none
  // chosen, only by a new reply.
  if (selectedQCF) {
    UpdateUIFiltered();
    return;
  }
  AddCards({});
}

void QueryPlace::AddCards(const std::function<bool(const core::Lugar&)>& keep) {
  // Zeroed first, so without a `parent` the content below gets height 0 instead of keeping the
  // last one.
  sizeY = 0;
  if (parent) {
    // Declared outside the call so that an order built in it lives until `Lay` returns.
    core::LugarList sorted;
    sizeY = cards_.Lay(*parent, InShownOrder(nearMe, lugares, sorted), true,
                       {goldPrefab, silverPrefab, broncePrefab}, keep);
  }
  if (content) content->rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, sizeY);
}

}  // namespace screens

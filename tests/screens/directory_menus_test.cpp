// The subcategory menu and the favourites screen through their layouts.

#include <algorithm>

#include "screens/catalogue/category_filler.hpp"
#include "screens/catalogue/category_slider_filler.hpp"
#include "screens/catalogue/detalles_categoria_controller.hpp"
#include "screens/catalogue/favoritos_controller.hpp"
#include "screens/catalogue/subcategory_slider_filler.hpp"
#include "screens/content/promotions_slider_filler.hpp"
#include "screens/shell/menu_category_controller.hpp"
#include "screens/shell/menu_controller.hpp"
#include "tests/screens/directory_fixture.hpp"

namespace screens_test {
namespace {

class MenusTest : public DirectoryTest {
 protected:
  // Taps the first home tile whose category passes `pick`; its category, or null.
  core::CategoriaRef TapTile(const std::function<bool(const core::Categoria&)>& pick) {
    // Needs the home's tiles, so EnterHome has to come first.
    auto& home = *Find("Canvas/MenuPrincipal")->GetComponent<screens::MenuController>();
    for (auto& tile : home.categoryInstances) {
      core::CategoriaRef c = tile->GetComponent<screens::CategoryFiller>()->categoria;
      if (!pick(*c)) continue;
      Tap(*tile);
      // Returned right after the tap, so one tile at most is tapped; when none passes nothing is
      // tapped, and callers have to check for null.
      return c;
    }
    return nullptr;
  }
  screens::MenuCategoryController& Menu() const {
    return *Find("Canvas/MenuCategory")->GetComponent<screens::MenuCategoryController>();
  }
};

struct MenuTitles {
  const char* lang;
  const char* recommendations;
};

class SubcategoryMenuTest : public MenusTest, public testing::WithParamInterface<MenuTitles> {};

TEST_P(SubcategoryMenuTest, ShowsTheSubcategoriesByPriorityAndTheRecommendations) {
  // The language has to be chosen before the app starts.
  options.lang = GetParam().lang;
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  RunFrames(2);
  core::CategoriaRef categoria =
      TapTile([](const core::Categoria& c) { return c.has_subcategories && !c.is_map; });
  ASSERT_TRUE(categoria);
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuCategory"); }));
  // The subcategories and the recommendations arrive separately after the screen is shown, so each
  // has its own wait. Seeing the promotion request only proves that it was sent; Settle then
  // leaves time for its reply.
  ASSERT_TRUE(RunUntil([&] { return !categoria->subcategorias.empty(); }));
  ASSERT_TRUE(RunUntil([&] { return !Requests("GETPLACESBYPROMOTION").empty(); }));
  Settle();
  // The origin flags exclude each other here: the menu sets commingFromSub and leaves the other
  // two off, while the place list sets commingFromQuery.
  EXPECT_TRUE(DM().commingFromSub);
  EXPECT_FALSE(DM().commingFromHome);
  EXPECT_FALSE(DM().commingFromQuery);

  screens::SubcategorySliderFiller& strip = *Menu().SSF;
  EXPECT_EQ(strip.categoriaTxt->text, categoria->name.str());
  // Works on a copy, so sorting it does not put the store's own list in the order being tested.
  core::SubcategoriaList expected = categoria->subcategorias;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a->priority < b->priority; });
  // Stops the test on a different count, because the loop indexes both lists by the same i.
  ASSERT_EQ(strip.instancias.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(
        strip.instancias[i]->GetComponent<screens::SliderSubcategoriaElementFiller>()->subcategoria,
        expected[i]);

  // back() takes the latest request, in case the same action was already sent before this menu
  // opened.
  EXPECT_EQ(FieldOf(Requests("GETPLACESBYPROMOTION").back(), "CATEGORY_ID"),
            std::to_string(categoria->id));
  screens::PromotionsSliderFiller& recommendations = *Menu().recomendationSlider;
  EXPECT_EQ(recommendations.categoriaTxt->text, GetParam().recommendations);
  EXPECT_EQ(recommendations.instancias.size(), recommendations.lugaresPromocion.size());
  // Guards the line above, which would also hold with no tiles and no places.
  EXPECT_FALSE(recommendations.instancias.empty());
  // This title is the same for "en" and "es", unlike the recommendations; the promotions strip is
  // present but has no tiles.
  EXPECT_EQ(Menu().promotionSlider->categoriaTxt->text, "PROMOTIONS");
  EXPECT_TRUE(Menu().promotionSlider->instancias.empty());

  // A subcategory tile leads to its places, and the list's back returns to the menu.
  TakeEvents();
  Tap(*strip.instancias[0]);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"SelectSubcategory"});
  // The first tile stands for the first subcategory by priority, which need not be the first in
  // the store's list.
  EXPECT_EQ(DM().selectedSubcategoria, expected[0]);
  ASSERT_TRUE(RunUntil([&] { return Shown("DetallesCategoria"); }));
  ASSERT_TRUE(RunUntil([&] { return !Requests("GETPLACESBYSUBCATEGORY").empty(); }));
  EXPECT_EQ(FieldOf(Requests("GETPLACESBYSUBCATEGORY").back(), "SUBCATEGORY_ID"),
            std::to_string(expected[0]->id));
  Settle();
  auto& list =
      *Find("Canvas/DetallesCategoria")->GetComponent<screens::DetallesCategoriaController>();
  // The list is headed by the subcategory's name, not by that of the category it belongs to.
  EXPECT_EQ(list.header->text, expected[0]->name.str());
  Tap(*Find("Canvas/DetallesCategoria/TitleBar/Back"));
  // Back depends on the category: one with subcategories returns to this menu, one without sends
  // BackToHome.
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"BackToSubcategory"});
  EXPECT_TRUE(Shown("MenuCategory"));
}

INSTANTIATE_TEST_SUITE_P(Languages, SubcategoryMenuTest,
                         testing::Values(MenuTitles{"en", "RECOMMENDATIONS"},
                                         MenuTitles{"es", "RECOMENDACIONES"}),
                         [](const auto& info) { return std::string(info.param.lang); });

TEST_F(MenusTest, FavouritesAreShownOneStripPerCategory) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  // Two favourites, from two categories without subcategories.
  std::vector<core::CategoriaRef> chosen;
  for (auto& c : DM().categorias)
    if (!c->is_map && !c->has_subcategories && chosen.size() < 2) chosen.push_back(c);
  ASSERT_EQ(chosen.size(), 2u);
  std::vector<std::shared_ptr<core::LugarList>> places;
  for (auto& c : chosen) {
    // The request shares ownership of the list its reply fills later, so the list stays where it
    // is when the vector grows.
    places.push_back(std::make_shared<core::LugarList>());
    RS().GetPlacesByCategory(std::to_string(c->id), places.back(), {});
  }
  // Both lists must be filled before front() is used on them.
  ASSERT_TRUE(RunUntil([&] { return !places[0]->empty() && !places[1]->empty(); }));
  for (auto& list : places) RS().AddFavoritos(std::to_string(list->front()->id), true);
  // Both additions have to reach the backend and settle before the favourites screen asks for
  // them.
  ASSERT_TRUE(RunUntil([&] { return Requests("ADDFAVORITOS").size() == 2; }));
  Settle();

  // The home has already sent a GETFAVORITOS of its own, which would upset the count and the ids
  // below.
  ClearRequests();
  Tap(*Find("Canvas/TabBar/Tabs/Favs"));
  ASSERT_TRUE(RunUntil([&] { return Shown("Favoritos"); }));
  ASSERT_TRUE(RunUntil([&] { return Requests("GETFAVORITOS").size() == DM().categorias.size(); }));
  Settle(1);
  std::vector<std::string> asked;
  for (auto& r : Requests("GETFAVORITOS")) asked.push_back(FieldOf(r, "CATEGORY_ID"));
  std::vector<std::string> categories;
  for (auto& c : DM().categorias) categories.push_back(std::to_string(c->id));
  // One request per category; they travel side by side, so the backend sees them in any order.
  std::sort(asked.begin(), asked.end());
  std::sort(categories.begin(), categories.end());
  // Sorted on both sides, the lists match only if each category was asked for exactly once.
  EXPECT_EQ(asked, categories);

  auto& favourites = *Find("Canvas/Favoritos")->GetComponent<screens::FavoritosController>();
  ASSERT_EQ(favourites.instancias.size(), DM().categorias.size());
  for (std::size_t i = 0; i < favourites.instancias.size(); ++i) {
    auto& strip = *favourites.instancias[i]->GetComponent<screens::CategorySliderFiller>();
    // The strips follow the order of the categories, even though the replies may come in another.
    const core::CategoriaRef& shown = DM().categorias[i];
    EXPECT_EQ(strip.categoria->id, shown->id);
    EXPECT_EQ(strip.categoriaTxt->text, shown->name.str());
    std::vector<int> ids;
    for (auto& tile : strip.instancias)
      ids.push_back(tile->GetComponent<screens::SliderCategoryElementFiller>()->sliderLugar->id);
    // Holds one id for a chosen category and nothing for the others. If the categories at 1 and 3
    // were chosen, strips 1 and 3 show one tile each, and the rest show the text for no elements.
    std::vector<int> expected;
    for (std::size_t k = 0; k < chosen.size(); ++k)
      if (chosen[k]->id == shown->id) expected.push_back(places[k]->front()->id);
    EXPECT_EQ(ids, expected) << shown->name;
    EXPECT_EQ(strip.noelementsTxt->object().active_self(), expected.empty()) << shown->name;
  }
}

}  // namespace
}  // namespace screens_test

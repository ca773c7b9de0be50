// The tourist-information screens through their layouts: the category tiles in priority order
// with the grid's sizing, the favourites slider, and the chosen category's entries, also those
// that arrive after the list opened.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "devserver/settings.hpp"
#include "engine/draw.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/grid_layout.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"
#include "screens/catalogue/category_filler.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/content/information_categories_controller.hpp"
#include "screens/content/information_controller.hpp"
#include "screens/content/promotions_slider_filler.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "tests/screens/content_info_fixture.hpp"
#include "tests/screens/recycled_cards.hpp"

namespace screens_test {
namespace {

TEST_F(InfoTest, ShowsTheCategoriesInPriorityOrderAboveTheFavourites) {
  ASSERT_TRUE(StartApp());
  DM().LugaresFavoritos = {NewPlace(920001, "Uno"), NewPlace(920002, "Dos")};
  const int collections = shell->phone().device.memory_collections;
  ASSERT_TRUE(OpenCategories());
  const auto sent = Requests("GETCATEGORIESINFOTOURIST");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(FieldOf(sent.back(), "CITYID"), std::to_string(DM().selectedEstado->id));
  EXPECT_TRUE(DM().commingFromHome);
  EXPECT_FALSE(DM().commingFromSub || DM().commingFromQuery);
  EXPECT_GT(shell->phone().device.memory_collections, collections);
  int last = -1000;
  for (auto& tile : Categories().categoryInstances) {
    const int p = tile->GetComponent<screens::CategoryFiller>()->categoria->priority;
    EXPECT_LE(last, p);
    last = p;
  }
  // The tiles take ceil(n / 3) rows, and the favourites come right below them.
  screens::InformationCategoriesController& c = Categories();
  const float y_space =
      Get<screens::ScaleGrid>("Canvas/InformationCategories/Scroll/Content/Tiles")->y_space;
  const float rows = std::ceil(static_cast<float>(c.categoryInstances.size()) / 3.0f);
  EXPECT_FLOAT_EQ(c.sizeElem1, rows * (y_space * 1.25f) + 600);
  EXPECT_FLOAT_EQ(ContentHeight("Canvas/InformationCategories/Scroll/Content"),
                  c.sizeElem1 + 1000 + c.padd);
  EXPECT_FLOAT_EQ(
      Find("Canvas/InformationCategories/Scroll/Content/Sliders")->rect().localPosition().y,
      -c.sizeElem1);
  screens::PromotionsSliderFiller& favs = *c.favoritosSlider;
  EXPECT_EQ(favs.categoriaTxt->text, "MY FAVORITES");
  EXPECT_EQ(favs.instancias.size(), 2u);
}

struct OrderCase {
  const char* name;
  std::vector<int> priorities;  // in list order
  std::vector<int> shown;       // list positions, in tile order
};

class TileOrderTest : public InfoTest, public testing::WithParamInterface<OrderCase> {};

// Every category gets a tile, whatever its priority; equal priorities keep the list order.
TEST_P(TileOrderTest, OrdersEveryCategoryByPriority) {
  const OrderCase& c = GetParam();
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(OpenCategories());
  core::CategoriaList made;
  for (std::size_t i = 0; i < c.priorities.size(); ++i) {
    made.push_back(std::make_shared<core::Categoria>());
    made.back()->id = 930000 + static_cast<int>(i);
    made.back()->priority = c.priorities[i];
  }
  DM().infoTouristCategorias = made;
  Categories().UpdateCategories();
  RunFrames(2);
  std::vector<int> shown;
  for (auto& tile : Categories().categoryInstances)
    shown.push_back(tile->GetComponent<screens::CategoryFiller>()->categoria->id - 930000);
  EXPECT_EQ(shown, c.shown);
  const float y_space = Categories().SG->y_space;
  const float rows = std::ceil(static_cast<float>(c.shown.size()) / 3.0f);
  EXPECT_FLOAT_EQ(Categories().sizeElem1, rows * y_space * 1.25f + 600);
}

INSTANTIATE_TEST_SUITE_P(
    Priorities, TileOrderTest,
    testing::Values(OrderCase{"Ascending", {3, 1, 2}, {1, 2, 0}},
                    OrderCase{"TiesKeepListOrder", {1, 1}, {0, 1}},
                    OrderCase{"GapsAndOutOfRange", {0, 9, 2}, {0, 2, 1}},
                    OrderCase{"SevenInThreeRows", {7, 6, 5, 4, 3, 2, 1}, {6, 5, 4, 3, 2, 1, 0}},
                    OrderCase{"None", {}, {}}),
    [](const auto& info) { return info.param.name; });

// A tile chooses its category and opens the list over the categories; the list shows the
// category's entries under its name, and more entries as they arrive.
// The busy overlay covers the screens, taking their taps, exactly while entries are on their way.
TEST_F(InfoTest, TheBusyOverlayCoversTheScreensWhileEntriesAreOnTheirWay) {
  ASSERT_TRUE(StartApp());
  backend().SetFault("GETPLACESBYCATEGORYINFOTOURIST",
                     devserver::Fault{devserver::FaultKind::kDelay, 800});
  ASSERT_TRUE(SignIn());
  engine::SceneObject& busy = *Find("Busy");
  EXPECT_FALSE(busy.active_in_hierarchy());
  Send("TabInfo");
  ASSERT_TRUE(RunUntil([&] { return RS().query > 0 && !Categories().categoryInstances.empty(); }));
  RunFrames(1);
  ASSERT_TRUE(busy.active_in_hierarchy());
  // Drawn after every screen's widget.
  const auto items = engine::CollectDrawList(shell->world());
  std::size_t last_screen = 0, first_busy = items.size();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].object->path().starts_with("Canvas/")) last_screen = i;
    if (items[i].object->path().starts_with("Busy/") && first_busy == items.size()) first_busy = i;
  }
  ASSERT_LT(first_busy, items.size());
  EXPECT_GT(first_busy, last_screen);
  const std::string tap_tile = "tap " + Categories().categoryInstances.front()->path();
  EXPECT_NE(Script(tap_tile), "") << "a tile under the overlay took the tap";

  ASSERT_TRUE(EntriesArrived());
  RunFrames(1);
  EXPECT_FALSE(busy.active_in_hierarchy());
  EXPECT_EQ(Script(tap_tile), "");
}

TEST_F(InfoTest, ATileOpensItsCategorysEntries) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(OpenCategories());
  const core::CategoriaRef chosen = WithEntries();
  ASSERT_TRUE(chosen);
  RunFrames(2);
  Tap(*TileOf(chosen));
  EXPECT_TRUE(LoggedLine("SelectCategory"));
  ASSERT_TRUE(Shown("Information"));
  EXPECT_TRUE(Shown("InformationCategories")) << "the list lies over the categories";
  EXPECT_EQ(DM().infoTorusitSelectedCategory, chosen);
  RunFrames(2);
  EXPECT_EQ(CardPlaces(), chosen->lugares);
  EXPECT_EQ(List().amount, static_cast<int>(chosen->lugares.size()));
  EXPECT_EQ(Get<engine::Text>("Canvas/Information/TitleBar/Title")->text, chosen->name.str());
  EXPECT_FLOAT_EQ(ContentHeight("Canvas/Information/Scroll/Content"),
                  static_cast<float>(chosen->lugares.size() * 300 + 1900));

  // Entries that arrive while the list is shown are drawn.
  chosen->lugares.push_back(NewPlace(940001, "Nueva entrada"));
  DM().needUpdateCategoriesInfoTourist = true;
  RunFrames(2);
  EXPECT_FALSE(DM().needUpdateCategoriesInfoTourist);
  EXPECT_EQ(CardPlaces(), chosen->lugares);

  // Back to the categories: the choice is let go of with a record of its own.
  ASSERT_EQ(Script("tap Canvas/Information/TitleBar/Back"), "");
  EXPECT_FALSE(Shown("Information"));
  Send("TabPromo");
  EXPECT_NE(DM().infoTorusitSelectedCategory, chosen);
  EXPECT_EQ(DM().infoTorusitSelectedCategory->id, -1);
  EXPECT_NE(chosen->id, -1) << "the category in its list keeps its id";
}

// A category with many entries: cards only for the view, the content as tall as a card for
// every entry, and an entry far down drawn on a reused card where its cell is.
TEST_F(InfoTest, ALongListOfEntriesMakesCardsOnlyForTheView) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(OpenCategories());
  const core::CategoriaRef chosen = WithEntries();
  ASSERT_TRUE(chosen);
  chosen->lugares.clear();
  for (int i = 1; i <= 500; ++i)
    chosen->lugares.push_back(NewPlace(950000 + i, "Entrada " + std::to_string(i)));
  RunFrames(2);
  Tap(*TileOf(chosen));
  ASSERT_TRUE(Shown("Information"));
  RunFrames(2);
  EXPECT_EQ(List().amount, 500);
  EXPECT_FLOAT_EQ(ContentHeight("Canvas/Information/Scroll/Content"), 500.f * 300 + 1900);
  EXPECT_LT(List().instancias.size(), 15u);
  const std::size_t made = List().cards().list().made();
  ScrollToSlot(List().cards().list(), 400);
  RunFrames(1);
  engine::SceneObject* card = ShownCard(List().instancias, 950401);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->GetComponentInChildren<screens::PlaceFiller>(true)->nombre->text, "Entrada 401");
  const auto& grid =
      *Find("Canvas/Information/Scroll/Content/Cards")->GetComponent<engine::GridLayout>();
  const engine::RectTransform& box = List().sliderCategoriesParent->rect();
  EXPECT_NEAR(box.WorldToLocal({0, card->rect().WorldRect().top()}).y,
              box.LocalRect().top() - grid.paddingTop - 400 * (grid.cellSize.y + grid.spacing.y),
              0.01);
  EXPECT_LE(List().cards().list().made(), made + 3) << "the cards are reused";
}

TEST_F(InfoTest, EntriesThatArriveAfterTheListOpenedAreShown) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(OpenCategories());
  const core::CategoriaRef first = WithEntries();
  ASSERT_TRUE(first);
  // Shown again, the screen loads its categories anew; their entries come late this time.
  Send("TabPromo");
  // Late enough that a loaded machine still opens the list before they come.
  devserver::Fault slow;
  slow.kind = devserver::FaultKind::kDelay;
  slow.delay_ms = 1500;
  backend().SetFault("GETPLACESBYCATEGORYINFOTOURIST", slow);
  const core::CategoriaList before = DM().infoTouristCategorias;
  Send("TabInfo");
  ASSERT_TRUE(RunUntil([&] {
    return DM().infoTouristCategorias != before &&
           Categories().categoryInstances.size() == DM().infoTouristCategorias.size();
  }));
  RunFrames(2);
  const core::CategoriaRef chosen = screens::ChosenCategory(DM().infoTouristCategorias, first);
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(chosen->lugares.empty());
  // The busy overlay takes taps meanwhile; the tile's button is pressed from here.
  TileOf(chosen)->GetComponentInChildren<engine::Button>(true)->Click();
  RunFrames(1);
  ASSERT_TRUE(Shown("Information"));
  EXPECT_TRUE(List().instancias.empty());
  ASSERT_TRUE(EntriesArrived());
  ASSERT_FALSE(chosen->lugares.empty());
  RunFrames(2);
  EXPECT_EQ(CardPlaces(), chosen->lugares);
}

// The categories reloaded while the list is shown are new records: the list still shows the
// chosen category's entries.
TEST_F(InfoTest, TheListKeepsItsCategoryWhenTheCategoriesAreReloaded) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(OpenCategories());
  const core::CategoriaRef chosen = WithEntries();
  ASSERT_TRUE(chosen);
  RunFrames(2);
  Tap(*TileOf(chosen));
  ASSERT_TRUE(Shown("Information"));
  const core::CategoriaList before = DM().infoTouristCategorias;
  RS().GetCategoriesInfoTourist({});
  ASSERT_TRUE(RunUntil([&] { return DM().infoTouristCategorias != before; }));
  ASSERT_TRUE(EntriesArrived());
  const core::CategoriaRef reloaded = screens::ChosenCategory(DM().infoTouristCategorias, chosen);
  ASSERT_TRUE(reloaded);
  ASSERT_NE(reloaded, chosen);
  RunFrames(2);
  EXPECT_EQ(CardPlaces(), reloaded->lugares);
  EXPECT_EQ(screens::ChosenCategory({reloaded}, std::make_shared<core::Categoria>()), nullptr)
      << "no choice matches nothing";
}

// Showing the categories lets go of the chosen subcategory with a record of its own, so the
// subcategory in its category's list keeps its id.
TEST_F(InfoTest, ShowingTheCategoriesLeavesTheChosenSubcategoryIntact) {
  ASSERT_TRUE(StartApp());
  auto sub = std::make_shared<core::Subcategoria>();
  sub->id = 164;
  DM().selectedSubcategoria = sub;
  ASSERT_TRUE(OpenCategories());
  EXPECT_EQ(DM().selectedSubcategoria->id, -1);
  EXPECT_EQ(sub->id, 164);
}

TEST_F(InfoTest, TheFavouritesSliderShownAgainWithoutItsOwnerIsEmpty) {
  ASSERT_TRUE(StartApp());
  DM().LugaresFavoritos = {NewPlace(920001, "Uno")};
  ASSERT_TRUE(OpenCategories());
  screens::PromotionsSliderFiller& favs = *Categories().favoritosSlider;
  ASSERT_EQ(favs.instancias.size(), 1u);
  favs.object().SetActive(false);
  favs.object().SetActive(true);
  RunFrames(2);
  EXPECT_EQ(favs.categoriaTxt->text, "MY FAVORITES");
  EXPECT_TRUE(favs.instancias.empty());
  EXPECT_TRUE(favs.lugaresPromocion.empty());
}

}  // namespace
}  // namespace screens_test

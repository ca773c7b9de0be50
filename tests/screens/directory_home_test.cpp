// The destination home through its layout: the category tiles, their order and where each
// leads, the favourites slider, and the destination its first requests are for.

#include <algorithm>
#include <functional>

#include "screens/catalogue/category_filler.hpp"
#include "screens/content/promotions_slider_filler.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/menu_controller.hpp"
#include "tests/screens/directory_fixture.hpp"

namespace screens_test {
namespace {

class HomeTest : public DirectoryTest {
 protected:
  // Valid only after the app has started, since nothing here is checked for null.
  screens::MenuController& Home() const {
    return *Find("Canvas/MenuPrincipal")->GetComponent<screens::MenuController>();
  }
  // The categories of the tiles, in the order they are laid out.
  std::vector<core::CategoriaRef> TileCategories() const {
    std::vector<core::CategoriaRef> shown;
    for (auto& tile : Home().categoryInstances)
      shown.push_back(tile->GetComponent<screens::CategoryFiller>()->categoria);
    return shown;
  }
};

// One kind of tile and the event it must send. `pick` sees the category as the backend gave it,
// and an empty `tweak` leaves it that way.
struct RouteCase {
  const char* name;
  std::function<bool(const core::Categoria&)> pick;  // which tile to tap
  std::function<void(core::Categoria&)> tweak;       // applied to its category first
  const char* event;
};

class TileRouteTest : public HomeTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(TileRouteTest, StoresTheCategoryAndSendsItsEvent) {
  const RouteCase& c = GetParam();
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  RunFrames(2);
  const engine::SceneObject* chosen = nullptr;
  core::CategoriaRef categoria;
  for (auto& tile : Home().categoryInstances) {
    auto* filler = tile->GetComponent<screens::CategoryFiller>();
    // The first match is enough. Its category is kept beside the tile so that the selection can be
    // compared with it after the tap.
    if (c.pick(*filler->categoria)) {
      chosen = tile.get();
      categoria = filler->categoria;
      break;
    }
  }
  ASSERT_NE(chosen, nullptr) << "the demo data has no such category";
  // The tile already exists at this point and shares this object, so the event has to follow from
  // the category's state at the tap.
  if (c.tweak) c.tweak(*categoria);
  TakeEvents();
  Tap(*chosen);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{c.event});
  EXPECT_EQ(DM().selectedCategoria, categoria);
}

// Being a map outranks having subcategories: the second case sets both flags and still expects
// GoToMaps. The last two cases exclude maps, so there only has_subcategories decides.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TileRouteTest,
    testing::Values(
        RouteCase{"map", [](const core::Categoria& k) { return k.is_map; }, {}, "GoToMaps"},
        RouteCase{"map_with_subcategories", [](const core::Categoria& k) { return k.is_map; },
                  [](core::Categoria& k) { k.has_subcategories = true; }, "GoToMaps"},
        RouteCase{"with_subcategories",
                  [](const core::Categoria& k) { return !k.is_map && k.has_subcategories; },
                  {},
                  "SelectCategory"},
        RouteCase{"without_subcategories",
                  [](const core::Categoria& k) { return !k.is_map && !k.has_subcategories; },
                  {},
                  "SelectCategoryWithoutSubcategory"}),
    [](const auto& info) { return std::string(info.param.name); });

// Gaps, ties, zero, negative and large priorities: every category gets a tile, by priority,
// ties in list order.
TEST_F(HomeTest, ShowsEveryCategoryByPriorityWithTiesInListOrder) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  RunFrames(2);
  core::CategoriaList& categorias = DM().categorias;
  ASSERT_GE(categorias.size(), 6u);
  // Given to the first six categories by index, with 7 for the rest. The tiles should then follow
  // the indexes 5 (-2), 2 (0), 1 and 3 (both 1), 0 (3), any from 6 on (7), and 4 (500) at the end.
  const int priorities[] = {3, 1, 0, 1, 500, -2};
  for (std::size_t i = 0; i < categorias.size(); ++i)
    categorias[i]->priority = i < std::size(priorities) ? priorities[i] : 7;
  core::CategoriaList expected = categorias;
  // A stable sort is needed for the ties: the categories at 1 and 3 share priority 1 and must stay
  // in that order.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a->priority < b->priority; });
  // Changing the priorities alone does not ask for new tiles; this flag does, and the home clears
  // it when it has rebuilt them.
  DM().needUpdateCategories = true;
  RunFrames(3);
  EXPECT_FALSE(DM().needUpdateCategories);
  EXPECT_EQ(TileCategories(), expected);
}

TEST_F(HomeTest, SizesTheContentForItsRowsOfTiles) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  RunFrames(2);
  screens::MenuController& home = Home();
  const std::size_t tiles = home.categoryInstances.size();
  // With no tiles the heights below could agree without showing anything.
  ASSERT_GT(tiles, 0u);
  const float rows_height = screens::TileRowsHeight(tiles, home.SG->y_space);
  EXPECT_GT(home.SG->y_space, 0);
  EXPECT_FLOAT_EQ(home.sizeElem1, rows_height);
  // The content is the rows plus a fixed 600 plus padd. If the rows took 900 and padd were 40, it
  // would be 1540 high, with the sliders' parent at -900, right under the last row because y grows
  // upwards.
  EXPECT_FLOAT_EQ(home.content->size().y, rows_height + 600 + home.padd);
  EXPECT_FLOAT_EQ(home.sliderCategoriesParent->rect().localPosition().y, -rows_height);
}

TEST_F(HomeTest, AsksForTheDestinationTheHeaderChoseBeforeItsFirstRequests) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  const std::string city = RS().getCurrentState();
  // Without this, a header that had chosen nothing would pass, with NONE on both sides of the
  // comparison.
  ASSERT_NE(city, "NONE");
  for (const char* action : {"GETFAVORITOS", "GETCATEGORIES"}) {
    // The request log has not been cleared since the start, so front() is the very first request
    // of its action.
    auto sent = Requests(action);
    ASSERT_FALSE(sent.empty()) << action;
    EXPECT_EQ(FieldOf(sent.front(), "CITY"), city) << action;
  }
  // The home asks for favourites with category id 0, where the favourites screen sends the id of
  // each category.
  EXPECT_EQ(FieldOf(Requests("GETFAVORITOS").front(), "CATEGORY_ID"), "0");
}

struct TitleCase {
  const char* lang;
  const char* title;
};

class FavouritesTitleTest : public HomeTest, public testing::WithParamInterface<TitleCase> {};

TEST_P(FavouritesTitleTest, TitlesTheFavouritesSliderInTheCurrentLanguage) {
  // Set before StartApp, so that the app comes up in this language.
  options.lang = GetParam().lang;
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  RunFrames(2);
  screens::PromotionsSliderFiller& slider = *Home().favoritosSlider;
  // The title must be both in the slider's own field and in the text drawn from it.
  EXPECT_EQ(slider.segmentName, GetParam().title);
  EXPECT_EQ(slider.categoriaTxt->text, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Languages, FavouritesTitleTest,
                         testing::Values(TitleCase{"en", "MY FAVORITES"},
                                         TitleCase{"es", "MIS FAVORITOS"}),
                         [](const auto& info) { return std::string(info.param.lang); });

}  // namespace
}  // namespace screens_test

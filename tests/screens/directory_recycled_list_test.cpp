// Recycled lists through their layouts: a long place list makes cards only for its view and a
// margin, lays its content out by the same rule as a list of every card, and a card reused for
// another place shows that place and opens it. The same for the search results (placed by
// their grid) and for the tiles of a favourites strip (along their row).

#include <algorithm>

#include "engine/widgets/grid_layout.hpp"
#include "screens/catalogue/category_slider_filler.hpp"
#include "screens/catalogue/detalles_categoria_controller.hpp"
#include "screens/catalogue/favoritos_controller.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/catalogue/query_place.hpp"
#include "screens/content/card_buttons.hpp"
#include "tests/screens/directory_fixture.hpp"
#include "tests/screens/recycled_cards.hpp"

namespace screens_test {
namespace {

using core::PAQUETE;

bool Given(const core::OptionalText& t) {
  return t.has_value() && t != "NONE" && t.size() > 0;
}

constexpr int kLongList = 1000;

// Places 1..count, packages in turn; even ones with a phone and a position, every third with a
// web page.
core::LugarList LongList(int count, const std::string& name = "Place") {
  const PAQUETE cycle[] = {PAQUETE::ORO, PAQUETE::PLATA, PAQUETE::BRONCE};
  core::LugarList places;
  for (int id = 1; id <= count; ++id) {
    core::LugarRef p = MakePlace(id, name + " " + std::to_string(id), cycle[id % 3]);
    p->cost = id % 4;
    if (id % 2 == 0) {
      p->telefono1 = "984 " + std::to_string(id);
      p->lat = "20.632748";
      p->lon = "-87.0739";
    }
    if (id % 3 == 0) p->webpage = "place" + std::to_string(id) + ".example";
    p->direccion = "Calle " + std::to_string(id);
    places.push_back(p);
  }
  return places;
}

class RecycledListTest : public DirectoryTest {
 protected:
  screens::DetallesCategoriaController& List() const {
    return *Get<screens::DetallesCategoriaController>("Canvas/DetallesCategoria");
  }
  const screens::RecycledList& Laid() const { return List().cards().list(); }
  engine::SceneObject& Cards() const {
    return *Find("Canvas/DetallesCategoria/Scroll/Content/Cards");
  }

  bool OpenList() { return StartApp() && EnterHome() && OpenPlaceListWithoutSubcategories(); }
  void Show(core::LugarList places) {
    List().lugares = std::move(places);
    List().UpdateUI();
    RunFrames(2);
  }
  void ScrollTo(std::size_t slot) {
    ScrollToSlot(Laid(), slot);
    RunFrames(1);
  }
  // The view, from the top of the cards' container down, in its units.
  std::pair<float, float> View() const {
    const engine::RectTransform& box = Cards().rect();
    const engine::Rect view = Laid().scroll()->ViewportRect().WorldRect();
    const float top = box.LocalRect().top();
    return {top - box.WorldToLocal({0, view.top()}).y, top - box.WorldToLocal({0, view.y}).y};
  }
  // Every card in use shows the place of its slot, as a card made for it would.
  void ExpectCardsShowTheirPlaces() const {
    const screens::PlaceCards& cards = List().cards();
    ASSERT_FALSE(List().instancias.empty());
    for (std::size_t i = 0; i < List().instancias.size(); ++i) {
      const std::size_t slot = Laid().first() + i;
      const core::Lugar& place = *cards.places()[slot];
      SCOPED_TRACE("slot " + std::to_string(slot));
      engine::SceneObject& card = *List().instancias[i];
      const auto& filler = *card.GetComponent<screens::PlaceFiller>();
      ASSERT_EQ(filler.lugar.get(), &place);
      EXPECT_EQ(card.name(), Laid().slots()[slot].entry_template->name());
      std::string name = place.name.str();
      screens::AppendCost(name, place.cost);
      EXPECT_EQ(filler.nombre->text, name);
      EXPECT_EQ(filler.direccion->text, place.direccion.str());
      const bool phone = Given(place.telefono1);
      EXPECT_EQ(filler.telefonos->object().active_self(), phone);
      EXPECT_EQ(filler.CallIcon->active_self(), phone);
      if (phone) {
        EXPECT_EQ(filler.telefonos->text, place.telefono1.str());
      }
      // Its marks are the place's: here the device's position is unknown, so none.
      ASSERT_TRUE(filler.distance);
      EXPECT_FALSE(filler.distance->object().active_self());
      if (filler.webpage && Given(place.webpage)) {
        EXPECT_EQ(filler.webpage->text, place.webpage.str());
      }
      // The card's buttons follow the place it now shows.
      auto* call = card.GetComponentInChildren<screens::callBtn>(true);
      ASSERT_NE(call, nullptr);
      EXPECT_EQ(call->btn->object().active_self(), phone);
      auto* web = card.GetComponentInChildren<screens::WebBtn>(true);
      ASSERT_NE(web, nullptr);
      EXPECT_EQ(web->btn->object().active_self(), Given(place.webpage));
      // No picture of a place before stays on a card whose place has none.
      if (filler.banner) {
        EXPECT_EQ(filler.banner->texture, nullptr);
      }
    }
  }
};

TEST_F(RecycledListTest, MakesCardsOnlyForTheViewAndItsMargin) {
  ASSERT_TRUE(OpenList());
  Show(LongList(kLongList));
  ASSERT_EQ(List().cards().size(), static_cast<std::size_t>(kLongList));
  for (std::size_t slot : {std::size_t{0}, std::size_t{400}, std::size_t{kLongList - 1}}) {
    SCOPED_TRACE("scrolled to slot " + std::to_string(slot));
    ScrollTo(slot);
    const auto [from, to] = View();
    const float margin = (to - from) * screens::RecycledList::kMargin;
    // Exactly the slots that reach into the view and its margin have a card.
    std::size_t due = 0;
    for (const auto& s : Laid().slots())
      if (s.start + s.extent > from - margin && s.start < to + margin) ++due;
    EXPECT_EQ(List().instancias.size(), due);
    for (std::size_t i = 0; i < List().instancias.size(); ++i) {
      const auto& s = Laid().slots()[Laid().first() + i];
      EXPECT_GT(s.start + s.extent, from - margin);
      EXPECT_LT(s.start, to + margin);
    }
  }
  // Objects under the list: the cards made (in use and parked) and their parts, a handful of
  // cards where a card for every place would be a thousand.
  std::size_t objects = 0;
  std::vector<const engine::SceneObject*> todo{&Cards()};
  while (!todo.empty()) {
    const engine::SceneObject* o = todo.back();
    todo.pop_back();
    objects += o->child_count();
    for (std::size_t i = 0; i < o->child_count(); ++i) todo.push_back(&o->child(i));
  }
  EXPECT_EQ(Cards().child_count(), Laid().made());
  EXPECT_LE(Laid().made(), 3 * (List().instancias.size() + 2));
  EXPECT_LT(objects, 20 * Laid().made());
  EXPECT_LT(objects, 300u);
}

struct HeightCase {
  const char* name;
  int subcategory_id;
  std::vector<PAQUETE> packages;
};

class ContentHeightTest : public RecycledListTest,
                          public testing::WithParamInterface<HeightCase> {};

// The content is as tall as a list that made every card: each card its template's height and
// a gap of 50, the container as tall as the cards and the content 1900 more.
TEST_P(ContentHeightTest, IsTheHeightOfEveryCard) {
  const HeightCase& c = GetParam();
  ASSERT_TRUE(OpenList());
  DM().selectedSubcategoria->id = c.subcategory_id;
  core::LugarList places;
  for (std::size_t i = 0; i < c.packages.size(); ++i)
    places.push_back(MakePlace(static_cast<int>(i) + 1, "Place", c.packages[i]));
  Show(places);
  auto height = [&](const char* card) {
    return Get<screens::PlaceFiller>(std::string("Canvas/DetallesCategoria/Templates/") + card)
               ->sizeY +
           50;
  };
  float expected = 0;
  const bool grouped = c.subcategory_id != 0;
  for (PAQUETE p : c.packages) {
    if (!grouped) expected += height("BronzeCard");
    if (grouped && p == PAQUETE::ORO) expected += height("GoldCard");
    if (grouped && p == PAQUETE::PLATA) expected += height("SilverCard");
    if (grouped && p == PAQUETE::BRONCE) expected += height("BronzeCard");
  }
  EXPECT_FLOAT_EQ(List().sizeY, expected);
  EXPECT_FLOAT_EQ(List().parent->rect().size().y, expected);
  EXPECT_FLOAT_EQ(List().content->rect().size().y, expected + 1900);
}

std::vector<PAQUETE> Repeated(std::vector<PAQUETE> cycle, std::size_t count) {
  std::vector<PAQUETE> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(cycle[i % cycle.size()]);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ContentHeightTest,
    testing::Values(
        HeightCase{"packages_mixed", 12,
                   Repeated({PAQUETE::BRONCE, PAQUETE::ORO, PAQUETE::NONE, PAQUETE::PLATA}, 400)},
        HeightCase{"gold_cards", 12, Repeated({PAQUETE::ORO}, 300)},
        HeightCase{"not_grouped", 0, Repeated({PAQUETE::ORO, PAQUETE::NONE, PAQUETE::PLATA}, 300)},
        HeightCase{"empty_list", 12, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecycledListTest, ACardScrolledOutAndBackShowsItsPlace) {
  ASSERT_TRUE(OpenList());
  Show(LongList(kLongList));
  ExpectCardsShowTheirPlaces();
  // As if every card in view had its picture: a card reused for a place without one must not
  // keep it.
  for (auto& card : List().instancias)
    if (auto* banner = card->GetComponent<screens::PlaceFiller>()->banner.get())
      banner->texture = engine::Texture::Create(2, 2);
  for (std::size_t slot : {std::size_t{340}, std::size_t{680}, std::size_t{1}, std::size_t{2},
                           std::size_t{3}, std::size_t{7}}) {
    ScrollTo(slot);
    ExpectCardsShowTheirPlaces();
  }
  ScrollTo(0);
  ExpectCardsShowTheirPlaces();
  // A driver script's path names the topmost gold card in use.
  EXPECT_EQ(Find("Canvas/DetallesCategoria/Scroll/Content/Cards/GoldCard"),
            List().instancias.front().get());
}

TEST_F(RecycledListTest, ATapOnARecycledCardOpensItsPlace) {
  ASSERT_TRUE(OpenList());
  Show(LongList(kLongList));
  const screens::PlaceCards& cards = List().cards();
  const struct {
    std::size_t slot;
    std::vector<std::string> events;
  } taps[] = {{500, {}}, {620, {}}, {300, {"GoToDetallesBasic"}}};  // silver, silver, gold
  for (const auto& t : taps) {
    SCOPED_TRACE("slot " + std::to_string(t.slot));
    ScrollTo(t.slot);
    engine::SceneObject* card = ShownCard(List().instancias, cards.places()[t.slot]->id);
    ASSERT_NE(card, nullptr);
    TakeEvents();
    const core::LugarRef before = DM().selectedLugar;
    Tap(*card);
    EXPECT_EQ(TakeEvents(), t.events);
    EXPECT_EQ(DM().selectedLugar, t.events.empty() ? before : cards.places()[t.slot]);
  }
}

TEST_F(RecycledListTest, AListRebuiltWhileScrolledShowsTheNewPlacesInTheirSlots) {
  ASSERT_TRUE(OpenList());
  Show(LongList(kLongList));
  ScrollTo(450);
  const float scrolled = Laid().scroll()->verticalNormalizedPosition();
  Show(LongList(kLongList, "Other"));
  EXPECT_FLOAT_EQ(Laid().scroll()->verticalNormalizedPosition(), scrolled);
  ExpectCardsShowTheirPlaces();
  for (const auto& card : List().instancias)
    EXPECT_EQ(card->GetComponent<screens::PlaceFiller>()->lugar->name.str().rfind("Other", 0), 0u);
  // A shorter list: the view comes back within it, on its last cards.
  Show(LongList(12, "Short"));
  RunFrames(1);
  ExpectCardsShowTheirPlaces();
  EXPECT_EQ(Laid().first() + List().instancias.size(), List().cards().size());
  // None.
  Show({});
  EXPECT_TRUE(List().instancias.empty());
  EXPECT_FLOAT_EQ(List().content->rect().size().y, 1900);
}

// A request may rebuild the list while another screen is shown: the reused cards show their new
// places as soon as the list is shown again, before any reply.
TEST_F(RecycledListTest, CardsRefilledWhileHiddenShowTheirPlacesWhenShown) {
  ASSERT_TRUE(OpenList());
  Show(LongList(kLongList));
  Send("TabHome");
  RunFrames(1);
  ASSERT_FALSE(Shown("DetallesCategoria"));
  List().lugares = LongList(kLongList, "Later");
  List().UpdateUI();
  RunFrames(1);
  // The showing asks for the places again; its reply must not come before the check.
  backend().SetFault("GETPLACESBYCATEGORY", devserver::Fault{devserver::FaultKind::kDelay, 1000});
  Send("SelectCategoryWithoutSubcategory");
  RunFrames(1);
  ASSERT_TRUE(Shown("DetallesCategoria"));
  ASSERT_EQ(List().lugares.front()->name, "Later 1") << "the reply came first";
  ExpectCardsShowTheirPlaces();
}

// The search results stand in their grid's cells: the first card in use in the cell of its
// slot, whatever cards came before it.
TEST_F(RecycledListTest, SearchResultsStandInTheirGridCells) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  TypeAndSubmit(*Find("Canvas/MenuPrincipal/Search/SearchBar/Field"), "pla");
  ASSERT_TRUE(RunUntil([&] { return !Requests("QUERYPLACE").empty(); }));
  Settle();
  auto& search = *Get<screens::QueryPlace>("Canvas/MenuPrincipal/Search");
  search.lugares = LongList(kLongList);
  search.UpdateUI();
  RunFrames(2);
  const screens::RecycledList& laid = search.cards().list();
  ASSERT_EQ(laid.size(), static_cast<std::size_t>(kLongList));
  EXPECT_LT(search.instancias.size(), 10u);
  const auto& grid = *search.parent->GetComponent<engine::GridLayout>();
  for (std::size_t slot : {std::size_t{0}, std::size_t{200}}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    ScrollToSlot(laid, slot);
    RunFrames(1);
    const core::LugarRef place = search.cards().places()[slot];
    engine::SceneObject* card = ShownCard(search.instancias, place->id);
    ASSERT_NE(card, nullptr);
    const engine::RectTransform& box = search.parent->rect();
    const float cell_top = box.LocalRect().top() - grid.paddingTop -
                           static_cast<float>(slot) * (grid.cellSize.y + grid.spacing.y);
    EXPECT_NEAR(box.WorldToLocal({0, card->rect().WorldRect().top()}).y, cell_top, 0.01);
    if (slot == 0) continue;
    // A gold card far down, on a reused card: it opens its own place (and leaves the search).
    TakeEvents();
    Tap(*card);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"GoToDetallesBasic"});
    EXPECT_EQ(DM().selectedLugar, place);
  }
}

// A favourites strip with many places makes tiles only along its row's view; the last tile,
// scrolled to, shows and opens the last place.
TEST_F(RecycledListTest, AFavouritesStripMakesTilesOnlyAlongItsRow) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  Tap(*Find("Canvas/TabBar/Tabs/Favs"));
  ASSERT_TRUE(RunUntil([&] { return Shown("Favoritos"); }));
  Settle();
  auto& favourites = *Get<screens::FavoritosController>("Canvas/Favoritos");
  ASSERT_FALSE(favourites.instancias.empty());
  auto& strip = *favourites.instancias[0]->GetComponent<screens::CategorySliderFiller>();
  strip.categoria->lugares = LongList(200);
  RunFrames(3);  // the strip sees its places on its next tick
  ASSERT_EQ(strip.tiles().size(), 200u);
  EXPECT_LT(strip.instancias.size(), 10u);
  EXPECT_LT(strip.tiles().made(), 12u);
  strip.tiles().scroll()->SetHorizontalNormalizedPosition(1);
  RunFrames(1);
  ASSERT_FALSE(strip.instancias.empty());
  engine::SceneObject& last = *strip.instancias.back();
  auto& tile = *last.GetComponent<screens::SliderCategoryElementFiller>();
  EXPECT_EQ(tile.sliderLugar, strip.categoria->lugares.back());
  EXPECT_EQ(tile.placeName->text, "Place 200");
  TakeEvents();
  Tap(last);
  EXPECT_EQ(DM().selectedLugar, strip.categoria->lugares.back());
}

}  // namespace
}  // namespace screens_test

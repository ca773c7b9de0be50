// The distance and open-now marks on the place cards and the details screens: what each shows
// for a place, in both languages, and when there is no mark at all. Then the "Near me" chip of
// the place list and the search results, and the order it gives.

#include <algorithm>

#include "core/account_records.hpp"
#include "screens/catalogue/detalles_categoria_controller.hpp"
#include "screens/catalogue/near_me_chip.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/catalogue/query_category_filler.hpp"
#include "screens/catalogue/query_place.hpp"
#include "tests/screens/content_details_fixture.hpp"
#include "tests/screens/directory_fixture.hpp"
#include "tests/screens/recycled_cards.hpp"

namespace screens_test {
namespace {

using core::PAQUETE;

// A Friday evening, the device in the selected destination at this point.
constexpr platform::LocalDateTime kFridayEvening{2026, 12, 25, 21, 30, 0};
constexpr const char* kDeviceLat = "20.6296";
constexpr const char* kDeviceLon = "-87.0739";

// The detection's result: the position it read and the destination it found.
void PutDevice(backend::RequestSystem& rs, core::DataManager& dm, const char* lat, const char* lon,
               bool in_selected_destination) {
  rs.latitud = lat;
  rs.longitud = lon;
  dm.ciudadActual = in_selected_destination ? dm.selectedEstado->name : "OTRA CIUDAD";
}

struct PlaceMarks {
  const char* lat;
  const char* lon;
  const char* horario;
  const char* distance;  // empty: hidden
  const char* open_now;  // empty: hidden
};

struct LanguageCase {
  const char* lang;
  std::vector<PlaceMarks> places;
};

// 350 m and 2.4 km due north of the device: a degree of latitude is 111,195 m.
const LanguageCase kLanguages[] = {
    {"es",
     {{"20.632748", "-87.0739", "Lunes a domingo de 8:00 a 22:00", "350 m", "Cierra a las 22:00"},
      {"20.651184", "-87.0739", "Abierto las 24 horas", "2,4 km", "Abierto ahora"},
      {"N/A", "N/A", "Lunes a viernes de 9:00 a 19:00", "", "Cerrado"},
      {"", "", "Horario de temporada", "", ""},
      {"20.632748", "-87.0739", "NONE", "350 m", ""}}},
    {"en",
     {{"20.632748", "-87.0739", "Monday to Sunday 8:00 to 22:00", "350 m", "Closes at 22:00"},
      {"20.651184", "-87.0739", "Open 24 hours", "2.4 km", "Open now"},
      {"N/A", "N/A", "Monday to Friday 9:00 to 19:00", "", "Closed"},
      {"", "", "Seasonal hours", "", ""},
      {"20.632748", "-87.0739", "NONE", "350 m", ""}}},
};

// The place list with cards of places made here.
class PlaceListCardsTest : public DirectoryTest {
 protected:
  screens::DetallesCategoriaController& List() const {
    return *Get<screens::DetallesCategoriaController>("Canvas/DetallesCategoria");
  }
  // Opens the place list on a category without subcategories, then shows `places` in it.
  bool ShowList(core::LugarList places) {
    if (!OpenPlaceListWithoutSubcategories()) return false;
    List().lugares = std::move(places);
    List().UpdateUI();
    RunFrames(2);
    return true;
  }
  // The card of place `id`'s mark at `child`, the card scrolled into view: its text, or empty
  // when hidden.
  std::string Mark(int id, const char* child) {
    const std::vector<int> ids = LaidOutIds(List().cards());
    const auto slot = std::find(ids.begin(), ids.end(), id);
    if (slot == ids.end()) return "<no card>";
    ScrollToSlot(List().cards().list(), static_cast<std::size_t>(slot - ids.begin()));
    RunFrames(1);
    const engine::SceneObject* card = ShownCard(List().instancias, id);
    if (!card) return "<not in view>";
    const engine::SceneObject* mark = card->Find(child);
    if (!mark) return "<no " + std::string(child) + ">";
    return mark->active_self() ? mark->GetComponent<engine::Text>()->text : "";
  }
  // Where place `id`'s address starts and ends against its card's distance mark (the card
  // scrolled into view by Mark first): {start - the mark's start, end - the layout's end}.
  std::pair<float, float> AddressAgainstDistance(int id) const {
    const engine::SceneObject* card = ShownCard(List().instancias, id);
    if (!card) return {-1, -1};
    const auto& address = card->Find("Address")->rect();
    const auto& mark = card->Find("Distance")->rect();
    const std::string kind = card->name();
    const auto& layout = Find("Canvas/DetallesCategoria/Templates/" + kind + "/Address")->rect();
    return {address.anchoredPosition.x - mark.anchoredPosition.x,
            address.anchoredPosition.x + address.sizeDelta.x -
                (layout.anchoredPosition.x + layout.sizeDelta.x)};
  }
  core::LugarList Places(const std::vector<PlaceMarks>& marks) const {
    core::LugarList places;
    const PAQUETE packages[] = {PAQUETE::ORO, PAQUETE::PLATA, PAQUETE::BRONCE};
    for (std::size_t i = 0; i < marks.size(); ++i) {
      core::LugarRef p = MakePlace(static_cast<int>(i) + 1, "Lugar", packages[i % 3]);
      p->lat = marks[i].lat;
      p->lon = marks[i].lon;
      p->horario = marks[i].horario;
      places.push_back(p);
    }
    return places;
  }
};

class CardMarksTest : public PlaceListCardsTest,
                      public testing::WithParamInterface<LanguageCase> {};

TEST_P(CardMarksTest, EveryCardKindShowsDistanceAndOpenState) {
  const LanguageCase& c = GetParam();
  options.lang = c.lang;
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  shell->phone().device.clock.Set(kFridayEvening);
  PutDevice(RS(), DM(), kDeviceLat, kDeviceLon, true);
  DM().selectedSubcategoria->id = 5;  // grouped: gold, silver and bronze cards
  ASSERT_TRUE(ShowList(Places(c.places)));
  for (std::size_t i = 0; i < c.places.size(); ++i) {
    SCOPED_TRACE(c.places[i].horario);
    EXPECT_EQ(Mark(static_cast<int>(i) + 1, "Distance"), c.places[i].distance);
    EXPECT_EQ(Mark(static_cast<int>(i) + 1, "OpenNow"), c.places[i].open_now);
    // Without a distance the address takes its room; it always ends where the layout has it.
    const auto [start, end] = AddressAgainstDistance(static_cast<int>(i) + 1);
    if (*c.places[i].distance == '\0') {
      EXPECT_FLOAT_EQ(start, 0);
    } else {
      EXPECT_GT(start, 100);
    }
    EXPECT_FLOAT_EQ(end, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CardMarksTest, testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.lang); });

class CardDistanceTest : public PlaceListCardsTest {};

// The device's position counts only while it is in the destination shown, and only once the
// detection has read one.
TEST_F(CardDistanceTest, NoDistanceOutsideTheDestinationOrWithoutAPosition) {
  options.lang = "es";
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  shell->phone().device.clock.Set(kFridayEvening);
  const std::vector<PlaceMarks> one = {kLanguages[0].places[0]};
  struct Device {
    const char* name;
    const char* lat;
    const char* lon;
    bool in_destination;
  };
  const Device devices[] = {
      {"in another destination", kDeviceLat, kDeviceLon, false},
      {"no position read", "", "", true},
  };
  ASSERT_TRUE(ShowList(Places(one)));
  for (const Device& d : devices) {
    SCOPED_TRACE(d.name);
    PutDevice(RS(), DM(), d.lat, d.lon, d.in_destination);
    List().UpdateUI();
    RunFrames(2);
    EXPECT_EQ(Mark(1, "Distance"), "");
    EXPECT_EQ(Mark(1, "OpenNow"), "Cierra a las 22:00");
  }
}

class DetailMarksTest : public DetailsTest {};

TEST_F(DetailMarksTest, EachDetailScreenShowsTheMarksOfItsPlace) {
  options.lang = "en";
  ASSERT_TRUE(StartApp());
  shell->phone().device.clock.Set(kFridayEvening);
  DM().selectedEstado->name = "PLAYA DEL CARMEN";
  int id = kPlaceId;
  for (const Screen& s : {kBusiness, kTour, kBasic}) {
    SCOPED_TRACE(s.view);
    PutDevice(RS(), DM(), kDeviceLat, kDeviceLon, true);
    Open(
        s,
        [](core::Lugar& l) {
          l.lat = "20.651184";
          l.lon = "-87.0739";
          l.horario = "Mon-Fri 9am-10pm";
        },
        id++);
    EXPECT_TRUE(Active(Content(s, "Distance")));
    EXPECT_EQ(TextOf(Content(s, "Distance")), "2.4 km");
    EXPECT_TRUE(Active(Content(s, "OpenNow")));
    EXPECT_EQ(TextOf(Content(s, "OpenNow")), "Closes at 22:00");
    Send("BackToHome");
    RunFrames(2);
    // A place without position or readable hours shows neither, on the same screen.
    Open(
        s,
        [](core::Lugar& l) {
          l.lat = "N/A";
          l.horario = "Call us";
        },
        id++);
    EXPECT_FALSE(Active(Content(s, "Distance")));
    EXPECT_FALSE(Active(Content(s, "OpenNow")));
    Send("BackToHome");
    RunFrames(2);
  }
}

// Places 1 to 8 in reply order: package and how far north of the device ("N/A" and "" have no
// position).
struct Far {
  PAQUETE paquete;
  const char* lat;
};
const Far kFar[] = {
    {PAQUETE::ORO, "20.651184"},     // 2400 m
    {PAQUETE::PLATA, "20.632748"},   // 350 m
    {PAQUETE::ORO, "20.631399"},     // 200 m
    {PAQUETE::BRONCE, "N/A"},        //
    {PAQUETE::PLATA, "20.638593"},   // 1000 m
    {PAQUETE::BRONCE, "20.652982"},  // 2600 m
    {PAQUETE::ORO, ""},              //
    {PAQUETE::NONE, "20.643090"},    // 1500 m
};

core::LugarList FarPlaces() {
  core::LugarList places;
  for (std::size_t i = 0; i < std::size(kFar); ++i) {
    core::LugarRef p = MakePlace(static_cast<int>(i) + 1, "Lugar", kFar[i].paquete);
    p->lat = kFar[i].lat;
    p->lon = kDeviceLon;
    p->category_id = "7";
    places.push_back(p);
  }
  return places;
}

class NearMeListTest : public PlaceListCardsTest {
 protected:
  engine::SceneObject& Chip() const {
    return *Find("Canvas/DetallesCategoria/TitleBar/NearMe/Chip");
  }
  std::vector<int> CardIds() const { return LaidOutIds(List().cards()); }
};

struct OrderCase {
  const char* name;
  int subcategory_id;
  std::vector<int> backend_order;
  std::vector<int> near_order;
};

class NearMeOrderTest : public NearMeListTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(NearMeOrderTest, OrdersByDistanceWithinEachGroupAndBackAgain) {
  const OrderCase& c = GetParam();
  options.lang = "es";
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  PutDevice(RS(), DM(), kDeviceLat, kDeviceLon, true);
  DM().selectedSubcategoria->id = c.subcategory_id;
  ASSERT_TRUE(ShowList(FarPlaces()));
  ASSERT_TRUE(Chip().active_self());
  EXPECT_EQ(Chip().Find("Label")->GetComponent<engine::Text>()->text, "Cerca de mí");
  EXPECT_EQ(CardIds(), c.backend_order);
  Tap(Chip());
  RunFrames(2);
  EXPECT_EQ(CardIds(), c.near_order);
  EXPECT_EQ(Chip().GetComponent<engine::Image>()->sprite,
            Get<screens::NearMeChip>("Canvas/DetallesCategoria/TitleBar/NearMe")->activesprite);
  Tap(Chip());
  RunFrames(2);
  EXPECT_EQ(CardIds(), c.backend_order);
}

const OrderCase kOrders[] = {
    // Gold, silver, bronze; nearest first in each, places without a position last.
    {"grouped", 5, {1, 3, 7, 2, 5, 4, 6}, {3, 1, 7, 2, 5, 6, 4}},
    // One list of bronze cards, the place without a package included.
    {"not_grouped", 0, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 5, 8, 1, 6, 4, 7}},
};

INSTANTIATE_TEST_SUITE_P(Lists, NearMeOrderTest, testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NearMeListTest, HiddenWithoutAPositionAndOffWhenItIsLost) {
  options.lang = "en";
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  DM().selectedSubcategoria->id = 5;
  PutDevice(RS(), DM(), "", "", true);
  ASSERT_TRUE(ShowList(FarPlaces()));
  EXPECT_FALSE(Chip().active_self());

  PutDevice(RS(), DM(), kDeviceLat, kDeviceLon, true);
  RunFrames(3);
  ASSERT_TRUE(Chip().active_self());
  EXPECT_EQ(Chip().Find("Label")->GetComponent<engine::Text>()->text, "Near me");
  Tap(Chip());
  RunFrames(2);
  ASSERT_EQ(CardIds(), (std::vector<int>{3, 1, 7, 2, 5, 6, 4}));
  // The visitor chose another destination: the chip goes, and the backend's order comes back.
  PutDevice(RS(), DM(), kDeviceLat, kDeviceLon, false);
  RunFrames(3);
  EXPECT_FALSE(Chip().active_self());
  EXPECT_EQ(CardIds(), (std::vector<int>{1, 3, 7, 2, 5, 4, 6}));
}

class NearMeSearchTest : public DirectoryTest {
 protected:
  screens::QueryPlace& Search() const {
    return *Get<screens::QueryPlace>("Canvas/MenuPrincipal/Search");
  }
  std::vector<int> CardIds() const { return LaidOutIds(Search().cards()); }
};

// The results in distance order keep the category chosen, and the category chosen keeps the
// distance order.
TEST_F(NearMeSearchTest, OrdersTheResultsFilteredOrNot) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  PutDevice(RS(), DM(), kDeviceLat, kDeviceLon, true);
  TypeAndSubmit(*Find("Canvas/MenuPrincipal/Search/SearchBar/Field"), "pla");
  ASSERT_TRUE(RunUntil([&] { return !Requests("QUERYPLACE").empty(); }));
  Settle();
  core::LugarList places = FarPlaces();
  ASSERT_GE(Search().instanciasCategoria.size(), 1u);
  const std::string category = std::to_string(
      Search().instanciasCategoria[0]->GetComponent<screens::QueryCategoryFiller>()->categoria->id);
  for (int id : {1, 2, 3, 6}) places[static_cast<std::size_t>(id) - 1]->category_id = category;
  Search().lugares = places;
  Search().UpdateUI();
  RunFrames(2);
  engine::SceneObject& chip = *Find("Canvas/MenuPrincipal/Search/QueryPanel/NearMe/Chip");
  ASSERT_TRUE(chip.active_self());

  Tap(chip);
  RunFrames(2);
  EXPECT_EQ(CardIds(), (std::vector<int>{3, 1, 7, 2, 5, 6, 4}));
  Tap(*Search().instanciasCategoria[0]);
  RunFrames(2);
  EXPECT_EQ(CardIds(), (std::vector<int>{3, 1, 2, 6}));
  Tap(chip);  // off: the same category, in the backend's order
  RunFrames(2);
  EXPECT_EQ(Search().filter, category);
  EXPECT_EQ(CardIds(), (std::vector<int>{1, 3, 2, 6}));
  Tap(chip);
  RunFrames(2);
  EXPECT_EQ(CardIds(), (std::vector<int>{3, 1, 2, 6}));
}

}  // namespace
}  // namespace screens_test

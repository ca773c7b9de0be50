/*
 * Runs the catalogue requests against the development backend and follows each from the form sent
 * to the records, flags, log lines and navigation it leads to. Most tests start a request, wait
 * for it to settle, then send the same form directly and compare the records with that second
 * reply, so no demo data is written down here. Place lists are handed in with an owner and a
 * separate screen callback, and several tests check what happens when either is missing or goes
 * away in flight. The last test needs no backend and checks the choice of detail screen by itself.
 */
#include "backend/catalogue_requests.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/request_system.hpp"
#include "tests/backend/catalogue_fixture.hpp"

namespace backend_test {
namespace {

using backend::PlaceMembers;

// Provides a screen that counts its callbacks and a list for requests to fill. Both outlive a
// request as long as the test settles before it returns.
class CatalogueRequestsTest : public CatalogueTest {
 protected:
  ScreenProbe& screen = AddScreen();
  // Ties the callback to the screen, so that a test can see whether and how often the screen was
  // called back.
  backend::ScreenCall<> Call() {
    return backend::ScreenCall<>(&screen, [this] { ++screen.calls; });
  }
  core::LugarList lugares;
};

// Looks at the sent form alone, so the fixed ids need not match the demo data and the replies are
// ignored.
TEST_F(CatalogueRequestsTest, FormsHoldTheFieldsInOrder) {
  const std::string user = std::to_string(dm->user->id);
  struct Case {
    const char* name;
    const char* action;
    std::function<void()> start;
    Fields fields;  // after "ACTION", before "LENGUAGE"
  };
  const Fields city = {{"CITY", kCity}, {"CITYID", "3"}};
  // Takes its argument by value and appends the destination, so the row's own fields come first
  // and the city fields last.
  auto with_city = [&](Fields f) {
    f.insert(f.end(), city.begin(), city.end());
    return f;
  };
  // Fetching one place and changing a favourite carry no destination; the other rows do. The
  // favourite status travels as the text True or False.
  const Case cases[] = {
      {"categories", "GETCATEGORIES", [&] { rs->GetCategories(false); }, city},
      {"subcategories", "GETSUBCATEGORIES", [&] { rs->GetSubcategories("12", {}); },
       with_city({{"CATEGORY_ID", "12"}})},
      {"places_by_category", "GETPLACESBYCATEGORY",
       [&] {
         rs->GetPlacesByCategory("7", {&screen, lugares}, Call());
       },
       with_city({{"CATEGORY_ID", "7"}})},
      {"places_by_subcategory", "GETPLACESBYSUBCATEGORY",
       [&] {
         rs->GetPlacesBySubcategory("31", {&screen, lugares}, Call());
       },
       with_city({{"SUBCATEGORY_ID", "31"}})},
      {"recommended", "GETPLACESBYPROMOTION",
       [&] {
         rs->GetRecommended("7", {&screen, lugares}, Call());
       },
       with_city({{"CATEGORY_ID", "7"}})},
      {"search_text_as_typed", "QUERYPLACE",
       [&] {
         // The outer spaces, the accented letters and the ampersand must arrive unchanged: the
         // text is not trimmed, and the ampersand does not split the field.
         rs->QueryPlace(" Café & ñ ", {&screen, lugares}, Call());
       },
       with_city({{"QUERY", " Café & ñ "}})},
      {"one_place", "GETPLACE", [&] { rs->GetPlace("15"); }, {{"PLACEID", "15"}}},
      {"favourites", "GETFAVORITOS",
       [&] {
         rs->GetFavoritos("0", {&screen, lugares}, Call());
       },
       with_city({{"USER_ID", user}, {"CATEGORY_ID", "0"}})},
      {"add_favourite",
       "ADDFAVORITOS",
       [&] { rs->AddFavoritos("15", true); },
       {{"USER_ID", user}, {"LUGAR_ID", "15"}, {"ACTUAL_STATUS", "True"}}},
      {"remove_favourite",
       "ADDFAVORITOS",
       [&] { rs->AddFavoritos("15", false); },
       {{"USER_ID", user}, {"LUGAR_ID", "15"}, {"ACTUAL_STATUS", "False"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Backend().ClearRequestLog();
    c.start();
    ASSERT_TRUE(Settle());
    const auto sent = Received(c.action);
    ASSERT_EQ(sent.size(), 1u);
    // For one_place this builds ACTION, PLACEID, LENGUAGE, with the language at the end as in each
    // other form.
    Fields expected = {{"ACTION", c.action}};
    expected.insert(expected.end(), c.fields.begin(), c.fields.end());
    expected.push_back({"LENGUAGE", "ENGLISH"});
    EXPECT_EQ(FieldsOf(sent[0]), expected);
  }
}

// Loads the categories twice, with and without the jump to the main menu. The store must match the
// backend both times, and the jump must show just when asked for.
TEST_F(CatalogueRequestsTest, CategoriesFillTheStoreAndRaiseTheFlag) {
  for (bool reloadToMain : {false, true}) {
    SCOPED_TRACE(reloadToMain ? "reload to main" : "stay");
    // The flag and the log are reset because the first pass leaves both set, which would hide a
    // second pass that did nothing.
    dm->needUpdateCategories = false;
    phone.log.Clear();
    rs->GetCategories(reloadToMain);
    ASSERT_TRUE(Settle());
    auto reply = Direct("GETCATEGORIES", {}, true);
    const platform::JsonValue expected = reply->root()["CATEGORIAS"];
    // An empty reply would make the comparison loop pass without checking anything.
    ASSERT_GT(expected.size(), 0u);
    ASSERT_EQ(dm->categorias.size(), expected.size());
    std::size_t i = 0;
    for (const platform::JsonValue& c : expected.elements()) {
      const core::Categoria& got = *dm->categorias[i++];
      EXPECT_EQ(got.id, c["ID"].int64().value_or(-2));
      EXPECT_EQ(got.name, c["NOMBRE"].string().value_or("?"));
      EXPECT_EQ(got.url_photo, c["URL"].string().value_or("?"));
      EXPECT_EQ(got.priority, c["PRIORIDAD"].int64().value_or(-2));
      EXPECT_EQ(got.has_subcategories, c["HAS_SUBCATEGORIES"].boolean().value_or(false));
      EXPECT_EQ(got.is_map, c["IS_MAP"].boolean().value_or(false));
    }
    EXPECT_TRUE(dm->needUpdateCategories);
    EXPECT_TRUE(phone.log.Contains("Get cateogries exitosamente"));
    EXPECT_EQ(phone.log.Contains("GoToMenuPrincipal"), reloadToMain);
  }
}

// The request must keep its target list alive by itself. The first half drops the caller's
// reference in flight and expects a normal finish; the second keeps the category reachable through
// the store to look at the refilled list.
TEST_F(CatalogueRequestsTest, SubcategoriesRefillTheCategorysOwnList) {
  auto categoria = std::make_shared<core::Categoria>();
  categoria->subcategorias.push_back(std::make_shared<core::Subcategoria>());
  const std::string id = CategoryId(true);
  // The pair names the owner that keeps the list alive and the list to refill.
  rs->GetSubcategories(id, {categoria, categoria->subcategorias});
  categoria.reset();  // the request keeps the category's list alive
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(dm->needUpdateSubategories);

  // Held through a record that the store still holds, the refill is visible there.
  auto held = std::make_shared<core::Categoria>();
  // The store shares the record, so resetting the local pointer below leaves one place to read the
  // result from.
  dm->selectedCategoria = held;
  rs->GetSubcategories(id, {held, held->subcategorias});
  held.reset();
  ASSERT_TRUE(Settle());
  auto direct = Direct("GETSUBCATEGORIES", {{"CATEGORY_ID", id}}, true);
  const platform::JsonValue expected = direct->root()["SUBCATEGORIAS"];
  ASSERT_GT(expected.size(), 0u);
  const core::SubcategoriaList& got = dm->selectedCategoria->subcategorias;
  ASSERT_EQ(got.size(), expected.size());
  std::size_t i = 0;
  for (const platform::JsonValue& s : expected.elements()) {
    // The fallback -2 differs from the -1 of a blank record, so an id missing from the reply makes
    // the test fail instead of matching by accident.
    EXPECT_EQ(got[i]->id, s["ID"].int64().value_or(-2));
    EXPECT_EQ(got[i]->name, s["NOMBRE"].string().value_or("?"));
    EXPECT_EQ(got[i]->priority, s["PRIORIDAD"].int64().value_or(-2));
    ++i;
  }
}

// The place-list requests: each refills the list it was handed, with its rows, and calls its
// screen back once.
TEST_F(CatalogueRequestsTest, PlaceListsRefillInPlaceAndCallTheScreenBack) {
  struct Case {
    const char* name;
    const char* action;
    std::vector<platform::FormField> fields;  // the direct form, without the destination
    PlaceMembers members;
    // Takes the list handle and the callback as arguments, so the loop can hand the same pair to
    // each kind of request.
    std::function<void(backend::HeldList<core::LugarList>, backend::ScreenCall<>)> start;
    const char* success_line;
  };
  const std::string category = CategoryId(false);
  const std::string subcategory = SubcategoryId();
  const std::string user = std::to_string(dm->user->id);
  // The visitor has one favourite, so that the favourites reply is not empty.
  auto some = Direct("GETPLACESBYCATEGORY", {{"CATEGORY_ID", category}}, true);
  const std::string favourite =
      std::to_string(some->root()["LUGARES"].at(0)["ID"].int64().value_or(-1));
  // The fixture signs in with a new device id for each test, so this place has to be added before
  // the favourites request can return anything.
  Direct("ADDFAVORITOS", {{"USER_ID", user}, {"LUGAR_ID", favourite}, {"ACTUAL_STATUS", "True"}});

  // The members value tells the comparison what a reply carries: search replies have a category
  // id, while recommended and favourites replies have no maps link.
  const Case cases[] = {
      {"by_category",
       "GETPLACESBYCATEGORY",
       {{"CATEGORY_ID", category}},
       PlaceMembers::kCatalogue,
       [&](auto l, auto s) { rs->GetPlacesByCategory(category, l, s); },
       "Get places by cateogries exitosamente"},
      {"by_subcategory",
       "GETPLACESBYSUBCATEGORY",
       {{"SUBCATEGORY_ID", subcategory}},
       PlaceMembers::kCatalogue,
       [&](auto l, auto s) { rs->GetPlacesBySubcategory(subcategory, l, s); },
       "Get places by subcateogries exitosamente"},
      {"recommended",
       "GETPLACESBYPROMOTION",
       {{"CATEGORY_ID", category}},
       PlaceMembers::kNoMapsLink,
       [&](auto l, auto s) { rs->GetRecommended(category, l, s); },
       "Get places by subcateogries exitosamente"},
      {"search",
       "QUERYPLACE",
       {{"QUERY", "playa"}},
       PlaceMembers::kSearch,
       [&](auto l, auto s) { rs->QueryPlace("playa", l, s); },
       "Get favortios by category exitosamente"},
      {"favourites",
       "GETFAVORITOS",
       {{"USER_ID", user}, {"CATEGORY_ID", "0"}},
       PlaceMembers::kNoMapsLink,
       [&](auto l, auto s) { rs->GetFavoritos("0", l, s); },
       "Get favortios by category exitosamente"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The marker must be gone afterwards. A request that appended to the list would leave one
    // entry too many and fail the size check.
    lugares = MarkedList();
    const core::LugarList* const same_list = &lugares;
    screen.calls = 0;
    dm->needUpdateFavoritos = false;
    phone.log.Clear();
    c.start({&screen, lugares}, Call());
    ASSERT_TRUE(Settle());
    // Sent after the request has settled, with the row's fields and the destination, to get the
    // rows to compare with. The raw reply stays in text_ for the failure message.
    auto reply = Direct(c.action, c.fields, true);
    ASSERT_GT(reply->root()["LUGARES"].size(), 0u) << text_;
    ExpectPlacesOf(*same_list, reply->root()["LUGARES"], c.members);
    EXPECT_EQ(screen.calls, 1);
    EXPECT_TRUE(phone.log.Contains(c.success_line));
    // Raised by the favourites request and by none of the other rows.
    EXPECT_EQ(dm->needUpdateFavoritos, std::string(c.action) == "GETFAVORITOS");
  }
}

// Destroys the screen that owns the list while the reply is held back. The late reply must then
// touch neither the list nor the callback.
TEST_F(CatalogueRequestsTest, AScreenGoneInFlightIsNeitherRefilledNorCalled) {
  engine::SceneObject& object = phone.world.CreateObject("Gone");
  ScreenProbe& gone = object.AddComponent<ScreenProbe>();
  // Counted in a local variable because the destroyed probe could not be read afterwards.
  int calls = 0;
  lugares = MarkedList();  // stands for the gone screen's own list
  // The hold names the places action, so the category lookup in the arguments below still gets its
  // reply at once.
  HoldNextReplyBack("GETPLACESBYCATEGORY");
  rs->GetPlacesByCategory(CategoryId(false), {&gone, lugares},
                          backend::ScreenCall<>(&gone, [&calls] { ++calls; }));
  phone.world.Destroy(object);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(IsMarked(lugares));
  EXPECT_EQ(calls, 0);
}

// An empty callback is allowed and does not stop the refill. Two requests run together, one list
// owned by a shared category and the other by a screen.
TEST_F(CatalogueRequestsTest, NoScreenGivenStillRefillsTheList) {
  auto categoria = std::make_shared<core::Categoria>();
  rs->GetFavoritos("0", {categoria, categoria->lugares}, {});
  rs->GetRecommended(CategoryId(false), {&screen, lugares}, {});
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(dm->needUpdateFavoritos);
  EXPECT_FALSE(lugares.empty());
  // The screen owns the second list but was not given as a callback, so it must not be called.
  EXPECT_EQ(screen.calls, 0);
}

// Fetches one place of each type by id and expects it to become the selection and to open the
// screen for its type.
TEST_F(CatalogueRequestsTest, OnePlaceBecomesTheSelectionAndOpensItsScreen) {
  // Places of each type, taken from the backend's own search over the destination.
  auto all = Direct("QUERYPLACE", {{"QUERY", "a"}}, true);
  struct Case {
    const char* name;
    std::function<bool(const platform::JsonValue&)> pick;
    const char* event;
  };
  auto flag = [](const platform::JsonValue& p, const char* m) {
    return p[m].boolean().value_or(false);
  };
  // The conditions exclude each other in order: a place that is both tour and restaurant counts as
  // a tour, and basic means neither.
  const Case cases[] = {
      {"tour", [&](auto& p) { return flag(p, "ISTOUR"); }, "GoToDetallesTour"},
      {"restaurant", [&](auto& p) { return !flag(p, "ISTOUR") && flag(p, "ISRESTAURANT"); },
       "SelectBusiness"},
      {"basic", [&](auto& p) { return !flag(p, "ISTOUR") && !flag(p, "ISRESTAURANT"); },
       "GoToDetallesBasic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays -1 when nothing matches, which the assertion after the loop reports. With several
    // matches the last one is used.
    std::int64_t id = -1;
    for (const platform::JsonValue& p : all->root()["LUGARES"].elements()) {
      if (c.pick(p)) id = p["ID"].int64().value_or(-1);
    }
    ASSERT_NE(id, -1) << "no such place in the demo data";
    const core::LugarRef before = dm->selectedLugar;
    phone.log.Clear();
    rs->GetPlace(std::to_string(id));
    ASSERT_TRUE(Settle());
    // Differing from the earlier selection shows that this row replaced it and is not reading what
    // the previous row left.
    ASSERT_NE(dm->selectedLugar, before);
    EXPECT_EQ(dm->selectedLugar->id, id);
    // The record has no category id of its own and keeps -1, as in the place lists other than
    // search, but it does have a maps link.
    EXPECT_EQ(dm->selectedLugar->category_id, "-1");
    EXPECT_TRUE(dm->selectedLugar->maps_url.has_value());
    EXPECT_TRUE(phone.log.Contains("Get place by id exitosamente"));
    EXPECT_TRUE(phone.log.Contains(c.event));
  }
}

// Covers the four combinations of the two flags, including a place with both, where tour wins over
// restaurant.
TEST(DetailEvent, TourThenRestaurantThenBasic) {
  struct Case {
    const char* name;
    bool tour, restaurant;
    const char* event;
  };
  const Case cases[] = {
      {"tour_and_restaurant", true, true, "GoToDetallesTour"},
      {"tour", true, false, "GoToDetallesTour"},
      {"restaurant", false, true, "SelectBusiness"},
      {"neither", false, false, "GoToDetallesBasic"},
  };
  for (const Case& c : cases) {
    core::Lugar l;
    l.isTour = c.tour;
    l.isRestaurant = c.restaurant;
    EXPECT_EQ(backend::DetailEventFor(l), c.event) << c.name;
  }
}

}  // namespace
}  // namespace backend_test

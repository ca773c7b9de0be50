// Every catalogue request against every way a request can fail: the data store and the lists
// handed in stay as they were, no flag is raised, no event is sent and no screen is called
// back, except that the places-by-category list is redrawn after any reply that arrived.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backend/request_system.hpp"
#include "tests/backend/catalogue_fixture.hpp"

namespace backend_test {
namespace {

using devserver::FaultKind;

// One way for a request to fail, together with what can be observed afterwards. With no_network
// set the fault kind is not used, because the test then injects nothing.
struct Failure {
  const char* name;
  bool no_network;
  FaultKind kind;
  bool reply_arrived;  // a JSON object came back, whatever its "STATUS"
  const char* logged;  // a line the failure writes; empty: none checked
};

// Arrival is about form, not success: status_1 and status_as_text deliver a JSON object and count
// as arrived, while a malformed body or an HTML page does not.
const Failure kFailures[] = {
    {"no_network", true, FaultKind::kDelay, false,
     "Error de conexión, tu celular no está conectado a internet"},
    {"http_error", false, FaultKind::kHttpStatus, false, ""},
    {"status_1", false, FaultKind::kFailureStatus, true, "injected failure"},
    {"malformed", false, FaultKind::kMalformedJson, false, ""},
    {"status_as_text", false, FaultKind::kStatusAsText, true, ""},
    {"html_page", false, FaultKind::kHtmlPage, false, ""},
    {"connection_closed", false, FaultKind::kCloseConnection, false, ""},
};

// Repeats the test for each failure row with a fresh fixture, a screen that counts its callbacks
// and a list holding the marker place.
class CatalogueFailuresTest : public CatalogueTest, public ::testing::WithParamInterface<Failure> {
 protected:
  ScreenProbe& screen = AddScreen();
  backend::ScreenCall<> Call() {
    return backend::ScreenCall<>(&screen, [this] { ++screen.calls; });
  }
  core::LugarList lugares = MarkedList();
};

// Each request starts from recognisable contents in the store and the lists, fails in the way of
// the current row, and must leave those contents as they were.
TEST_P(CatalogueFailuresTest, ChangeNothing) {
  const Failure& failure = GetParam();
  struct Case {
    const char* name;
    const char* action;
    const char* success_line;
    std::function<void()> start;
    bool redraws_after_reply;
  };
  auto categoria = std::make_shared<core::Categoria>();
  // A blank subcategory has the id -1, which the check after the request uses to recognise it.
  categoria->subcategorias.push_back(std::make_shared<core::Subcategoria>());
  const auto marked_categoria = std::make_shared<core::Categoria>();
  dm->categorias = {marked_categoria};
  const core::LugarRef selected = dm->selectedLugar;
  const Case cases[] = {
      {"categories", "GETCATEGORIES", "Get cateogries exitosamente",
       [&] { rs->GetCategories(true); }, false},
      {"subcategories", "GETSUBCATEGORIES", "Get subcateogries exitosamente",
       [&] {
         // The lookup of an id uses a different action from the request under test, so it neither
         // meets the injected fault nor counts in Received. The same holds for the other lookups
         // in this table.
         rs->GetSubcategories(CategoryId(true), {categoria, categoria->subcategorias});
       },
       false},
      {"places_by_category", "GETPLACESBYCATEGORY", "Get places by cateogries exitosamente",
       [&] {
         rs->GetPlacesByCategory(CategoryId(false), {&screen, lugares}, Call());
       },
       true},
      {"places_by_subcategory", "GETPLACESBYSUBCATEGORY",
       "Get places by subcateogries exitosamente",
       [&] {
         rs->GetPlacesBySubcategory(SubcategoryId(), {&screen, lugares}, Call());
       },
       false},
      {"recommended", "GETPLACESBYPROMOTION", "Get places by subcateogries exitosamente",
       [&] {
         rs->GetRecommended(CategoryId(false), {&screen, lugares}, Call());
       },
       false},
      {"search", "QUERYPLACE", "Get favortios by category exitosamente",
       [&] {
         rs->QueryPlace("playa", {&screen, lugares}, Call());
       },
       false},
      {"favourites", "GETFAVORITOS", "Get favortios by category exitosamente",
       [&] {
         rs->GetFavoritos("0", {&screen, lugares}, Call());
       },
       false},
      {"one_place", "GETPLACE", "Get place by id exitosamente", [&] { rs->GetPlace("1"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.calls = 0;
    phone.log.Clear();
    Backend().ClearRequestLog();
    phone.device.reachability = failure.no_network ? platform::Reachability::NotReachable
                                                   : platform::Reachability::LocalNetwork;
    // The fault is tied to the action of this row and is cleared once the request has settled.
    if (!failure.no_network) Spoil(c.action, failure.kind);
    c.start();
    ASSERT_TRUE(Settle(15));
    Backend().ClearFaults();

    // Without a network the form must not reach the backend at all. With a fault it does arrive,
    // and it is the reply that goes wrong.
    EXPECT_EQ(Received(c.action).empty(), failure.no_network);
    EXPECT_TRUE(IsMarked(lugares));
    ASSERT_EQ(categoria->subcategorias.size(), 1u);
    EXPECT_EQ(categoria->subcategorias[0]->id, -1);
    ASSERT_EQ(dm->categorias.size(), 1u);
    // Compares the pointer, so even a refill with equal contents would be noticed.
    EXPECT_EQ(dm->categorias[0], marked_categoria);
    EXPECT_EQ(dm->selectedLugar, selected);
    EXPECT_FALSE(dm->needUpdateCategories);
    EXPECT_FALSE(dm->needUpdateSubategories);
    EXPECT_FALSE(dm->needUpdateFavoritos);
    // For places_by_category, status_1 gives one call and http_error none. For recommended,
    // status_1 gives none either.
    EXPECT_EQ(screen.calls, c.redraws_after_reply && failure.reply_arrived ? 1 : 0);
    EXPECT_FALSE(phone.log.Contains(c.success_line));
    // Navigation is looked for by event name in the log.
    for (const char* event :
         {"GoToMenuPrincipal", "GoToDetallesTour", "SelectBusiness", "GoToDetallesBasic"})
      EXPECT_FALSE(phone.log.Contains(event)) << event;
    if (*failure.logged) {
      EXPECT_TRUE(phone.log.Contains(failure.logged));
    }
  }
}

// The row names become part of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueFailuresTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace backend_test

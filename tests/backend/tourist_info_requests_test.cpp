// The tourist-information requests: the categories request asks for every category's entries
// at once, and the entries request counts itself in the client's query and tells its slider
// and the store after every reply that arrived, whatever its "STATUS".

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/device.hpp"
#include "tests/backend/request_fixture.hpp"

namespace backend_test {
namespace {

using devserver::FaultKind;

// The destination is selected on construction, with the same city and id that CategoryWithEntries
// asks for, so that a category found there also has entries for the client's own requests.
class TouristInfoTest : public RequestTest {
 public:
  TouristInfoTest() : slider(AddScreen("Slider")) { SelectDestination(1, "PLAYA DEL CARMEN"); }

  // The callback holds the probe by reference, so it must not run once the probe's object is
  // destroyed.
  backend::ScreenCall<> Call(ScreenProbe& probe) {
    return {&probe, [&probe] { ++probe.calls; }};
  }
  // Points at the category's list but shares ownership of the category itself, so the list stays
  // valid while a request is in flight, even if the others let go of the category.
  std::shared_ptr<core::LugarList> ListOf(const core::CategoriaRef& c) { return {c, &c->lugares}; }
  // A category the backend knows and has entries for in the selected destination.
  int CategoryWithEntries() {
    // Takes the categories in the order of the reply and stops at the first whose entries are not
    // empty. With none it returns -1, which no real category is expected to have.
    auto doc = platform::JsonDocument::Parse(
        PostNow("GETCATEGORIESINFOTOURIST", {{"CITY", "PLAYA DEL CARMEN"}, {"CITYID", "1"}}));
    for (const platform::JsonValue c : doc->root()["CATEGORIAS"].elements()) {
      const std::string id = std::to_string(*c["ID"].int64());
      auto entries = platform::JsonDocument::Parse(
          PostNow("GETPLACESBYCATEGORYINFOTOURIST",
                  {{"CATEGORY_ID", id}, {"CITY", "PLAYA DEL CARMEN"}, {"CITYID", "1"}}));
      if (entries->root()["LUGARES"].size() > 0) return std::stoi(id);
    }
    return -1;
  }

  ScreenProbe& slider;
};

// The outcomes fall into three groups. A success refills the list and tells the slider and the
// store; a reply with a bad "STATUS" tells them but leaves the list as it was; an HTTP error,
// unreadable JSON, a closed connection or no network does neither.
TEST_F(TouristInfoTest, EntriesAfterEveryArrivedReply) {
  struct Case {
    const char* name;
    std::optional<FaultKind> fault;
    bool offline;
    bool refilled;  // the list holds the reply's entries
    bool told;      // the slider was called and the store's flag raised
  };
  const Case cases[] = {
      {"success", std::nullopt, false, true, true},
      {"failure_status", FaultKind::kFailureStatus, false, false, true},
      {"status_as_text", FaultKind::kStatusAsText, false, false, true},
      {"http_error", FaultKind::kHttpStatus, false, false, false},
      {"malformed_json", FaultKind::kMalformedJson, false, false, false},
      {"connection_closed", FaultKind::kCloseConnection, false, false, false},
      {"offline", std::nullopt, true, false, false},
  };
  // Looked up before any fault is set, because the look-up uses the very request that the cases
  // spoil.
  const int id = CategoryWithEntries();
  ASSERT_GT(id, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Backend().ClearFaults();
    if (c.fault) Spoil("GETPLACESBYCATEGORYINFOTOURIST", *c.fault);
    phone.device.reachability =
        c.offline ? platform::Reachability::NotReachable : platform::Reachability::LocalNetwork;
    // The flag and the counter outlive a round, so both are reset, or a case that tells nobody
    // would show the marks of an earlier one.
    dm->needUpdateCategoriesInfoTourist = false;
    slider.calls = 0;
    auto category = std::make_shared<core::Categoria>();
    const core::LugarRef stale = std::make_shared<core::Lugar>();
    // One known entry makes the two results distinct: a refill must remove it, and a failure must
    // leave it as the only one.
    category->lugares = {stale};

    rs->GetPlacesByCategoryInfoTourist(std::to_string(id), ListOf(category), Call(slider));
    // The count rises within the call itself. Offline the request is refused before it is counted,
    // so there is nothing to take back later.
    EXPECT_EQ(rs->query, c.offline ? 0 : 1);  // counted while in flight
    ASSERT_TRUE(Settle());
    // Back to zero after every case, the failures included; a count left over would keep the
    // client looking busy.
    EXPECT_EQ(rs->query, 0);

    if (c.refilled) {
      ASSERT_FALSE(category->lugares.empty());
      for (const core::LugarRef& e : category->lugares) {
        // The reply replaces the list and is not added to it.
        EXPECT_NE(e, stale);
        EXPECT_GT(e->id, 0);
        EXPECT_EQ(e->telefono2, "NONE");
        EXPECT_EQ(e->cost, -1);
        EXPECT_EQ(e->direccion, e->direccionCompleta);
      }
    } else {
      EXPECT_EQ(category->lugares, core::LugarList{stale});
    }
    EXPECT_EQ(slider.calls, c.told ? 1 : 0);
    EXPECT_EQ(dm->needUpdateCategoriesInfoTourist, c.told);
  }
}

// The slider is destroyed while the request is in flight. Its callback is then left out, but
// filling the list and raising the flag do not depend on it.
TEST_F(TouristInfoTest, EntriesForASliderGoneMeanwhileStillRaiseTheFlag) {
  const int id = CategoryWithEntries();
  auto category = std::make_shared<core::Categoria>();
  rs->GetPlacesByCategoryInfoTourist(std::to_string(id), ListOf(category), Call(slider));
  phone.world.Destroy(slider.object());
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(category->lugares.empty());
  EXPECT_TRUE(dm->needUpdateCategoriesInfoTourist);
}

TEST_F(TouristInfoTest, CategoriesAskForEveryCategorysEntriesAtOnce) {
  ScreenProbe& icc = AddScreen("Categories");
  // A single placeholder, so that a size above 1 can only mean that the reply has been read.
  dm->infoTouristCategorias = {std::make_shared<core::Categoria>()};
  rs->GetCategoriesInfoTourist(Call(icc));
  ASSERT_TRUE(StepUntil([this] { return dm->infoTouristCategorias.size() > 1; }));

  // Within the resumption that read the categories: all entries requests are in flight.
  const std::size_t n = dm->infoTouristCategorias.size();
  // One request per category and no more: the categories request adds nothing to the count at this
  // point.
  EXPECT_EQ(rs->query, static_cast<int>(n));
  EXPECT_EQ(icc.calls, 1);
  EXPECT_TRUE(phone.log.Contains("ICC"));
  EXPECT_TRUE(phone.log.Contains("Get cateogries exitosamente"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(rs->query, 0);
  EXPECT_TRUE(dm->needUpdateCategoriesInfoTourist);

  std::set<std::string> asked;
  // The second field of each request is the category's id. Comparing the ids asked for with those
  // in the store shows that no category was left out and no unknown one was asked for.
  for (const auto& r : Received("GETPLACESBYCATEGORYINFOTOURIST"))
    asked.insert(FieldsOf(r).at(1).second);
  std::set<std::string> ids;
  std::size_t entries = 0;
  for (const core::CategoriaRef& c : dm->infoTouristCategorias) {
    ids.insert(std::to_string(c->id));
    EXPECT_FALSE(c->has_subcategories);
    EXPECT_FALSE(c->is_map);
    entries += c->lugares.size();
  }
  EXPECT_EQ(asked, ids);
  // As many different ids as categories: none appears twice.
  EXPECT_EQ(ids.size(), n);
  EXPECT_GT(entries, 0u);  // each category's own list was filled
}

// With an empty call there is no screen to tell, and the "ICC" line that goes with telling it must
// be missing from the log.
TEST_F(TouristInfoTest, CategoriesWithoutAScreenAreStillRead) {
  rs->GetCategoriesInfoTourist({});
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(dm->infoTouristCategorias.empty());
  EXPECT_FALSE(phone.log.Contains("ICC"));
}

}  // namespace
}  // namespace backend_test

// Replies the development backend never gives, from a backend that answers what it is told:
// empty and missing arrays, missing objects, a "STATUS" written as 1.0 or 0.0.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/backend/fake_backend.hpp"
#include "tests/backend/request_fixture.hpp"

namespace backend_test {
namespace {

// One for the process: the client keeps its connection to it open until the test's platform
// goes, which is after a fixture member would have been stopped.
FakeBackend& Fake() {
  // Created on the first call and never deleted, so it is still there when the last test's
  // platform closes its connection. Its list of received requests therefore grows from test to
  // test.
  static FakeBackend* fake = new FakeBackend;
  return *fake;
}

// Sends the client's requests to the fake backend by changing the base address, then checks the
// store and the screen after a reply chosen by the test. Every list starts with one entry and the
// carousel with place "7", so that a refill or a replacement can be seen.
class ContentReplyTest : public RequestTest {
 public:
  ContentReplyTest() : screen(AddScreen()) {
    SelectDestination(1, "PLAYA DEL CARMEN");
    rs->baseURL = fake.base_url();
    dm->currentCarruselPlaceId = "7";
    dm->promos = {std::make_shared<core::Promo>()};
    dm->mapas = {std::make_shared<core::Mapa>()};
  }

  // Sends one request, answered with `body`.
  void Answer(const std::string& body, void (*start)(ContentReplyTest&)) {
    // The reply has to be set before the request starts, since the backend answers with whatever
    // it holds at that time.
    fake.SetReply({200, body});
    start(*this);
    ASSERT_TRUE(Settle());
  }
  backend::ScreenCall<> Call() {
    return {&screen, [this] { ++screen.calls; }};
  }
  backend::ScreenCall<core::PromoList&> PromosCall() {
    return {&screen, [this](core::PromoList& list) {
              ++screen.calls;
              // Keeps the address of the list received, so that a test can tell the store's own
              // list from a copy.
              handed = &list;
            }};
  }

  FakeBackend& fake = Fake();
  ScreenProbe& screen;
  core::PromoList* handed = nullptr;
};

// These starters are ordinary functions because the tables and Answer take plain function
// pointers, which cannot carry the fixture along.
void StartPromos(ContentReplyTest& t) {
  t.rs->GetPromos(t.PromosCall());
}
void StartMaps(ContentReplyTest& t) {
  t.rs->GetMaps(t.Call());
}
void StartCarousel(ContentReplyTest& t) {
  t.rs->GetCarrusel("12");
}

TEST_F(ContentReplyTest, ListsEmptiedByASuccessWithoutEntries) {
  struct Case {
    const char* name;
    const char* body;
    void (*start)(ContentReplyTest&);
    // Serves as a label to choose which checks apply. It is compared with the address of
    // `dm->promos` and never read through.
    const void* list;  // the store's list the request refills
  };
  // An empty array, a missing one and an object in place of the array all count as a success with
  // no entries. The last case also writes its status as 0.0, which must be taken as 0.
  const Case cases[] = {
      {"promotions_empty_array", R"({"STATUS": 0, "PROMOS": []})", StartPromos, &dm->promos},
      {"promotions_missing", R"({"STATUS": 0})", StartPromos, &dm->promos},
      {"promotions_not_an_array", R"({"STATUS": 0, "PROMOS": {"ID": 1}})", StartPromos,
       &dm->promos},
      {"maps_empty_array", R"({"STATUS": 0, "MAPA": []})", StartMaps, &dm->mapas},
      {"maps_missing", R"({"STATUS": 0.0})", StartMaps, &dm->mapas},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both lists are filled again for each case, since the previous one has emptied one of them.
    dm->promos = {std::make_shared<core::Promo>()};
    dm->mapas = {std::make_shared<core::Mapa>()};
    screen.calls = 0;
    Answer(c.body, c.start);
    if (c.list == &dm->promos) {
      EXPECT_TRUE(dm->promos.empty());
      EXPECT_EQ(handed, &dm->promos);
    } else {
      EXPECT_TRUE(dm->mapas.empty());
    }
    EXPECT_EQ(screen.calls, 1);  // the screen is rebuilt, empty
  }
}

TEST_F(ContentReplyTest, StatusOneWrittenAsDecimalIsAFailure) {
  // Keeps the very entry that was in the list. The reply's array is empty, so if 1.0 were taken
  // for a success the list would be emptied and the comparison below would fail.
  const core::PromoRef kept = dm->promos.front();
  Answer(R"({"STATUS": 1.0, "ErrorMessage": "sin promociones", "PROMOS": []})", StartPromos);
  EXPECT_EQ(dm->promos, core::PromoList{kept});
  EXPECT_EQ(screen.calls, 0);
  EXPECT_TRUE(phone.log.Contains("sin promociones"));
}

TEST_F(ContentReplyTest, CarouselWithoutItsObjectStillReplacesTheRecord) {
  // Holding the old record keeps it alive, so the new one cannot be given the same address and the
  // comparison is reliable.
  const core::CarruselRef before = dm->currentCarrusel;
  Answer(R"({"STATUS": 0})", StartCarousel);
  ASSERT_NE(dm->currentCarrusel, before);
  EXPECT_FALSE(dm->currentCarrusel->url_video.has_value());
  EXPECT_FALSE(dm->currentCarrusel->url_photo1.has_value());
  // The place comes from the request, "12" in StartCarousel, as the reply names none. It replaces
  // the "7" set by the fixture.
  EXPECT_EQ(dm->currentCarruselPlaceId, "12");
  EXPECT_TRUE(dm->needUpdateCarrusel);
}

TEST_F(ContentReplyTest, BannerWithoutItsObjectStillReplacesTheRecord) {
  const core::PublicidadRef before = dm->currentPublicidad;
  Answer(R"({"STATUS": 0})", [](ContentReplyTest& t) { t.rs->GetPublicidad(1); });
  ASSERT_NE(dm->currentPublicidad, before);
  EXPECT_FALSE(dm->currentPublicidad->url.has_value());
  // With no object to read, the place id is 0 and both flags are false, the same as for a banner
  // that leads nowhere.
  EXPECT_EQ(dm->currentPublicidad->lugarID, 0);
  EXPECT_FALSE(dm->currentPublicidad->isImage);
  EXPECT_FALSE(dm->currentPublicidad->updated);
}

TEST_F(ContentReplyTest, TouristCategoriesStartOneEntriesRequestEach) {
  // One body serves both actions: the categories read "CATEGORIAS", the entries "LUGARES".
  fake.SetReply({200, R"({"STATUS": 0,
      "CATEGORIAS": [{"ID": 4, "NOMBRE": "A"}, {"ID": 9, "NOMBRE": "B"}, {"ID": 2}],
      "LUGARES": [{"ID": 70, "NOMBRE": "Kiosco", "TELEFONO": "555"}]})"});
  // The fake backend is shared by the whole process, so requests from earlier tests may be in its
  // list. Counting them first lets the loop below skip them.
  const std::size_t earlier = fake.received("GETPLACESBYCATEGORYINFOTOURIST").size();
  rs->GetCategoriesInfoTourist(Call());
  // Stops as soon as the categories are stored, while their three entry requests are still
  // running, so that the count can be checked before Settle brings it back to 0.
  ASSERT_TRUE(StepUntil([this] { return dm->infoTouristCategorias.size() == 3; }));
  EXPECT_EQ(rs->query, 3);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(rs->query, 0);
  std::vector<std::string> asked;
  const auto received = fake.received("GETPLACESBYCATEGORYINFOTOURIST");
  for (std::size_t i = earlier; i < received.size(); ++i)
    asked.push_back(received[i].form.at(1).value);
  // The three requests may arrive in any order, so the ids are sorted before comparing. They are
  // texts, and the categories 4, 9 and 2 give "2", "4", "9".
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"2", "4", "9"}));
  for (const core::CategoriaRef& c : dm->infoTouristCategorias) {
    ASSERT_EQ(c->lugares.size(), 1u);
    EXPECT_EQ(c->lugares[0]->telefono1, "555");
  }
  // One call for the whole operation, not one for each of the three categories.
  EXPECT_EQ(screen.calls, 1);
}

}  // namespace
}  // namespace backend_test

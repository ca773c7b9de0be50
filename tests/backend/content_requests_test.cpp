// The content and maps requests against the development backend: their forms, what a good
// reply delivers, and the failures that leave the data store as it was.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/content_requests.hpp"
#include "platform/device.hpp"
#include "platform/log.hpp"
#include "tests/backend/request_fixture.hpp"

namespace backend_test {
namespace {

using devserver::FaultKind;
using localization::LENGUAJE;

// Compares just the start of the text, so any path on the development backend counts.
bool IsBackendAddress(const core::OptionalText& url) {
  return url.view().starts_with(Backend().base_url());
}

// The six addresses of a carousel, one after the other.
std::string Slots(const core::Carrusel& c) {
  // A missing slot is written as a word, not skipped, so the same picture in a different slot
  // gives a different string.
  std::string all;
  for (const core::OptionalText* t :
       {&c.url_video, &c.url_photo1, &c.url_photo2, &c.url_photo3, &c.url_photo4, &c.url_photo5})
    all += (t->has_value() ? t->str() : "absent") + " ";
  return all;
}

// Runs the requests against the development backend, which gives real records instead of prepared
// bodies. A test starts a request, lets the client settle, then looks at the form the backend
// received, the data manager's records, or what the screen was handed.
class ContentRequestTest : public RequestTest {
 public:
  ContentRequestTest() : screen(AddScreen()) { SelectDestination(1, "PLAYA DEL CARMEN"); }

  backend::ScreenCall<> Call() {
    return {&screen, [this] { ++screen.calls; }};
  }
  backend::ScreenCall<core::PromoList&> PromosCall() {
    return {&screen, [this](core::PromoList& list) {
              ++screen.calls;
              // The address is kept, not the contents, so that a test can check that the screen
              // got the store's own list.
              handed = &list;
            }};
  }

  ScreenProbe& screen;
  core::PromoList* handed = nullptr;
  // Owns the list that the tourist entries request fills. It is shared so that the request can
  // hold on to it.
  core::CategoriaRef category = std::make_shared<core::Categoria>();
};

// ---- Forms ----

TEST_F(ContentRequestTest, FormsHoldTheirFieldsInOrder) {
  struct Case {
    const char* name;
    LENGUAJE lenguaje;
    void (*start)(ContentRequestTest&);
    const char* action;
    // The whole form in sending order. A field that is missing, added or moved fails the
    // comparison.
    Fields expected;
  };
  // The languages vary so that a fixed LENGUAGE value would be noticed, and NONE is sent as the
  // word too. The banner is the one form without CITY and CITYID, although the fixture has chosen
  // a destination.
  const Case cases[] = {
      {"carousel",
       LENGUAJE::SPANISH,
       [](ContentRequestTest& t) { t.rs->GetCarrusel("12"); },
       "GETCARROUSEL",
       {{"ACTION", "GETCARROUSEL"},
        {"LUGAR_ID", "12"},
        {"CITY", "PLAYA DEL CARMEN"},
        {"CITYID", "1"},
        {"LENGUAGE", "SPANISH"}}},
      {"banner_sends_no_destination",
       LENGUAJE::ENGLISH,
       [](ContentRequestTest& t) { t.rs->GetPublicidad(2); },
       "GETPUBLICIDAD",
       {{"ACTION", "GETPUBLICIDAD"}, {"PUBLICIDAD_TYPE", "2"}, {"LENGUAGE", "ENGLISH"}}},
      {"strip_banner",
       LENGUAJE::NONE,
       [](ContentRequestTest& t) { t.rs->GetPublicidad(0); },
       "GETPUBLICIDAD",
       {{"ACTION", "GETPUBLICIDAD"}, {"PUBLICIDAD_TYPE", "0"}, {"LENGUAGE", "NONE"}}},
      {"promotions",
       LENGUAJE::ENGLISH,
       [](ContentRequestTest& t) { t.rs->GetPromos(t.PromosCall()); },
       "GETPROMOS",
       {{"ACTION", "GETPROMOS"},
        {"CITY", "PLAYA DEL CARMEN"},
        {"CITYID", "1"},
        {"LENGUAGE", "ENGLISH"}}},
      {"tourist_categories",
       LENGUAJE::SPANISH,
       [](ContentRequestTest& t) { t.rs->GetCategoriesInfoTourist(t.Call()); },
       "GETCATEGORIESINFOTOURIST",
       {{"ACTION", "GETCATEGORIESINFOTOURIST"},
        {"CITY", "PLAYA DEL CARMEN"},
        {"CITYID", "1"},
        {"LENGUAGE", "SPANISH"}}},
      {"tourist_entries",
       LENGUAJE::ENGLISH,
       [](ContentRequestTest& t) {
         // This pointer leads to the category's list but shares ownership of the category itself.
         // The list therefore stays alive for as long as the request holds the pointer, whatever
         // happens to other references.
         t.rs->GetPlacesByCategoryInfoTourist(
             "3", std::shared_ptr<core::LugarList>(t.category, &t.category->lugares), t.Call());
       },
       "GETPLACESBYCATEGORYINFOTOURIST",
       {{"ACTION", "GETPLACESBYCATEGORYINFOTOURIST"},
        {"CATEGORY_ID", "3"},
        {"CITY", "PLAYA DEL CARMEN"},
        {"CITYID", "1"},
        {"LENGUAGE", "ENGLISH"}}},
      {"maps",
       LENGUAJE::SPANISH,
       [](ContentRequestTest& t) { t.rs->GetMaps(t.Call()); },
       "GETMAPS",
       {{"ACTION", "GETMAPS"},
        {"CITY", "PLAYA DEL CARMEN"},
        {"CITYID", "1"},
        {"LENGUAGE", "SPANISH"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what earlier cases sent, so that the first request found under the action belongs to
    // this one.
    Backend().ClearRequestLog();
    // Set before the start, because the language goes into the form.
    lm->currentLenguage = c.lenguaje;
    c.start(*this);
    ASSERT_TRUE(Settle());
    const auto received = Received(c.action);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().method, "POST");
    EXPECT_EQ(FieldsOf(received.front()), c.expected);
  }
}

// ---- What a good reply delivers ----

TEST_F(ContentRequestTest, CarouselReplacesTheRecordAndRecordsItsPlace) {
  // Kept so that the old record stays alive. Its address cannot be used again, and a different
  // pointer proves that the record was replaced and not edited.
  const core::CarruselRef before = dm->currentCarrusel;
  rs->GetCarrusel("1");
  ASSERT_TRUE(Settle());
  EXPECT_NE(dm->currentCarrusel, before);
  EXPECT_TRUE(IsBackendAddress(dm->currentCarrusel->url_photo1));
  EXPECT_EQ(dm->currentCarruselPlaceId, "1");
  EXPECT_TRUE(dm->needUpdateCarrusel);
  EXPECT_TRUE(phone.log.Contains("Get estados exitosamente"));
  EXPECT_TRUE(rs->statusComplete);
}

// The later reply wins whatever place it is for, so the place it was asked for travels with it:
// a screen showing another place can tell the carousel is not its own.
TEST_F(ContentRequestTest, CarouselRepliesKeepTheirOwnPlace) {
  // Asks the backend directly and reads the reply with ReadCarrusel, without touching the store.
  // This gives the expected slots for a place independently of the requests under test.
  auto carousel_of = [this](const std::string& place) {
    auto doc = platform::JsonDocument::Parse(PostNow(
        "GETCARROUSEL", {{"LUGAR_ID", place}, {"CITY", "PLAYA DEL CARMEN"}, {"CITYID", "1"}}));
    return Slots(*backend::ReadCarrusel(doc->root()["CARRUSEL"]));
  };
  // Two places whose carousels differ.
  const std::string first = carousel_of("1");
  // Tries places from 2 upwards until one has a different carousel, and stops at 40 at the latest.
  // If none differs, the assertion below ends the test, since equal carousels could not show a
  // mix-up.
  std::string other = "2";
  while (carousel_of(other) == first && other != "40") other = std::to_string(std::stoi(other) + 1);
  const std::string second = carousel_of(other);
  ASSERT_NE(first, second);

  devserver::Fault slow;
  slow.kind = FaultKind::kDelay;
  slow.delay_ms = 300;
  // The delay applies to one request, so the first waits 300 ms and the second is answered at
  // once.
  slow.remaining = 1;
  Backend().SetFault("GETCARROUSEL", slow);
  rs->GetCarrusel("1");  // asked first, answered last
  rs->GetCarrusel(other);
  ASSERT_TRUE(Settle());
  const std::string place = dm->currentCarruselPlaceId;
  // Either reply may be the last to arrive. What matters is that the slots belong to the recorded
  // place: "1" must come with `first`, and the other place with `second`.
  ASSERT_TRUE(place == "1" || place == other) << place;
  EXPECT_EQ(Slots(*dm->currentCarrusel), place == "1" ? first : second);
}

TEST_F(ContentRequestTest, BannerReplacesTheRecordMarkedNotUpdated) {
  // Marks the old record, so that a new one which merely took over the flag would be noticed.
  dm->currentPublicidad->updated = true;
  const core::PublicidadRef before = dm->currentPublicidad;
  rs->GetPublicidad(2);
  ASSERT_TRUE(Settle());
  ASSERT_NE(dm->currentPublicidad, before);
  EXPECT_FALSE(dm->currentPublicidad->updated);
  EXPECT_TRUE(before->updated);  // the banner holding the old record keeps it as it was
  EXPECT_TRUE(IsBackendAddress(dm->currentPublicidad->url));
  EXPECT_TRUE(dm->currentPublicidad->name.has_value());
}

TEST_F(ContentRequestTest, PromotionsRefillTheStoreListAndHandItToTheScreen) {
  dm->promos = {std::make_shared<core::Promo>()};
  // Holds the old entry so that no new one can have its address, which makes the comparison in the
  // loop reliable.
  const core::PromoRef stale = dm->promos.front();
  rs->GetPromos(PromosCall());
  ASSERT_TRUE(Settle());
  ASSERT_FALSE(dm->promos.empty());
  for (const core::PromoRef& p : dm->promos) {
    EXPECT_NE(p, stale);
    EXPECT_GT(p->id, 0);
    EXPECT_GT(p->id_lugar, 0);
    EXPECT_TRUE(IsBackendAddress(p->url_mini));
    EXPECT_EQ(p->url_promo, "");
  }
  EXPECT_EQ(screen.calls, 1);
  EXPECT_EQ(handed, &dm->promos);  // the same list object, not a copy
  EXPECT_TRUE(phone.log.Contains("Get Promos exitosamente"));
}

TEST_F(ContentRequestTest, PromotionsForAScreenGoneMeanwhileStillFillTheStore) {
  // A reference that turns false once the component is destroyed. After that point `screen` must
  // not be used, so the checks go through `gone` and `handed`.
  engine::Ref<ScreenProbe> gone(screen);
  // Holding the reply back ensures that the screen is destroyed while the request is still
  // waiting.
  HoldNextReplyBack("GETPROMOS");
  rs->GetPromos(PromosCall());
  phone.world.Destroy(screen.object());
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(gone);
  EXPECT_FALSE(dm->promos.empty());
  // The store is filled although the screen is gone. Just the callback is skipped, so its body
  // never touches the destroyed screen.
  EXPECT_EQ(handed, nullptr);
}

TEST_F(ContentRequestTest, MapsRefillTheStoreListAndRebuildTheScreen) {
  dm->mapas = {std::make_shared<core::Mapa>()};
  const core::MapaRef stale = dm->mapas.front();
  rs->GetMaps(Call());
  ASSERT_TRUE(Settle());
  ASSERT_FALSE(dm->mapas.empty());
  // A set drops duplicates, so if two maps had the same id it would end up smaller than the list
  // and the size check below would fail.
  std::set<std::string> ids;
  for (const core::MapaRef& m : dm->mapas) {
    EXPECT_NE(m, stale);
    EXPECT_TRUE(m->nombre.has_value());
    EXPECT_TRUE(IsBackendAddress(m->url_mapa));
    EXPECT_TRUE(IsBackendAddress(m->url_photo));
    ids.insert(m->id.str());
  }
  EXPECT_EQ(ids.size(), dm->mapas.size());
  EXPECT_EQ(screen.calls, 1);
  EXPECT_TRUE(phone.log.Contains("Get maps exitosamente"));
}

}  // namespace
}  // namespace backend_test

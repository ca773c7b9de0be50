/*
 * Checks the content around the catalogue on the shared server: photo carousels, banners,
 * promotions, tourist information and city maps. The fixture posts an action and parses its body,
 * and tests walk from destinations to categories to places to gather ids for the next request.
 * Several tests collect what they meet in a set and compare it at the end, so they check the
 * variety of the demo data as well as the shape of single replies.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/devserver/catalogue_helpers.hpp"

namespace devserver::testing {
namespace {

class ContentTest : public ::testing::Test {
 protected:
  Server& server = SharedServer();
  const std::vector<std::string> cities = DestinationNames(server);

  Json Call(const std::string& action, const Fields& fields, const std::string& lang = "ENGLISH") {
    return Json(PostAction(server, action, fields, lang).body);
  }
  // Holds the two trailing fields that name a destination. Actions that also take an id put it in
  // front and append these, because a form with fields out of order is refused.
  Fields City(const std::string& city) { return {{"CITY", city}, {"CITYID", "-1"}}; }
};

TEST_F(ContentTest, CarouselLeavesOutTheSlotsItDoesNotHave) {
  // Over a destination every shape occurs: 0 to 5 photos, with and without a video, and the
  // photos always fill the first slots.
  std::set<std::pair<int, bool>> shapes;
  for (const auto& category : CategoriesOf(server, cities[0])) {
    for (const auto& place : PlacesOfCategory(server, cities[0], category.id)) {
      Fields fields = {{"LUGAR_ID", std::to_string(place.id)}};
      for (const auto& f : City(cities[0])) fields.push_back(f);
      Json reply = Call("GETCARROUSEL", fields);
      ASSERT_EQ(StatusOf(reply), 0);
      const auto keys = Keys(reply["CARRUSEL"]);
      // When there is a video its key comes first, which shifts the photos by one place.
      const bool video = !keys.empty() && keys[0] == "URLVIDEO";
      const int photos = static_cast<int>(keys.size()) - (video ? 1 : 0);
      for (int k = 1; k <= photos; ++k) {
        // With a video, photo k sits at index k; without one, at k - 1. For URLVIDEO, URLPHOTO1,
        // URLPHOTO2 there are 2 photos, and k = 1 looks at index 1. A gap, such as URLPHOTO2
        // without URLPHOTO1, fails here.
        EXPECT_EQ(keys[static_cast<size_t>(k - (video ? 0 : 1))], "URLPHOTO" + std::to_string(k));
      }
      shapes.insert({photos, video});
    }
  }
  // Six photo counts, 0 to 5, each with and without a video, give 12 shapes.
  EXPECT_EQ(shapes.size(), 12u);
  EXPECT_EQ(StatusOf(Call("GETCARROUSEL",
                          {{"LUGAR_ID", "999999"}, {"CITY", cities[0]}, {"CITYID", "-1"}})),
            1);
}

TEST_F(ContentTest, BannersOfAKindTakeTurnsAndCoverEveryTapAction) {
  std::set<std::string> actions;
  for (int kind = 0; kind <= 2; ++kind) {
    std::set<std::string> names;
    // Four requests go twice round the two banners expected of each kind, so the starting point of
    // the rotation, which earlier requests may have moved, does not matter.
    for (int turn = 0; turn < 4; ++turn) {
      Json reply = Call("GETPUBLICIDAD", {{"PUBLICIDAD_TYPE", std::to_string(kind)}});
      ASSERT_EQ(StatusOf(reply), 0);
      auto b = reply["PUBLICIDAD"];
      names.insert(Text(b, "NAME"));
      const int64_t place = Number(b, "LUGARID");
      const std::string web = Text(b, "URL");
      // The order of these tests matters: a place wins over a web address, and a web address over
      // a picture. A place of -1 or 0 and an address of "NONE" or "default" count as not given.
      if (place != -1 && place != 0) {
        actions.insert("place");
        // A banner must not lead to a place that GETPLACE would refuse.
        EXPECT_EQ(StatusOf(Call("GETPLACE", {{"PLACEID", std::to_string(place)}})), 0);
      } else if (web != "NONE" && web != "default") {
        actions.insert("web");
      } else if (!Text(b, "URLPHOTO").empty()) {
        actions.insert("picture");
      } else {
        actions.insert("nothing");
      }
    }
    EXPECT_EQ(names.size(), 2u) << kind;
  }
  // Gathered over the three kinds together; a single kind need not offer each tap action.
  EXPECT_EQ(actions, (std::set<std::string>{"nothing", "picture", "place", "web"}));
  EXPECT_EQ(StatusOf(Call("GETPUBLICIDAD", {{"PUBLICIDAD_TYPE", "3"}})), 1);
}

TEST_F(ContentTest, PromotionsLeadToPromotedPlacesOfTheirDestination) {
  for (const auto& city : cities) {
    Json reply = Call("GETPROMOS", City(city), "SPANISH");
    ASSERT_EQ(StatusOf(reply), 0);
    auto promos = Array(reply["PROMOS"]);
    EXPECT_GE(promos.size(), 1u) << city;
    std::set<int64_t> in_city;
    for (const auto& category : CategoriesOf(server, city)) {
      for (const auto& p : PlacesOfCategory(server, city, category.id)) in_city.insert(p.id);
    }
    for (auto promo : promos) {
      const int64_t place = Number(promo, "LUGARID");
      // GETPLACE takes no city, so it would also answer for a place elsewhere. Membership in this
      // destination therefore has to be checked against the ids collected above.
      EXPECT_TRUE(in_city.count(place)) << city;
      Json target = Call("GETPLACE", {{"PLACEID", std::to_string(place)}});
      EXPECT_TRUE(Flag(target["LUGAR"], "ISPROMOTION"));
    }
  }
}

TEST_F(ContentTest, TouristInformationHasEntriesWithTheirOwnMembers) {
  int entries = 0;
  for (const auto& city : cities) {
    Json categories = Call("GETCATEGORIESINFOTOURIST", City(city), "SPANISH");
    ASSERT_EQ(StatusOf(categories), 0);
    for (auto c : Array(categories["CATEGORIAS"])) {
      Fields fields = {{"CATEGORY_ID", std::to_string(Number(c, "ID"))}};
      for (const auto& f : City(city)) fields.push_back(f);
      Json list = Call("GETPLACESBYCATEGORYINFOTOURIST", fields, "SPANISH");
      ASSERT_EQ(StatusOf(list), 0);
      for (auto e : Array(list["LUGARES"])) {
        ++entries;
        // Keys are compared as a vector, so a renamed, missing, extra or reordered member fails.
        EXPECT_EQ(Keys(e), (std::vector<std::string>{"ID", "NOMBRE", "URL", "WEBPAGE", "MAPS_URL",
                                                     "TELEFONO", "DIRECCION", "HEADER",
                                                     "DESCRIPCION", "LATITUD", "LONGITUD"}));
      }
    }
  }
  EXPECT_GT(entries, 10);
  EXPECT_EQ(StatusOf(Call("GETPLACESBYCATEGORYINFOTOURIST",
                          {{"CATEGORY_ID", "99"}, {"CITY", cities[0]}, {"CITYID", "-1"}})),
            1);
}

TEST_F(ContentTest, EveryDestinationHasCityMapsWithTextIds) {
  for (const auto& city : cities) {
    Json reply = Call("GETMAPS", City(city), "SPANISH");
    ASSERT_EQ(StatusOf(reply), 0);
    auto maps = Array(reply["MAPA"]);
    EXPECT_GE(maps.size(), 2u);
    for (auto m : maps) {
      // The id must be a JSON string; a bare number would fail even with the same digits.
      EXPECT_TRUE(m["ID"].is_string());
      EXPECT_NE(Text(m, "URL_MAP"), Text(m, "URL_PHOTO"));
    }
  }
}

}  // namespace
}  // namespace devserver::testing

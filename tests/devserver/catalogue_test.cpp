/*
 * Posts catalogue, search and favourites actions to one shared server and checks the replies
 * mostly against each other, not against fixed data. The fixture reads the destination names once
 * per test; a test then picks a category by its two flags with FirstWith and follows its id down
 * to subcategories, places and a single place. Status 0 stands for an answered request and 1 for a
 * refused one. Because the server is shared, the favourites test creates its own users before it
 * changes anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "devserver/text_fold.hpp"
#include "tests/devserver/catalogue_helpers.hpp"

namespace devserver::testing {
namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  // Must stay declared before cities: members are initialised in declaration order, and cities
  // reads the names through this reference.
  Server& server = SharedServer();
  const std::vector<std::string> cities = DestinationNames(server);

  // Keeps the body alone and parses it, so the HTTP status goes unseen here; tests judge a reply
  // by the status inside it.
  Json Call(const std::string& action, const Fields& fields, const std::string& lang = "ENGLISH") {
    return Json(PostAction(server, action, fields, lang).body);
  }
  // Returns a copy, so passing a temporary list is fine. When no category matches, the test is
  // marked failed but goes on with a default CategoryInfo, which avoids reading through the end
  // iterator.
  CategoryInfo FirstWith(const std::vector<CategoryInfo>& all, bool subs, bool map) {
    auto it = std::find_if(all.begin(), all.end(), [&](const CategoryInfo& c) {
      return c.has_subcategories == subs && c.is_map == map;
    });
    EXPECT_NE(it, all.end());
    return it == all.end() ? CategoryInfo{} : *it;
  }
};

TEST_F(CatalogueTest, EveryDestinationHasMapAndBothKindsOfCategoryInBothLanguages) {
  ASSERT_GE(cities.size(), 4u);
  for (const auto& city : cities) {
    const auto english = CategoriesOf(server, city, "ENGLISH");
    const auto spanish = CategoriesOf(server, city, "SPANISH");
    ASSERT_GE(english.size(), 8u) << city;
    ASSERT_EQ(english.size(), spanish.size());
    std::set<int64_t> priorities;
    int differing = 0;
    for (size_t i = 0; i < english.size(); ++i) {
      priorities.insert(english[i].priority);
      // Names are compared by position, which relies on both languages listing the categories in
      // the same order. One differing name is enough, since some may be spelled alike in both.
      differing += english[i].name != spanish[i].name;
    }
    EXPECT_GT(differing, 0) << city;
    // The home screen shows only priorities from 1 to the number of categories.
    EXPECT_EQ(*priorities.begin(), 1);
    // Smallest 1, largest n and n distinct values together rule out gaps and repeats. With 8
    // categories the set must be 1 to 8; if 3 came twice, the set would hold only 7 values and the
    // size check below would fail.
    EXPECT_EQ(*priorities.rbegin(), static_cast<int64_t>(english.size()));
    EXPECT_EQ(priorities.size(), english.size());
    // The results are dropped on purpose: the expectation inside FirstWith is the check that each
    // kind of category exists.
    FirstWith(english, false, true);
    FirstWith(english, true, false);
    FirstWith(english, false, false);
  }
}

TEST_F(CatalogueTest, PlacesOfSubcategoriesMakeUpTheirCategory) {
  const std::string& city = cities[0];
  const CategoryInfo parent = FirstWith(CategoriesOf(server, city), true, false);
  const auto subs = SubcategoriesOf(server, city, parent.id);
  ASSERT_GE(subs.size(), 2u);
  std::set<int64_t> from_subs;
  for (int64_t sub : subs) {
    Json reply = Call("GETPLACESBYSUBCATEGORY",
                      {{"SUBCATEGORY_ID", std::to_string(sub)}, {"CITY", city}, {"CITYID", "-1"}});
    ASSERT_EQ(StatusOf(reply), 0);
    // A set, so a place listed under two subcategories counts once and the order of replies does
    // not matter.
    for (const auto& p : PlacesIn(reply)) from_subs.insert(p.id);
  }
  std::set<int64_t> from_category;
  for (const auto& p : PlacesOfCategory(server, city, parent.id)) from_category.insert(p.id);
  // Two empty sets would compare equal, so this keeps the next check from passing on no data.
  EXPECT_FALSE(from_subs.empty());
  EXPECT_EQ(from_subs, from_category);
}

TEST_F(CatalogueTest, CategoriesAndSubcategoriesOfAnotherDestinationAreRefused) {
  // The category is valid for the first destination and is then sent with the second, so the city
  // is the one thing that can cause the refusals below.
  const CategoryInfo mine = FirstWith(CategoriesOf(server, cities[0]), true, false);
  const Fields in_other = {
      {"CATEGORY_ID", std::to_string(mine.id)}, {"CITY", cities[1]}, {"CITYID", "-1"}};
  EXPECT_EQ(StatusOf(Call("GETSUBCATEGORIES", in_other)), 1);
  EXPECT_EQ(StatusOf(Call("GETPLACESBYCATEGORY", in_other)), 1);
  EXPECT_EQ(StatusOf(Call("GETPLACESBYPROMOTION", in_other)), 1);
  // Read with the right destination first, which gives a real subcategory id; front() needs the
  // list not to be empty.
  const int64_t sub = SubcategoriesOf(server, cities[0], mine.id).front();
  EXPECT_EQ(StatusOf(Call(
                "GETPLACESBYSUBCATEGORY",
                {{"SUBCATEGORY_ID", std::to_string(sub)}, {"CITY", cities[1]}, {"CITYID", "-1"}})),
            1);
  EXPECT_EQ(StatusOf(Call("GETCATEGORIES", {{"CITY", "NONE"}, {"CITYID", "-1"}})), 1);
}

TEST_F(CatalogueTest, RecommendedPlacesAreRecommendedAndCarryNoMapLink) {
  for (const auto& city : cities) {
    const CategoryInfo parent = FirstWith(CategoriesOf(server, city), true, false);
    Json reply =
        Call("GETPLACESBYPROMOTION",
             {{"CATEGORY_ID", std::to_string(parent.id)}, {"CITY", city}, {"CITYID", "-1"}});
    ASSERT_EQ(StatusOf(reply), 0);
    auto places = Array(reply["LUGARES"]);
    // Without this an empty list would skip the loop and pass.
    EXPECT_GT(places.size(), 0u) << city;
    for (auto p : places) {
      EXPECT_TRUE(Flag(p, "ISRECOMENDED"));
      // The key must be absent altogether; an empty string or a null under MAPS_URL would fail
      // here.
      EXPECT_TRUE(p["MAPS_URL"].error() == simdjson::NO_SUCH_FIELD);
    }
  }
}

TEST_F(CatalogueTest, SearchIgnoresCaseAndAccentsAndNamesTheCategory) {
  // Every accented place name is found by its plain lower-case form and by upper case.
  int checked = 0;
  for (const auto& city : cities) {
    for (const auto& category : CategoriesOf(server, city)) {
      for (const auto& place : PlacesOfCategory(server, city, category.id)) {
        const bool accented = std::any_of(place.name.begin(), place.name.end(), [](char c) {
          // In UTF-8 the bytes of a non-ASCII character are 0x80 or above. The cast matters where
          // char is signed, because such bytes would be negative and never reach 0x80.
          return static_cast<unsigned char>(c) >= 0x80;
        });
        if (!accented) continue;
        for (const std::string& query : {FoldForSearch(place.name), PlainUpper(place.name)}) {
          Json found = Call("QUERYPLACE", {{"QUERY", query}, {"CITY", city}, {"CITYID", "-1"}});
          ASSERT_EQ(StatusOf(found), 0);
          bool hit = false;
          for (auto p : Array(found["LUGARES"])) {
            // Other places may match the same query, so they are passed over; only the place that
            // was searched for has to be among the results.
            if (Number(p, "ID") != place.id) continue;
            hit = true;
            // The category id comes as text here, while the place ID is read as a number.
            EXPECT_EQ(Text(p, "CATEGORYID"), std::to_string(category.id));
          }
          EXPECT_TRUE(hit) << query << " in " << city;
        }
        ++checked;
      }
    }
  }
  // Guards against demo data with hardly any accented names, where the loops would prove little.
  EXPECT_GT(checked, 10);
}

TEST_F(CatalogueTest, SearchFindsPlacesByCategoryNameInTheRequestedLanguage) {
  const std::string& city = cities[0];
  const auto spanish = CategoriesOf(server, city, "SPANISH");
  const CategoryInfo category = FirstWith(spanish, false, false);
  const auto expected = PlacesOfCategory(server, city, category.id);
  Json found =
      Call("QUERYPLACE", {{"QUERY", category.name}, {"CITY", city}, {"CITYID", "-1"}}, "SPANISH");
  // A lower bound, because the word may also match places outside the category, for instance by
  // their own name. Sizes are compared, not ids.
  EXPECT_GE(PlacesIn(found).size(), expected.size());
  // A search without a hit is still an answered request: status 0 with an empty list, not a
  // refusal.
  Json nothing = Call("QUERYPLACE", {{"QUERY", "zzzqqq"}, {"CITY", city}, {"CITYID", "-1"}});
  ASSERT_EQ(StatusOf(nothing), 0);
  EXPECT_TRUE(PlacesIn(nothing).empty());
}

TEST_F(CatalogueTest, OnePlaceComesAsLugarObject) {
  const CategoryInfo category = FirstWith(CategoriesOf(server, cities[0]), false, false);
  const auto places = PlacesOfCategory(server, cities[0], category.id);
  ASSERT_FALSE(places.empty());
  // No city is sent; the place number alone picks the place, and the reply holds one object under
  // LUGAR instead of the LUGARES array.
  Json one = Call("GETPLACE", {{"PLACEID", std::to_string(places[0].id)}});
  ASSERT_EQ(StatusOf(one), 0);
  EXPECT_EQ(Number(one["LUGAR"], "ID"), places[0].id);
  EXPECT_EQ(Text(one["LUGAR"], "NOMBRE"), places[0].name);
  EXPECT_EQ(StatusOf(Call("GETPLACE", {{"PLACEID", "999999"}})), 1);
}

TEST_F(CatalogueTest, FavouritesAreAddedAndClearedIdempotentlyPerUser) {
  const std::string& city = cities[0];
  // Fresh users start without favourites, so what other tests did on the shared server cannot show
  // up in the exact lists compared below.
  const int64_t user = NewAnonymousUser(server);
  const int64_t other_user = NewAnonymousUser(server);
  const auto categories = CategoriesOf(server, city);
  const CategoryInfo category = FirstWith(categories, false, false);
  const int64_t place = PlacesOfCategory(server, city, category.id).front().id;
  auto set = [&](int64_t who, const char* status) {
    return StatusOf(Call("ADDFAVORITOS", {{"USER_ID", std::to_string(who)},
                                          {"LUGAR_ID", std::to_string(place)},
                                          {"ACTUAL_STATUS", status}}));
  };
  // Returns the place ids in reply order. Category 0 asks across categories, while another id
  // narrows the list to that category.
  auto favourites = [&](int64_t who, int64_t category_id, const std::string& where) {
    std::vector<int64_t> ids;
    for (const auto& p :
         PlacesIn(Call("GETFAVORITOS", {{"USER_ID", std::to_string(who)},
                                        {"CATEGORY_ID", std::to_string(category_id)},
                                        {"CITY", where},
                                        {"CITYID", "-1"}}))) {
      ids.push_back(p.id);
    }
    return ids;
  };
  EXPECT_EQ(set(user, "True"), 0);
  EXPECT_EQ(set(user, "True"), 0);
  // Comparing with a one-element list also shows that adding the place twice stored it once.
  EXPECT_EQ(favourites(user, 0, city), std::vector<int64_t>{place});
  EXPECT_EQ(favourites(user, category.id, city), std::vector<int64_t>{place});
  const CategoryInfo elsewhere = FirstWith(categories, true, false);
  // The same user sees nothing under a different category or in a different destination, and the
  // second user sees nothing at all.
  EXPECT_TRUE(favourites(user, elsewhere.id, city).empty());
  EXPECT_TRUE(favourites(user, 0, cities[1]).empty());
  EXPECT_TRUE(favourites(other_user, 0, city).empty());
  EXPECT_EQ(set(user, "False"), 0);
  // Clearing what is already cleared succeeds as well, so a client may repeat the request without
  // handling an error.
  EXPECT_EQ(set(user, "False"), 0);
  EXPECT_TRUE(favourites(user, 0, city).empty());

  EXPECT_EQ(set(-1, "True"), 1);  // a guest has no favourites
  EXPECT_EQ(set(user, "Maybe"), 1);
  Json guest = Call("GETFAVORITOS",
                    {{"USER_ID", "-1"}, {"CATEGORY_ID", "0"}, {"CITY", city}, {"CITYID", "-1"}});
  EXPECT_EQ(StatusOf(guest), 1);
}

}  // namespace
}  // namespace devserver::testing

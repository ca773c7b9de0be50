#pragma once
// The catalogue requests against the development backend: a destination selected, a signed-in
// visitor, and the backend's own replies fetched directly to compare the records with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/place_reading.hpp"
#include "core/catalogue_records.hpp"
#include "platform/json.hpp"
#include "tests/backend/request_fixture.hpp"

namespace backend_test {

inline constexpr const char* kCity = "PLAYA DEL CARMEN";

class CatalogueTest : public RequestTest {
 protected:
  CatalogueTest() {
    SelectDestination(3, kCity);
    const auto user = Direct("NEWREGISTERLOGIN", {{"DEVICE_ID", "catalogue-test-" + Unique()},
                                                  {"AGE", "-1"},
                                                  {"NATION", "-1"},
                                                  {"GENDER", "-1"}});
    dm->user->id = static_cast<std::int32_t>(user->root()["ID"].int64().value_or(-1));
  }

  static std::string Unique() {
    static int n = 0;
    return std::to_string(::getpid()) + "-" + std::to_string(++n);
  }

  // The backend's reply to a form sent directly, with "CITY" and "CITYID" after `fields`.
  platform::JsonResult<platform::JsonDocument> Direct(const std::string& action,
                                                      std::vector<platform::FormField> fields,
                                                      bool destination = false) {
    if (destination) {
      fields.push_back({"CITY", kCity});
      fields.push_back({"CITYID", "3"});
    }
    text_ = PostNow(action, std::move(fields));
    return platform::JsonDocument::Parse(text_);
  }

  // A category of the destination whose flag `has_subcategories` is as asked, with places.
  std::string CategoryId(bool has_subcategories) {
    auto reply = Direct("GETCATEGORIES", {}, true);
    for (const platform::JsonValue& c : reply->root()["CATEGORIAS"].elements()) {
      if (c["HAS_SUBCATEGORIES"].boolean().value_or(false) == has_subcategories &&
          !c["IS_MAP"].boolean().value_or(false))
        return std::to_string(c["ID"].int64().value_or(-1));
    }
    ADD_FAILURE() << "no such category in the demo data";
    return "-1";
  }

  std::string SubcategoryId() {
    auto reply = Direct("GETSUBCATEGORIES", {{"CATEGORY_ID", CategoryId(true)}}, true);
    const platform::JsonValue first = reply->root()["SUBCATEGORIAS"].at(0);
    EXPECT_TRUE(first.ok());
    return std::to_string(first["ID"].int64().value_or(-1));
  }

  // The records read hold the reply's places in order, with the optional members of `members`.
  static void ExpectPlacesOf(const core::LugarList& got, const platform::JsonValue& lugares,
                             backend::PlaceMembers members) {
    ASSERT_EQ(got.size(), lugares.size());
    std::size_t i = 0;
    for (const platform::JsonValue& p : lugares.elements()) {
      SCOPED_TRACE("place " + std::to_string(i));
      const core::Lugar& l = *got[i++];
      EXPECT_EQ(l.id, p["ID"].int64().value_or(-2));
      EXPECT_EQ(l.name, p["NOMBRE"].string().value_or("?"));
      EXPECT_EQ(l.direccion, p["DIRECCION"].string().value_or("?"));
      EXPECT_EQ(l.direccionCompleta, l.direccion);
      const bool search = members == backend::PlaceMembers::kSearch;
      EXPECT_EQ(l.category_id,
                search ? core::OptionalText(p["CATEGORYID"].string().value_or("?")) : "-1");
      if (members == backend::PlaceMembers::kNoMapsLink) {
        EXPECT_FALSE(l.maps_url.has_value());
      } else {
        EXPECT_EQ(l.maps_url, p["MAPS_URL"].string().value_or("?"));
      }
    }
  }

  // A list holding one marker place, to tell a refill from an untouched list.
  static core::LugarList MarkedList() {
    auto marker = std::make_shared<core::Lugar>();
    marker->id = 424242;
    return {marker};
  }
  static bool IsMarked(const core::LugarList& list) {
    return list.size() == 1 && list[0]->id == 424242;
  }

  std::string text_;
};

}  // namespace backend_test

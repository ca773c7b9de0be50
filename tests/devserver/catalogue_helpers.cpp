/*
 * Posts the catalogue requests that several tests need and copies the JSON replies into plain
 * structs. The list functions fail no test themselves: a refused request gives an empty list, so a
 * caller that needs entries must check for them. PlacesIn does the reading for any reply with
 * places, and PlacesOfCategory posts a request and passes the reply to it.
 */
#include "tests/devserver/catalogue_helpers.hpp"

#include <unistd.h>

#include <atomic>

namespace devserver::testing {

std::vector<CategoryInfo> CategoriesOf(const Server& server, const std::string& city,
                                       const std::string& lang) {
  std::vector<CategoryInfo> out;
  // The reply is kept in a local because simdjson elements point into the parsed document, which
  // must outlive the loop.
  Json json(PostAction(server, "GETCATEGORIES", {{"CITY", city}, {"CITYID", "-1"}}, lang).body);
  if (StatusOf(json) != 0) return out;
  for (auto c : Array(json["CATEGORIAS"])) {
    out.push_back({Number(c, "ID"), Text(c, "NOMBRE"), Number(c, "PRIORIDAD"),
                   Flag(c, "HAS_SUBCATEGORIES"), Flag(c, "IS_MAP")});
  }
  return out;
}

std::vector<int64_t> SubcategoriesOf(const Server& server, const std::string& city,
                                     int64_t category) {
  std::vector<int64_t> out;
  Json json(
      PostAction(server, "GETSUBCATEGORIES",
                 {{"CATEGORY_ID", std::to_string(category)}, {"CITY", city}, {"CITYID", "-1"}})
          .body);
  if (StatusOf(json) != 0) return out;
  for (auto s : Array(json["SUBCATEGORIAS"])) out.push_back(Number(s, "ID"));
  return out;
}

std::vector<PlaceInfo> PlacesIn(const Json& reply) {
  std::vector<PlaceInfo> out;
  simdjson::dom::array places;
  // ok() is asked before root(), so a reply that did not parse is never indexed. A reply without a
  // "LUGARES" array gives an empty list.
  if (!reply.ok() || reply.root()["LUGARES"].get(places) != simdjson::SUCCESS) return out;
  for (auto p : places) out.push_back({Number(p, "ID"), Text(p, "NOMBRE"), Text(p, "PAQUETE")});
  return out;
}

std::vector<PlaceInfo> PlacesOfCategory(const Server& server, const std::string& city,
                                        int64_t category) {
  return PlacesIn(
      Json(PostAction(server, "GETPLACESBYCATEGORY",
                      {{"CATEGORY_ID", std::to_string(category)}, {"CITY", city}, {"CITYID", "-1"}})
               .body));
}

int64_t NewAnonymousUser(const Server& server) {
  // The process id keeps test programs running side by side apart, and the counter does so within
  // one; process 4321 starts with "test-device-4321-1".
  static std::atomic<int> n{0};
  Json json(PostAction(server, "NEWREGISTERLOGIN",
                       {{"DEVICE_ID",
                         "test-device-" + std::to_string(getpid()) + "-" + std::to_string(++n)},
                        {"AGE", "-1"},
                        {"NATION", "-1"},
                        {"GENDER", "-1"}})
                .body);
  return Number(json.root(), "ID");
}

}  // namespace devserver::testing

/*
 * Offers the catalogue requests shared by the dev server tests, with replies turned into structs
 * that own their strings and stay valid after the reply is gone.
 */
#pragma once

#include <string>
#include <vector>

#include "tests/devserver/test_support.hpp"

namespace devserver::testing {

struct CategoryInfo {
  int64_t id = 0;
  std::string name;
  int64_t priority = 0;
  bool has_subcategories = false;
  bool is_map = false;
};

struct PlaceInfo {
  int64_t id = 0;
  std::string name;
  std::string package;
};

// An empty result can mean a refused request as well as a city without categories.
std::vector<CategoryInfo> CategoriesOf(const Server& server, const std::string& city,
                                       const std::string& lang = "ENGLISH");
std::vector<int64_t> SubcategoriesOf(const Server& server, const std::string& city,
                                     int64_t category);
// The places of a reply's "LUGARES".
std::vector<PlaceInfo> PlacesIn(const Json& reply);
// Gives the same empty list for a refused request as for a category without places.
std::vector<PlaceInfo> PlacesOfCategory(const Server& server, const std::string& city,
                                        int64_t category);
// A fresh anonymous user's id.
int64_t NewAnonymousUser(const Server& server);

}  // namespace devserver::testing

#pragma once

#include <string>

#include "tests/devserver/test_support.hpp"

namespace devserver::testing {

// Real identifiers of the shared server's demo data and a signed-up user, so that every
// action can be sent a form that succeeds.
struct DemoIds {
  std::string city;
  int64_t plain_category = 0;   // without subcategories
  int64_t parent_category = 0;  // with subcategories
  int64_t subcategory = 0;
  int64_t place = 0;
  int64_t bookable_place = 0;
  int64_t tourist_category = 0;
  int64_t user = 0;
  std::string mail, password;
};

const DemoIds& Ids();

// The fields between "ACTION" and "LENGUAGE" of a form that succeeds for `action`.
Fields GoodFields(const std::string& action);

// The whole form: "ACTION", GoodFields, then "LENGUAGE" unless the action goes without it.
Fields GoodForm(const std::string& action, const std::string& language = "SPANISH");

}  // namespace devserver::testing

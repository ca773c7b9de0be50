// Replies that the fuzz targets found to misbehave, kept so they stay fixed.

#include <gtest/gtest.h>

#include "backend/account_requests.hpp"

namespace backend {
namespace {

// A member name may be written with escapes; it is the same name, and its value is as secret.
TEST(RedactSecretsFuzzRegressions, EscapedMemberNamesAreMaskedToo) {
  struct Case {
    const char* name;
    const char* body;
    const char* logged;
  };
  const Case cases[] = {
      {"escaped letter", R"({"PASS\u0057ORD":"hunter2"})", R"({"PASS\u0057ORD":"***"})"},
      {"escaped lower case", R"({"access_\u0074oken" : "EAAB"})",
       R"({"access_\u0074oken" : "***"})"},
      {"escaped solidus inside", R"({"fb\/Id":1,"FB\u0049D":1015})",
       R"({"fb\/Id":1,"FB\u0049D":"***"})"},
      {"escaped but not secret", R"({"N\u0041ME":"Ana"})", R"({"N\u0041ME":"Ana"})"},
      {"bad escape keeps the name as written", R"({"SECRET\x":"v"})", R"({"SECRET\x":"***"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactSecrets(c.body), c.logged) << c.name;
}

}  // namespace
}  // namespace backend

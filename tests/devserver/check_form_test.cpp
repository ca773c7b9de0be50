/*
 * Checks how CheckForm judges a posted form against the spec of an action. Each row of the case
 * table runs through one parameterised test: FindAction supplies the spec, CheckForm returns a
 * request or an error text, and the row's own error text decides which of the two is expected. A
 * separate test pins the table of actions by its size and by exact names.
 */
#include <gtest/gtest.h>

#include "devserver/protocol.hpp"

namespace devserver {
namespace {

struct Case {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  // The action whose spec is looked up, kept apart from the ACTION field in the form so that a row
  // can make the two disagree.
  const char* action;
  std::vector<FormField> fields;
  std::string error;  // part of the failure text; empty when the form passes
};

// GoogleTest finds this by argument type and prints the name of a failing case instead of its raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class CheckFormTest : public ::testing::TestWithParam<Case> {};

TEST_P(CheckFormTest, AcceptsTheAppsFormOnly) {
  const Case& c = GetParam();
  const ActionSpec* spec = FindAction(c.action);
  ASSERT_NE(spec, nullptr);
  auto request = CheckForm(*spec, Form{c.fields});
  // An empty error would be found in every string, so it cannot serve as a pattern and marks the
  // passing rows instead.
  if (c.error.empty()) {
    ASSERT_TRUE(request.ok()) << request.error();
    EXPECT_EQ(request->action, c.action);
    // An accepted request carries as many fields as the spec lists.
    EXPECT_EQ(request->fields.size(), spec->fields.size());
  } else {
    ASSERT_FALSE(request.ok());
    // A substring match lets a row give just the telling part, such as "missing field PASSWORD",
    // and leaves the rest of the wording free to change.
    EXPECT_NE(request.error().find(c.error), std::string::npos) << request.error();
  }
}

// The first row is the accepted LOGIN form: ACTION, USERNAME, PASSWORD, LENGUAGE, in that order.
// Most refused rows depart from that form or from the GETSTATES one in a single respect, so the
// expected text points at one rule.
const Case kCases[] = {
    {"Login",
     "LOGIN",
     {{"ACTION", "LOGIN"}, {"USERNAME", "a"}, {"PASSWORD", "b"}, {"LENGUAGE", "NONE"}},
     ""},
    {"VersionCheckHasNoLanguage", "TEST_VERSION", {{"ACTION", "TEST_VERSION"}}, ""},
    {"VersionCheckRefusesLanguage",
     "TEST_VERSION",
     {{"ACTION", "TEST_VERSION"}, {"LENGUAGE", "SPANISH"}},
     "unexpected field LENGUAGE"},
    {"StatesHaveOnlyLanguage", "GETSTATES", {{"ACTION", "GETSTATES"}, {"LENGUAGE", "ENGLISH"}}, ""},
    {"ActionNotFirst",
     "LOGIN",
     {{"USERNAME", "a"}, {"ACTION", "LOGIN"}},
     "first field must be ACTION"},
    {"ActionDisagreesWithAddress",
     "LOGIN",
     {{"ACTION", "REGISTER"}, {"USERNAME", "a"}, {"PASSWORD", "b"}, {"LENGUAGE", "NONE"}},
     "does not match"},
    {"ActionCaseMatters",
     "RecoverPassword",
     {{"ACTION", "RECOVERPASSWORD"}, {"USERNAME", "a"}, {"PASSWORD", "b"}, {"LENGUAGE", "NONE"}},
     "does not match"},
    {"MissingField",
     "LOGIN",
     {{"ACTION", "LOGIN"}, {"USERNAME", "a"}, {"LENGUAGE", "NONE"}},
     "missing field PASSWORD"},
    {"MissingLanguage",
     "LOGIN",
     {{"ACTION", "LOGIN"}, {"USERNAME", "a"}, {"PASSWORD", "b"}},
     "missing field LENGUAGE"},
    {"EmptyField",
     "LOGIN",
     {{"ACTION", "LOGIN"}, {"USERNAME", ""}, {"PASSWORD", "b"}, {"LENGUAGE", "NONE"}},
     "empty field USERNAME"},
    {"FieldsOutOfOrder",
     "LOGIN",
     {{"ACTION", "LOGIN"}, {"PASSWORD", "b"}, {"USERNAME", "a"}, {"LENGUAGE", "NONE"}},
     "out of order"},
    {"ExtraField",
     "LOGIN",
     {{"ACTION", "LOGIN"}, {"USERNAME", "a"}, {"PASSWORD", "b"}, {"LENGUAGE", "NONE"}, {"X", "1"}},
     "unexpected field X"},
    {"UnknownLanguage",
     "GETSTATES",
     {{"ACTION", "GETSTATES"}, {"LENGUAGE", "FRENCH"}},
     "LENGUAGE must be"},
    {"LanguageIsCaseSensitive",
     "GETSTATES",
     {{"ACTION", "GETSTATES"}, {"LENGUAGE", "spanish"}},
     "LENGUAGE must be"},
};

INSTANTIATE_TEST_SUITE_P(Forms, CheckFormTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ActionTable, HoldsTheNineteenTableActionsAndTheFourNamedOnes) {
  const char* names[] = {"LOGIN",
                         "REGISTER",
                         "GETCATEGORIES",
                         "GETSUBCATEGORIES",
                         "GETPLACESBYCATEGORY",
                         "GETPLACESBYSUBCATEGORY",
                         "GETSTATES",
                         "GETCARROUSEL",
                         "GETPUBLICIDAD",
                         "ADDFAVORITOS",
                         "GETFAVORITOS",
                         "SENDRESERVATION",
                         "GETPROMOS",
                         "QUERYPLACE",
                         "GETCATEGORIESINFOTOURIST",
                         "GETPLACESBYCATEGORYINFOTOURIST",
                         "LOGINFB",
                         "GETMAPS",
                         "GETPLACE",
                         "TEST_VERSION",
                         "NEWREGISTERLOGIN",
                         "RecoverPassword",
                         "GETPLACESBYPROMOTION"};
  // The size check catches an action added to the table and the lookups catch one removed or
  // renamed, so this list has to change together with the table.
  EXPECT_EQ(Actions().size(), std::size(names));
  for (const char* name : names) EXPECT_NE(FindAction(name), nullptr) << name;
  // Lookup is case-sensitive: "RecoverPassword" is found above, yet its upper-case spelling is
  // not.
  EXPECT_EQ(FindAction("login"), nullptr);
  EXPECT_EQ(FindAction("RECOVERPASSWORD"), nullptr);
}

}  // namespace
}  // namespace devserver

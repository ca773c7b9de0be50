// What the entry and account forms accept, case by case.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "screens/account/form_checks.hpp"

namespace screens {
namespace {

using localization::LENGUAJE;

// The texts are UTF-8, so bytes and units differ: "contraseña" is 11 bytes but 10 units, and the
// seven euro signs are 21 bytes but 7 units. The four-byte character becomes a surrogate pair, so
// with "abc" it gives 2 + 3 = 5. Its literal is closed before "abc" because a hex escape takes in
// the hex digits after it, and a, b and c are such digits.
TEST(Utf16Length, CountsCodeUnitsOfEachCharacter) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t units;
  } cases[] = {
      {"empty", "", 0},
      {"ascii", "password", 8},
      {"two-byte letters count one each", "contraseña", 10},
      {"three-byte symbols count one each", "€€€€€€€", 7},
      {"characters beyond the basic plane count two", "\xF0\x9F\x94\x91" "abc", 5},
      {"blanks count", "        ", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.name;
}

// A field counts as given as soon as it is not empty. Nothing is trimmed and the age is not read
// as a number, so a single blank passes for both age and country.
TEST(EntryForm, NeedsAgeCountryAndGender) {
  struct Case {
    const char* name;
    std::string_view age, nation, gender;
    bool complete;
  } cases[] = {
      {"all three", "34", "Canada", "Female", true},
      {"no gender chosen", "34", "Canada", "", false},
      {"no age", "", "Canada", "Male", false},
      {"no country", "34", "", "Other", false},
      {"blanks are text", " ", " ", "Other", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EntryFormComplete(c.age, c.nation, c.gender), c.complete) << c.name;
}

// Signing in has no minimum length: "x" is enough here, while the forms that set a password want 8
// units.
TEST(LoginForm, NeedsMailAndPassword) {
  EXPECT_TRUE(LoginFormComplete("ana@example.com", "x"));
  EXPECT_FALSE(LoginFormComplete("", "secret-pass"));
  EXPECT_FALSE(LoginFormComplete("ana@example.com", ""));
  EXPECT_TRUE(LoginFormComplete(" ", " "));
}

// Refused rows depart from `good` in one respect, so a failing row names the rule that broke.
// Length is measured in UTF-16 units: the four-byte character plus six digits is 7 characters but
// 2 + 6 = 8 units, and passes. The two passwords are compared exactly, case included.
TEST(RegisterForm, AcceptsOnlyFullFormsWithARepeatedLongPassword) {
  const RegisterForm good{"Ana", "Pérez", "ana@example.com", "12345678", "12345678", "555"};
  struct Case {
    const char* name;
    RegisterForm form;
    bool valid;
  } cases[] = {
      {"complete, 8 characters", good, true},
      {"7 characters", {"Ana", "Pérez", "ana@example.com", "1234567", "1234567", "555"}, false},
      {"7 letters but 8 code units",
       {"Ana", "Pérez", "ana@example.com",
        "\xF0\x9F\x94\x91"
        "123456",
        "\xF0\x9F\x94\x91"
        "123456",
        "555"},
       true},
      {"repeated differently",
       {"Ana", "Pérez", "ana@example.com", "12345678", "12345679", "555"},
       false},
      {"repeated in another case",
       {"Ana", "Pérez", "ana@example.com", "Password", "password", "555"},
       false},
      {"no name", {"", "Pérez", "ana@example.com", "12345678", "12345678", "555"}, false},
      {"no last name", {"Ana", "", "ana@example.com", "12345678", "12345678", "555"}, false},
      {"no mail", {"Ana", "Pérez", "", "12345678", "12345678", "555"}, false},
      {"no phone", {"Ana", "Pérez", "ana@example.com", "12345678", "12345678", ""}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(RegisterFormValid(c.form), c.valid) << c.name;
}

// The password follows the same limit as in registration: 7 refused, 8 accepted. In the last row
// the two empty passwords are equal, so a match alone must not be enough.
TEST(RecoverForm, AcceptsAMailAndALongPasswordTypedTwice) {
  struct Case {
    const char* name;
    std::string_view mail, password, confirm;
    bool valid;
  } cases[] = {
      {"8 characters", "ana@example.com", "12345678", "12345678", true},
      {"7 characters", "ana@example.com", "1234567", "1234567", false},
      {"different", "ana@example.com", "12345678", "87654321", false},
      {"no mail", "", "12345678", "12345678", false},
      {"nothing", "", "", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecoverFormValid(c.mail, c.password, c.confirm), c.valid) << c.name;
}

// NONE, the state without a chosen language, gets the English text, so a new language would too
// unless it is given its own case.
TEST(AccountAlerts, SpanishOnlyWhenSpanishIsCurrent) {
  EXPECT_EQ(RegisterRefusedAlert(LENGUAJE::SPANISH).text, "Verifica que los datos sean correctos.");
  EXPECT_EQ(RegisterRefusedAlert(LENGUAJE::ENGLISH).text, "Verify that the data is correct.");
  EXPECT_EQ(RegisterRefusedAlert(LENGUAJE::NONE).text, "Verify that the data is correct.");
  EXPECT_EQ(RecoverRefusedAlert(LENGUAJE::SPANISH).text, "Datos incorrectos.");
  EXPECT_EQ(RecoverRefusedAlert(LENGUAJE::NONE).text, "Wrong data.");
  EXPECT_EQ(RecoverRefusedAlert(LENGUAJE::ENGLISH).title, "Error");
}

}  // namespace
}  // namespace screens

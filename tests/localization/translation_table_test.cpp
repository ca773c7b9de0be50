/*
 * Checks the translation table as plain data, once as a whole and once against texts written out
 * here. The first test walks the entries for empty texts and for repeated English texts, which
 * serve as the keys. The second compares fixed positions and then a sample of pairs found by
 * search. Both pin the size at 55, so adding an entry means changing both counts.
 */
#include "localization/translation_table.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace localization {
namespace {

TEST(TranslationTable, EveryEntryHasBothTextsAndKeysAreDistinct) {
  const auto table = TranslationTable();
  EXPECT_EQ(table.size(), 55u);
  std::set<std::string_view> keys;
  for (const Translation& t : table) {
    SCOPED_TRACE(std::string(t.english));
    EXPECT_FALSE(t.english.empty());
    EXPECT_FALSE(t.spanish.empty());
    EXPECT_TRUE(keys.insert(t.english).second) << "duplicate key";
  }
}

// Spot checks of accents, inverted marks and the trailing-asterisk pairs, byte for byte (UTF-8),
// and of the insertion order at both ends.
TEST(TranslationTable, HoldsTheExactTexts) {
  const auto table = TranslationTable();
  // Ends the test on a wrong size, because the fixed indexes below could read past the end of a
  // shorter table.
  ASSERT_EQ(table.size(), 55u);
  EXPECT_EQ(table.front().english, "Name*");
  EXPECT_EQ(table.front().spanish, "Nombre*");
  // The layouts' texts come first; the start-up notices follow them.
  EXPECT_EQ(table[44].english, "Continue without registration");
  EXPECT_EQ(table[44].spanish, "Continuar sin registrarse");
  EXPECT_EQ(table[45].english, "People");
  EXPECT_EQ(table[45].spanish, "Personas");
  EXPECT_EQ(table.back().english, "The app works until it is closed, but cannot save in");

  // A hex escape takes in all the hex digits that follow it, so a literal is split where the next
  // letter is one: \xA9 joined to "fono" would be read as \xA9f.
  const Translation expected[] = {
      {"Phone*",
       "Tel\xC3\xA9"
       "fono*"},
      {"Password* (8 characters at least)",
       "Contrase\xC3\xB1"
       "a* (Al menos 8 caracteres)"},
      {"LIVE THE EXPERIENCE!", "\xC2\xA1VIVE LA EXPERIENCIA!"},
      {"Forgot your password?",
       "\xC2\xBFOlvidaste tu contrase\xC3\xB1"
       "a?"},
      {"MENU", "MEN\xC3\x9A"},
      {"WE HELP YOU TO GET THERE!", "\xC2\xA1TE AYUDAMOS A LLEGAR AH\xC3\x8D!"},
      {"CALL US", "LL\xC3\x81MANOS"},
      {"TOURIST INFO", "INFORMACI\xC3\x93N TUR\xC3\x8DSTICA"},
      {"What are you looking for?", "\xC2\xBFQu\xC3\xA9 es lo que est\xC3\xA1s buscando?"},
      {"Where are you from?:",
       "\xC2\xBF"
       "De d\xC3\xB3nde nos visitas?:"},
      {"Terms and Condition", "T\xC3\xA9rminos y condiciones"},
      {"Mail*", "Correo*"},
      {"Mail", "Correo"},
      {"SIGN IN", "LOGEARSE"},
  };
  for (const Translation& e : expected) {
    SCOPED_TRACE(std::string(e.english));
    int found = 0;
    for (const Translation& t : table) {
      if (t.english == e.english) {
        ++found;
        EXPECT_EQ(t.spanish, e.spanish);
      }
    }
    EXPECT_EQ(found, 1);
  }
}

}  // namespace
}  // namespace localization

/*
 * Checks the manager's text lookup by itself, without a world or a device language. A manager
 * built directly has the whole translation table loaded but no language chosen, and a lookup gives
 * the Spanish text for an exact key or hands the input back. The language's names and numbers are
 * pinned as well.
 */
#include "localization/lenguaje_manager.hpp"

#include <gtest/gtest.h>

#include <string>

#include "localization/translation_table.hpp"

namespace localization {
namespace {

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class GetTextCase : public testing::TestWithParam<Case> {};

TEST_P(GetTextCase, TranslatesKeysAndReturnsOthersUnchanged) {
  const LenguajeManager lm;
  EXPECT_EQ(lm.GetText(GetParam().input), GetParam().expected);
}

// A key must match in full, byte for byte: case, blanks and a trailing asterisk all count, and the
// start of a key is not a key. The password text is split in two because a hex escape would
// otherwise take the "a" after it as another digit.
INSTANTIATE_TEST_SUITE_P(Texts, GetTextCase,
                         testing::Values(Case{"key", "MENU", "MEN\xC3\x9A"},
                                         Case{"lower_case", "menu", "menu"},
                                         Case{"title_case", "Menu", "Menu"}, Case{"empty", "", ""},
                                         Case{"password", "Password",
                                              "Contrase\xC3\xB1"
                                              "a"},
                                         Case{"asterisk_key", "Mail*", "Correo*"},
                                         Case{"plain_key", "Mail", "Correo"},
                                         Case{"leading_blank", " MAPS", " MAPS"},
                                         Case{"trailing_blank", "MAPS ", "MAPS "},
                                         Case{"translated_again", "MAPAS", "MAPAS"},
                                         Case{"prefix_of_key", "Password* (8", "Password* (8"},
                                         Case{"not_in_table", "Hello", "Hello"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Looking up does not depend on the current language; the caller decides when to ask.
TEST(LenguajeManager, GetTextIgnoresCurrentLanguage) {
  LenguajeManager lm;
  // NONE and ENGLISH still give "MAPAS", so a caller that wants English must not ask.
  for (LENGUAJE l : {LENGUAJE::NONE, LENGUAJE::ENGLISH, LENGUAJE::SPANISH}) {
    lm.currentLenguage = l;
    EXPECT_EQ(lm.GetText("MAPS"), "MAPAS");
  }
}

TEST(LenguajeManager, StartsWithNoLanguageAndTheWholeTable) {
  const LenguajeManager lm;
  EXPECT_EQ(lm.currentLenguage, LENGUAJE::NONE);
  // Equal sizes show that no entry was lost to a repeated key; the loop then checks that each key
  // leads to its own text.
  ASSERT_EQ(lm.LenguageDict.size(), TranslationTable().size());
  for (const Translation& t : TranslationTable()) {
    SCOPED_TRACE(std::string(t.english));
    EXPECT_EQ(lm.GetText(t.english), t.spanish);
  }
}

// Reordering the members or inserting one before the last would shift these numbers and fail here.
TEST(Lenguaje, MemberNamesAndValuesAreTheWireOnes) {
  EXPECT_EQ(LenguajeName(LENGUAJE::NONE), "NONE");
  EXPECT_EQ(LenguajeName(LENGUAJE::ENGLISH), "ENGLISH");
  EXPECT_EQ(LenguajeName(LENGUAJE::SPANISH), "SPANISH");
  EXPECT_EQ(static_cast<int>(LENGUAJE::NONE), 0);
  EXPECT_EQ(static_cast<int>(LENGUAJE::ENGLISH), 1);
  EXPECT_EQ(static_cast<int>(LENGUAJE::SPANISH), 2);
}

}  // namespace
}  // namespace localization

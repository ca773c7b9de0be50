/*
 * Checks that ContainsFolded searches without regard to case or Spanish accents and that
 * PlainUpper gives unaccented capitals.
 */
#include "devserver/text_fold.hpp"

#include <gtest/gtest.h>

namespace devserver {
namespace {

struct Case {
  const char* haystack;
  const char* needle;
  bool found;
};

TEST(ContainsFolded, IgnoresCaseAndSpanishAccents) {
  // Spaces still count, and an empty needle is found in any text.
  const Case cases[] = {
      {"Café Olé", "cafe", true},
      {"CAFÉ OLÉ", "olé", true},
      {"Cafetería Niño Dios", "NINO", true},
      {"Jardín Botánico", "jardin bot", true},
      {"Hotel Casa Ñandú", "ñandu", true},
      {"Pingüino", "pinguino", true},
      {"Mariscos", "marisco s", false},
      {"Taquería", "tequeria", false},
      {"", "a", false},
      {"abc", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContainsFolded(c.haystack, c.needle), c.found) << c.haystack << " / " << c.needle;
  }
}

TEST(PlainUpper, DropsAccentsAndMarksOtherLetters) {
  EXPECT_EQ(PlainUpper("Peña & #3"), "PENA & #3");
  // The dash takes several bytes in UTF-8 but must become a single question mark.
  EXPECT_EQ(PlainUpper("Tulum–Cobá"), "TULUM?COBA");
}

}  // namespace
}  // namespace devserver

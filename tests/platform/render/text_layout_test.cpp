#include "platform/render/text_layout.hpp"

#include <gtest/gtest.h>

namespace render {
namespace {

// Ten pixels per character, counting UTF-8 sequences as one character.
int Measure(std::string_view text) {
  int chars = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. "ñ" is C3 B1: C3 counts, B1
  // masked with C0 is 80 and does not, so it measures 10 pixels.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  return chars * 10;
}

struct Case {
  const char* name;
  const char* text;
  int width;
  bool wrap;
  std::vector<std::string> lines;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class LayOutTextTest : public testing::TestWithParam<Case> {};

TEST_P(LayOutTextTest, BreaksIntoLines) {
  const Case& c = GetParam();
  std::vector<TextLine> lines = LayOutText(c.text, c.width, c.wrap, Measure);
  std::vector<std::string> texts;
  for (const auto& line : lines) {
    texts.push_back(line.text);
    EXPECT_EQ(line.width, Measure(line.text));
    if (c.wrap) {
      // A line holds at least one character even when the width is smaller, so at width 5 a line
      // of 10 is accepted.
      EXPECT_LE(line.width, std::max(c.width, 10)) << line.text;
    }
  }
  EXPECT_EQ(texts, c.lines);
}

// Width 80 holds 8 characters: "uno dos" takes 7, while "tres cuatro" needs 11 and is split. In
// LongWordTailTakesNextWord the tail "ef" plus " g" makes 4 characters, exactly 40. Empty text
// gives no lines at all, but text of only spaces gives one empty line.
const Case kCases[] = {
    {"Empty", "", 100, true, {}},
    {"FitsOnOneLine", "hola mundo", 100, true, {"hola mundo"}},
    {"ExactWidthFits", "abcde fghij", 110, true, {"abcde fghij"}},
    {"WrapsBetweenWords", "uno dos tres cuatro", 80, true, {"uno dos", "tres", "cuatro"}},
    {"NoWrapKeepsLine", "uno dos tres cuatro", 80, false, {"uno dos tres cuatro"}},
    {"NewlinesAlwaysBreak", "a\nb", 100, false, {"a", "b"}},
    {"BlankLineKept", "a\n\nb", 100, true, {"a", "", "b"}},
    {"TrailingNewline", "a\n", 100, true, {"a", ""}},
    {"CollapsesBlanksAtBreak", "ab   cd", 30, true, {"ab", "cd"}},
    {"LongWordBroken", "abcdefghij", 40, true, {"abcd", "efgh", "ij"}},
    {"LongWordTailTakesNextWord", "abcdef g", 40, true, {"abcd", "ef g"}},
    {"MultibyteNotSplit", "ñáéíóú", 30, true, {"ñáé", "íóú"}},
    {"NarrowerThanOneChar", "ab", 5, true, {"a", "b"}},
    {"OnlySpaces", "   ", 100, true, {""}},
};

INSTANTIATE_TEST_SUITE_P(Table, LayOutTextTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace render

#include "core/optional_text.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace core {
namespace {

struct Case {
  const char* name;
  OptionalText text;
  bool present;
  std::string chars;
};

// Lengths around the inline limit, plus absent and empty, which must stay distinct.
const Case kCases[] = {
    {"absent", OptionalText(), false, ""},
    {"nullopt", OptionalText(std::nullopt), false, ""},
    {"null_pointer", OptionalText(static_cast<const char*>(nullptr)), false, ""},
    {"empty", OptionalText(""), true, ""},
    {"marker", OptionalText("NONE"), true, "NONE"},
    {"longest_inline", OptionalText("abcdefghijklmn"), true, "abcdefghijklmn"},
    {"shortest_heap", OptionalText("abcdefghijklmno"), true, "abcdefghijklmno"},
    {"long", OptionalText(std::string(300, 'x')), true, std::string(300, 'x')},
    {"accents", OptionalText("Teléfono"), true, "Teléfono"},
    {"embedded_zero", OptionalText(std::string_view("a\0b", 3)), true, std::string("a\0b", 3)},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class OptionalTextCase : public testing::TestWithParam<Case> {};

TEST_P(OptionalTextCase, KeepsPresenceAndCharacters) {
  const Case& c = GetParam();
  EXPECT_EQ(c.text.has_value(), c.present);
  EXPECT_EQ(c.text.view(), c.chars);
  EXPECT_EQ(c.text.size(), c.chars.size());
  EXPECT_EQ(c.text.c_str()[c.chars.size()], '\0');
}

TEST_P(OptionalTextCase, CopiesAndMovesKeepTheValue) {
  const Case& c = GetParam();
  OptionalText copy = c.text;
  EXPECT_EQ(copy, c.text);
  EXPECT_EQ(copy.view(), c.chars);
  if (c.present) {
    EXPECT_NE(copy.view().data(), c.text.view().data());
  }

  OptionalText moved = std::move(copy);
  EXPECT_EQ(moved, c.text);
  EXPECT_FALSE(copy.has_value());  // NOLINT: a moved-from text is absent

  OptionalText assigned = "something else entirely, long enough for the heap";
  assigned = moved;
  EXPECT_EQ(assigned, c.text);
  assigned = std::move(moved);
  EXPECT_EQ(assigned, c.text);
  const OptionalText& same = assigned;
  assigned = same;  // self-assignment keeps the value
  EXPECT_EQ(assigned, c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, OptionalTextCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OptionalText, AbsentEqualsOnlyAbsent) {
  const OptionalText absent;
  EXPECT_EQ(absent, OptionalText());
  EXPECT_NE(absent, OptionalText(""));
  EXPECT_FALSE(absent == "");
  EXPECT_FALSE(absent == std::string());
  EXPECT_FALSE(absent == "NONE");
  EXPECT_TRUE(absent == static_cast<const char*>(nullptr));
  EXPECT_TRUE(OptionalText("") == "");
  EXPECT_TRUE(OptionalText("NONE") == "NONE");
  EXPECT_TRUE("NONE" == OptionalText("NONE"));
  EXPECT_FALSE(OptionalText("NONE") == "none");
  EXPECT_TRUE(OptionalText(std::string(20, 'a')) == std::string(20, 'a'));
  EXPECT_FALSE(OptionalText(std::string(20, 'a')) == std::string(21, 'a'));
}

TEST(OptionalText, ReassigningBetweenInlineAndHeap) {
  OptionalText t = "short";
  t = std::string(100, 'h');
  EXPECT_EQ(t.view(), std::string(100, 'h'));
  t = "tiny";
  EXPECT_EQ(t.view(), "tiny");
  t = OptionalText();
  EXPECT_FALSE(t.has_value());
  t = std::string(40, 'z');
  t = t.view().substr(10);  // from its own characters
  EXPECT_EQ(t.view(), std::string(30, 'z'));
}

TEST(OptionalText, StreamsWriteNothingForAbsentButPrintersShowIt) {
  std::ostringstream log;
  log << "call: " << OptionalText() << "|" << OptionalText("555");
  EXPECT_EQ(log.str(), "call: |555");
  EXPECT_EQ(testing::PrintToString(OptionalText()), "(absent)");
  EXPECT_EQ(testing::PrintToString(OptionalText("")), "\"\"");
}

}  // namespace
}  // namespace core

/*
 * Checks that a Text keeps absent apart from empty and holds its characters whether they fit
 * inline or need the heap. The table kCases feeds the TextCase tests, which read, copy and move
 * each value. The plain tests cover comparison, reassignment between the two kinds of storage, and
 * printing.
 */
#include "core/text.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace core {
namespace {

struct Case {
  const char* name;
  Text text;
  // When this is false, chars must be empty, because an absent text still reads as an empty view
  // of size 0.
  bool present;
  std::string chars;
};

// Lengths around the inline limit, plus absent and empty, which must stay distinct.
const Case kCases[] = {
    {"absent", Text(), false, ""},
    {"nullopt", Text(std::nullopt), false, ""},
    {"null_pointer", Text(static_cast<const char*>(nullptr)), false, ""},
    {"empty", Text(""), true, ""},
    {"marker", Text("NONE"), true, "NONE"},
    {"longest_inline", Text("abcdefghijklmn"), true, "abcdefghijklmn"},
    {"shortest_heap", Text("abcdefghijklmno"), true, "abcdefghijklmno"},
    {"long", Text(std::string(300, 'x')), true, std::string(300, 'x')},
    {"accents", Text("Teléfono"), true, "Teléfono"},
    {"embedded_zero", Text(std::string_view("a\0b", 3)), true, std::string("a\0b", 3)},
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class TextCase : public testing::TestWithParam<Case> {};

TEST_P(TextCase, KeepsPresenceAndCharacters) {
  const Case& c = GetParam();
  EXPECT_EQ(c.text.has_value(), c.present);
  EXPECT_EQ(c.text.view(), c.chars);
  EXPECT_EQ(c.text.size(), c.chars.size());
  // The terminator is looked up by size, so "a\0b" must have its own at index 3, after the
  // embedded zero. An absent text must also give a readable, empty C string.
  EXPECT_EQ(c.text.c_str()[c.chars.size()], '\0');
}

TEST_P(TextCase, CopiesAndMovesKeepTheValue) {
  const Case& c = GetParam();
  Text copy = c.text;
  EXPECT_EQ(copy, c.text);
  EXPECT_EQ(copy.view(), c.chars);
  if (c.present) {
    // A present copy needs characters of its own, inline or on the heap. An absent one has none to
    // compare.
    EXPECT_NE(copy.view().data(), c.text.view().data());
  }

  Text moved = std::move(copy);
  EXPECT_EQ(moved, c.text);
  EXPECT_FALSE(copy.has_value());  // NOLINT: a moved-from text is absent

  // The target starts on the heap, so every case also has to replace a heap value, the absent and
  // inline ones included.
  Text assigned = "something else entirely, long enough for the heap";
  assigned = moved;
  EXPECT_EQ(assigned, c.text);
  assigned = std::move(moved);
  EXPECT_EQ(assigned, c.text);
  const Text& same = assigned;
  assigned = same;  // self-assignment keeps the value
  EXPECT_EQ(assigned, c.text);
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, TextCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Text, AbsentEqualsOnlyAbsent) {
  const Text absent;
  EXPECT_EQ(absent, Text());
  EXPECT_NE(absent, Text(""));
  EXPECT_FALSE(absent == "");
  EXPECT_FALSE(absent == std::string());
  EXPECT_FALSE(absent == "NONE");
  // A null pointer counts as absent, while "" is a present, empty text.
  EXPECT_TRUE(absent == static_cast<const char*>(nullptr));
  EXPECT_TRUE(Text("") == "");
  EXPECT_TRUE(Text("NONE") == "NONE");
  EXPECT_TRUE("NONE" == Text("NONE"));
  EXPECT_FALSE(Text("NONE") == "none");
  EXPECT_TRUE(Text(std::string(20, 'a')) == std::string(20, 'a'));
  EXPECT_FALSE(Text(std::string(20, 'a')) == std::string(21, 'a'));
}

TEST(Text, ReassigningBetweenInlineAndHeap) {
  Text t = "short";
  t = std::string(100, 'h');
  EXPECT_EQ(t.view(), std::string(100, 'h'));
  t = "tiny";
  EXPECT_EQ(t.view(), "tiny");
  t = Text();
  EXPECT_FALSE(t.has_value());
  t = std::string(40, 'z');
  // The view points into the buffer being replaced, so the assignment must take its 30 characters
  // (40 less the first 10) before that buffer is released or overwritten.
  t = t.view().substr(10);  // from its own characters
  EXPECT_EQ(t.view(), std::string(30, 'z'));
}

TEST(Text, StreamsWriteNothingForAbsentButPrintersShowIt) {
  std::ostringstream log;
  log << "call: " << Text() << "|" << Text("555");
  EXPECT_EQ(log.str(), "call: |555");
  // GoogleTest's printer must tell absent from empty, or a failed comparison of the two would show
  // the same text twice.
  EXPECT_EQ(testing::PrintToString(Text()), "(absent)");
  EXPECT_EQ(testing::PrintToString(Text("")), "\"\"");
}

}  // namespace
}  // namespace core

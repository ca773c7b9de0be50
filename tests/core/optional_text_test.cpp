/*
 * Checks a text type that may be absent, holds up to 14 characters inline, and otherwise owns a
 * heap block or borrows characters from a TextArena. The first half runs a table of values through
 * construction, copying, moving, comparing and printing. The second half fills texts with AssignIn
 * and then copies, moves or overwrites them. The lifetime rule tested throughout is that a text
 * borrows only in the object AssignIn filled, which needs the arena alive, while copied and moved
 * texts own their characters.
 */
#include "core/optional_text.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace core {
namespace {

struct Case {
  const char* name;
  OptionalText text;
  bool present;
  // The characters expected from view(), which is empty for an absent text too; present is what
  // tells the two apart.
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

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without
// it, the struct would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class OptionalTextCase : public testing::TestWithParam<Case> {};

TEST_P(OptionalTextCase, KeepsPresenceAndCharacters) {
  const Case& c = GetParam();
  EXPECT_EQ(c.text.has_value(), c.present);
  EXPECT_EQ(c.text.view(), c.chars);
  EXPECT_EQ(c.text.size(), c.chars.size());
  // The terminator must be there at every length, and for an absent text as well, where c_str()
  // still has to return a readable empty string. With the embedded zero, index 3 is checked, past
  // the zero that belongs to the value.
  EXPECT_EQ(c.text.c_str()[c.chars.size()], '\0');
}

TEST_P(OptionalTextCase, CopiesAndMovesKeepTheValue) {
  const Case& c = GetParam();
  OptionalText copy = c.text;
  EXPECT_EQ(copy, c.text);
  EXPECT_EQ(copy.view(), c.chars);
  if (c.present) {
    // A copy must have its own storage; a shared buffer would pass the comparisons above. Absent
    // texts are left out, since they have no characters to keep apart.
    EXPECT_NE(copy.view().data(), c.text.view().data());
  }

  OptionalText moved = std::move(copy);
  EXPECT_EQ(moved, c.text);
  EXPECT_FALSE(copy.has_value());  // NOLINT: a moved-from text is absent

  // Starts from a long value, so the assignment has to replace an existing heap block, even when
  // the new value is absent or inline.
  OptionalText assigned = "something else entirely, long enough for the heap";
  assigned = moved;
  EXPECT_EQ(assigned, c.text);
  assigned = std::move(moved);
  EXPECT_EQ(assigned, c.text);
  // Assigning through a reference avoids the warning some compilers give for a plain
  // self-assignment.
  const OptionalText& same = assigned;
  assigned = same;  // self-assignment keeps the value
  EXPECT_EQ(assigned, c.text);
}

// GoogleTest builds test names from these, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Texts, OptionalTextCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Absent differs from the empty string and from the marker "NONE", in both directions of meaning:
// no value, an empty value and a placeholder are three states. A null char pointer counts as
// absent.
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

// Walks one object through inline, heap, inline, absent and heap again, so each change of storage
// has to release or replace what was there before.
TEST(OptionalText, ReassigningBetweenInlineAndHeap) {
  OptionalText t = "short";
  t = std::string(100, 'h');
  EXPECT_EQ(t.view(), std::string(100, 'h'));
  t = "tiny";
  EXPECT_EQ(t.view(), "tiny");
  t = OptionalText();
  EXPECT_FALSE(t.has_value());
  t = std::string(40, 'z');
  // The right side is a view into t's own buffer, so the new characters must be taken before the
  // old block is freed. Dropping 10 of the 40 leaves 30.
  t = t.view().substr(10);  // from its own characters
  EXPECT_EQ(t.view(), std::string(30, 'z'));
}

// In a stream an absent text looks like an empty one, while GoogleTest's output tells them apart,
// so a failed comparison between the two remains readable.
TEST(OptionalText, StreamsWriteNothingForAbsentButPrintersShowIt) {
  std::ostringstream log;
  log << "call: " << OptionalText() << "|" << OptionalText("555");
  EXPECT_EQ(log.str(), "call: |555");
  EXPECT_EQ(testing::PrintToString(OptionalText()), "(absent)");
  EXPECT_EQ(testing::PrintToString(OptionalText("")), "\"\"");
}

// Texts taken into an arena: inline when short, borrowed when long, of any length up to several
// chunks. Whatever copies or moves them out owns its characters, so it outlives the arena.
class BorrowedText : public testing::TestWithParam<std::size_t> {
 protected:
  // Repeats the alphabet instead of one letter, so characters copied from a wrong offset show up
  // as a difference.
  static std::string Chars(std::size_t n) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
  }
  // Held by pointer so that a test can destroy the arena while its texts are still in scope.
  std::unique_ptr<TextArena> arena_ = std::make_unique<TextArena>();
};

TEST_P(BorrowedText, KeepsTheCharactersAndBorrowsOnlyWhenLong) {
  const std::string chars = Chars(GetParam());
  OptionalText t;
  t.AssignIn(chars, *arena_);
  EXPECT_TRUE(t.has_value());
  EXPECT_EQ(t.view(), chars);
  EXPECT_EQ(t.c_str()[chars.size()], '\0');
  // The limit is 14 characters: 14 stay inline and 15 are borrowed.
  EXPECT_EQ(t.borrowed(), chars.size() > 14);
  EXPECT_EQ(t, OptionalText(chars));
}

TEST_P(BorrowedText, CopiesAndMovesOutOwnTheirCharactersAndOutliveTheArena) {
  const std::string chars = Chars(GetParam());
  OptionalText source;
  source.AssignIn(chars, *arena_);
  OptionalText copied(source);
  OptionalText copy_assigned = "something long enough to be on the heap";
  copy_assigned = source;
  OptionalText moved_from_a, moved_from_b;
  moved_from_a.AssignIn(chars, *arena_);
  moved_from_b.AssignIn(chars, *arena_);
  OptionalText moved(std::move(moved_from_a));
  OptionalText move_assigned = "another text long enough for the heap";
  move_assigned = std::move(moved_from_b);
  EXPECT_FALSE(moved_from_a.has_value());  // NOLINT: a moved-from text is absent
  EXPECT_FALSE(moved_from_b.has_value());  // NOLINT

  // Growing past 16 moves the first 16 texts; the 17th stays where it was read, borrowing.
  std::vector<OptionalText> grown(16);
  for (OptionalText& t : grown) t.AssignIn(chars, *arena_);
  // With the 16 slots full, this usually forces the vector to reallocate, which relocates the
  // earlier texts; the new element is filled after that, in its final place.
  grown.emplace_back().AssignIn(chars, *arena_);
  EXPECT_EQ(grown.back().borrowed(), chars.size() > 14);

  arena_.reset();  // under ASan, a text still borrowing would fault on the reads below
  for (const OptionalText* t : {&copied, &copy_assigned, &moved, &move_assigned}) {
    EXPECT_FALSE(t->borrowed());
    EXPECT_EQ(t->view(), chars);
  }
  // Stops before the 17th text, which for long lengths still points into the destroyed arena and
  // must not be read.
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_FALSE(grown[i].borrowed());
    EXPECT_EQ(grown[i].view(), chars);
  }
}

// Replacing a borrowed text must neither free nor write over arena memory. The neighbour was taken
// first from the same arena, and its characters are checked at the end, after four rounds of
// assignments.
TEST_P(BorrowedText, AssigningOverABorrowedTextLeavesTheArenaAlone) {
  const std::string chars = Chars(GetParam());
  OptionalText neighbour, t;
  neighbour.AssignIn(chars, *arena_);
  for (const OptionalText& next : {OptionalText(), OptionalText("short"),
                                   OptionalText(std::string(40, 'h')), OptionalText(chars)}) {
    t.AssignIn(chars, *arena_);
    t = next;
    EXPECT_EQ(t, next);
    EXPECT_FALSE(t.borrowed());
    t.AssignIn(chars, *arena_);
    // Refills a text that is already borrowing; "again" fits inline, so the earlier borrowed
    // characters must simply be let go.
    t.AssignIn("again", *arena_);
    EXPECT_EQ(t.view(), "again");
  }
  const OptionalText& same = neighbour;
  neighbour = same;                    // self-assignment keeps the value
  EXPECT_EQ(neighbour.view(), chars);  // still readable after all that
}

INSTANTIATE_TEST_SUITE_P(Lengths, BorrowedText,
                         testing::Values(std::size_t{0}, std::size_t{14}, std::size_t{15},
                                         std::size_t{300}, std::size_t{5000}, std::size_t{40000}));

// The base of 15 keeps each text just over the inline limit, so they all borrow. At i = 101 the
// length is 15 + 3737 % 200 = 152, and at i = 800 it is 15 + 29600 = 29615.
TEST(TextArena, TextsOverManyChunksKeepTheirCharacters) {
  TextArena arena;
  std::vector<std::string> expected;
  std::vector<OptionalText> texts(3000);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Lengths from a few bytes to well past a chunk, so chunks of both kinds are taken.
    expected.push_back(
        std::string(15 + (i * 37) % (i % 100 == 0 ? 30000 : 200), static_cast<char>('A' + i % 26)));
    texts[i].AssignIn(expected.back(), arena);
  }
  // Checked in a second pass, once the arena has finished growing, so that a later chunk that
  // moved or overwrote earlier text would be noticed.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(texts[i].view(), expected[i]) << i;
    ASSERT_TRUE(texts[i].borrowed()) << i;
  }
  std::size_t chars = 0;
  // The extra one is for the terminator stored with each text.
  for (const std::string& s : expected) chars += s.size() + 1;
  EXPECT_GE(arena.capacity(), chars);
  // Bounds the waste over the whole run: the arena may hold less than 64 KiB beyond the characters
  // and their terminators.
  EXPECT_LT(arena.capacity(), chars + 64 * 1024);  // little left unused
}

}  // namespace
}  // namespace core

/*
 * Checks how ReadScript turns script text into commands, or into one error, without running any of
 * them. Two tables hold the bulk of the cases: rows of good one-line scripts with the fields their
 * single command must have, and rows of bad scripts with the line and part of the reason the error
 * must carry. Each table feeds a parameterized suite, so a row becomes a test under its own name.
 * The plain tests at the end cover what depends on several lines, such as line numbers across
 * comments and blank lines.
 */
#include "app/script_reader.hpp"

#include <gtest/gtest.h>

#include "engine/input.hpp"

namespace app {
namespace {

struct GoodCase {
  const char* name;
  const char* line;
  ScriptOp op;
  std::string target;
  std::string text;
  // Expected first number. For Frames and Key it is compared with the command's integer count
  // instead of its a, so "frames 12" puts 12 here.
  double a;
  double b;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoodCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadGoodLineTest : public testing::TestWithParam<GoodCase> {};

TEST_P(ReadGoodLineTest, Reads) {
  const GoodCase& c = GetParam();
  ScriptReadResult result = ReadScript(c.line);
  ASSERT_TRUE(result.ok()) << result.error;
  // Has to be an ASSERT: the next line indexes element 0, which would be out of bounds on an empty
  // list.
  ASSERT_EQ(result.commands.size(), 1u);
  const ScriptCommand& cmd = result.commands[0];
  EXPECT_EQ(cmd.op, c.op);
  // Lines count from 1, and the scripts in this table have just one line.
  EXPECT_EQ(cmd.line, 1);
  EXPECT_EQ(cmd.target, c.target);
  EXPECT_EQ(cmd.text, c.text);
  // These two commands carry a whole number. For Key it is the numeric value of the engine::Key,
  // so "key End" must give a count equal to kEnd.
  if (c.op == ScriptOp::Frames || c.op == ScriptOp::Key) {
    EXPECT_EQ(cmd.count, static_cast<long>(c.a));
  } else {
    EXPECT_DOUBLE_EQ(cmd.a, c.a);
  }
  // Checked for every command, so one without a second number must leave b at 0.
  EXPECT_DOUBLE_EQ(cmd.b, c.b);
}

// The text rows pin the blank, quote and comment rules. Blanks around unquoted text are dropped,
// but the two inside "Ana  María" stay. A # after blanks starts a comment, so "LogTest: started  #
// trailing comment" yields "LogTest: started", while Hotel#1 and a # inside quotes are kept.
// Quotes are also the way to give an empty text or a path with a blank in it.
const GoodCase kGood[] = {
    {"Frames", "frames 12", ScriptOp::Frames, "", "", 12, 0},
    {"FramesZero", "frames 0", ScriptOp::Frames, "", "", 0, 0},
    {"Seconds", "seconds 1.5", ScriptOp::Seconds, "", "", 1.5, 0},
    {"WaitForDefault", "wait-for Login", ScriptOp::WaitFor, "Login", "", kDefaultWaitTimeout, 0},
    {"WaitForTimeout", "wait-for Home 2.5", ScriptOp::WaitFor, "Home", "", 2.5, 0},
    {"Tap", "tap Canvas/Panel/Ok", ScriptOp::Tap, "Canvas/Panel/Ok", "", 0, 0},
    {"TapQuotedPath", "tap \"Canvas/Log in\"", ScriptOp::Tap, "Canvas/Log in", "", 0, 0},
    {"TapText", "tap-text Entrar como invitado", ScriptOp::TapText, "", "Entrar como invitado", 0,
     0},
    {"Type", "type Form/Mail  ana@example.com ", ScriptOp::Type, "Form/Mail", "ana@example.com", 0,
     0},
    {"TypeKeepsInnerBlanks", "type F/Name Ana  María", ScriptOp::Type, "F/Name", "Ana  María", 0,
     0},
    {"TypeQuotedEmpty", "type F/Name \"\"", ScriptOp::Type, "F/Name", "", 0, 0},
    {"TypeQuotedEscapes", R"(type F/Name "say \"hi\" \\ # not a comment")", ScriptOp::Type,
     "F/Name", R"(say "hi" \ # not a comment)", 0, 0},
    {"TypeHashInsideWord", "type F/Name Hotel#1", ScriptOp::Type, "F/Name", "Hotel#1", 0, 0},
    {"Submit", "submit Form/Mail", ScriptOp::Submit, "Form/Mail", "", 0, 0},
    {"Drag", "drag List/Viewport 0 -250.5", ScriptOp::Drag, "List/Viewport", "", 0, -250.5},
    {"Scroll", "scroll List -3", ScriptOp::Scroll, "List", "", -3, 0},
    {"Wheel", "wheel List/Strip 2 -0.5", ScriptOp::Wheel, "List/Strip", "", 2, -0.5},
    {"KeyShiftTab", "key Shift+Tab", ScriptOp::Key, "", "", static_cast<int>(engine::Key::kBackTab),
     0},
    {"KeyEnd", "key End", ScriptOp::Key, "", "", static_cast<int>(engine::Key::kEnd), 0},
    {"ExpectFocus", "expect-focus Form/Mail", ScriptOp::ExpectFocus, "Form/Mail", "", 0, 0},
    {"Pinch", "pinch Overlay/Maps/Map 80", ScriptOp::Pinch, "Overlay/Maps/Map", "", 80, 0},
    {"Shot", "shot home-1_a.png", ScriptOp::Shot, "home-1_a.png", "", 0, 0},
    {"ExpectView", "expect-view Home", ScriptOp::ExpectView, "Home", "", 0, 0},
    {"ExpectText", "expect-text Form/Title Bienvenido a Paseo", ScriptOp::ExpectText, "Form/Title",
     "Bienvenido a Paseo", 0, 0},
    {"ExpectLog", "expect-log LogTest: started  # trailing comment", ScriptOp::ExpectLog, "",
     "LogTest: started", 0, 0},
    {"AlertOk", "alert-ok", ScriptOp::AlertOk, "", "", 0, 0},
    {"Back", "  back\t", ScriptOp::Back, "", "", 0, 0},
    {"Quit", "quit\r", ScriptOp::Quit, "", "", 0, 0},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ReadGoodLineTest, testing::ValuesIn(kGood),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  const char* script;
  // The line the error must name, counted from 1 over the whole script.
  int line;
  const char* reason_part;
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadBadScriptTest : public testing::TestWithParam<BadCase> {};

TEST_P(ReadBadScriptTest, NamesLineAndReason) {
  const BadCase& c = GetParam();
  ScriptReadResult result = ReadScript(c.script);
  EXPECT_FALSE(result.ok());
  // A bad line discards the good ones before it as well: UnknownCommand starts with a valid
  // "frames 1", yet no command may come back.
  EXPECT_TRUE(result.commands.empty());
  EXPECT_EQ(result.error_line, c.line);
  // Only a part is looked for, so the rest of the message can change without breaking the row.
  EXPECT_NE(result.error.find(c.reason_part), std::string::npos) << result.error;
}

const BadCase kBad[] = {
    {"UnknownCommand", "frames 1\n\n  jump 3\n", 3, "unknown command 'jump'"},
    {"QuotedCommandWord", "\"tap\" X", 1, "unknown command"},
    {"CommandCase", "Frames 1", 1, "unknown command 'Frames'"},
    {"FramesMissing", "frames", 1, "usage: frames N"},
    {"FramesText", "frames ten", 1, "bad frame count"},
    {"FramesNegative", "frames -1", 1, "bad frame count"},
    {"FramesFraction", "frames 1.5", 1, "bad frame count"},
    {"FramesHuge", "frames 99999999999", 1, "bad frame count"},
    {"FramesExtra", "frames 1 2", 1, "usage"},
    {"SecondsNegative", "# c\nseconds -2", 2, "bad seconds"},
    {"SecondsNan", "seconds nan", 1, "bad seconds"},
    {"WaitForNoView", "wait-for", 1, "usage: wait-for"},
    {"WaitForZeroTimeout", "wait-for Home 0", 1, "bad time-out"},
    {"WaitForTooMany", "wait-for Home 1 2", 1, "usage"},
    {"TapNoPath", "tap", 1, "usage: tap PATH"},
    {"TapTwoPaths", "tap A B", 1, "usage"},
    {"TapTextNothing", "tap-text   # only a comment", 1, "usage"},
    {"TypeNoText", "type Form/Mail", 1, "usage: type PATH TEXT"},
    {"TypeQuoteThenMore", "type F \"a\" b", 1, "usage"},
    {"UnterminatedQuote", "type F \"abc", 1, "unterminated quote"},
    {"TextAfterQuote", "tap \"A\"B", 1, "text after closing quote"},
    {"DragMissingDy", "drag List 10", 1, "usage"},
    {"DragBadNumber", "drag List 10 x", 1, "bad distance"},
    {"ScrollBadAmount", "scroll List 1e9", 1, "bad amount"},
    {"WheelMissingDy", "wheel List 1", 1, "usage: wheel PATH DX DY"},
    {"KeyUnknown", "key tab", 1, "unknown key 'tab'"},
    {"KeyTwo", "key Tab Tab", 1, "usage: key NAME"},
    {"PinchMissingDistance", "pinch Overlay/Maps/Map", 1, "usage"},
    {"ShotClimbsOut", "shot ../etc", 1, "bad shot name"},
    {"ShotSlash", "shot a/b", 1, "bad shot name"},
    {"ShotHidden", "shot .x", 1, "bad shot name"},
    {"AlertOkArgs", "alert-ok now", 1, "usage: alert-ok"},
    {"QuitArgs", "quit 1", 1, "usage"},
    {"ExpectTextNoText", "expect-text A", 1, "usage"},
};

INSTANTIATE_TEST_SUITE_P(Table, ReadBadScriptTest, testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadScriptTest, KeepsOrderAndLineNumbersPastCommentsAndBlanks) {
  ScriptReadResult result = ReadScript(
      "# start\n"
      "frames 2\r\n"
      "\n"
      "   # indented comment\n"
      "tap A/B\n"
      "quit");
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.commands.size(), 3u);
  EXPECT_EQ(result.commands[0].line, 2);
  EXPECT_EQ(result.commands[1].line, 5);
  EXPECT_EQ(result.commands[1].target, "A/B");
  // The last line has no newline after it and must still be read.
  EXPECT_EQ(result.commands[2].line, 6);
  EXPECT_EQ(result.commands[2].op, ScriptOp::Quit);
}

TEST(ReadScriptTest, EmptyScriptHasNoCommands) {
  ScriptReadResult result = ReadScript("");
  EXPECT_TRUE(result.ok());
  EXPECT_TRUE(result.commands.empty());
}

TEST(ReadScriptTest, StopsAtFirstBadLine) {
  ScriptReadResult result = ReadScript("frames 1\nbogus\nalso-bogus\n");
  EXPECT_EQ(result.error_line, 2);
}

TEST(ScriptOpNameTest, RoundTripsThroughTheReader) {
  // Only commands that take no arguments fit here, because the bare name has to be a complete
  // script.
  for (ScriptOp op : {ScriptOp::AlertOk, ScriptOp::Back, ScriptOp::Quit}) {
    ScriptReadResult result = ReadScript(std::string(ScriptOpName(op)));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.commands.at(0).op, op);
  }
}

}  // namespace
}  // namespace app

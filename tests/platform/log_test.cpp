/*
 * Checks the log's three outputs: the lines held in memory, an optional file that may rotate, and
 * the echo to standard error. A write goes to each output by that output's own rules, so
 * recording, file and echo are tested apart. LogTest turns the echo off to keep the test output
 * quiet, while LogEchoTest captures standard error and compares it exactly. The file tests read
 * the file while the log still has it open, so lines must reach it as they are written.
 */
#include "platform/log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/platform/temp_dir.hpp"

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.set_echo(platform::LogEcho::None); }
  platform::Log log_;
};

TEST_F(LogTest, KeepsLinesInOrderWithTheirLevel) {
  log_.Write("LogTest: Inicio de proceso");
  log_.WriteError("<facebook> Failed To LOG IN");
  log_.Write("");
  ASSERT_EQ(log_.lines().size(), 3u);
  EXPECT_EQ(log_.lines()[1].level, platform::LogLevel::Error);
  EXPECT_EQ(log_.texts(), (std::vector<std::string>{"LogTest: Inicio de proceso",
                                                    "<facebook> Failed To LOG IN", ""}));
  EXPECT_TRUE(log_.Contains("LogTest: Inicio de proceso"));
  EXPECT_FALSE(log_.Contains("LogTest: Inicio"));  // whole lines only
  log_.Clear();
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(LogTest, AppendsToTheFileWhenAsked) {
  platform_test::TempDir dir;
  std::string path = dir / "device.log";
  std::ofstream(path) << "earlier run\n";
  // Written before the file was attached, so it stays in memory only: three lines are held, but
  // two are added to the file.
  log_.Write("before the file");
  ASSERT_TRUE(log_.AlsoWriteTo(path).ok());
  log_.Write("This system is in Ingles. ");
  log_.WriteError("second");
  EXPECT_EQ(ReadFile(path), "earlier run\nThis system is in Ingles. \nsecond\n");
  EXPECT_EQ(log_.lines().size(), 3u);
  EXPECT_FALSE(log_.AlsoWriteTo(dir / "missing/device.log").ok());
}

TEST_F(LogTest, RecordingCanBeSwitchedOff) {
  log_.set_recording(false);
  log_.Write("not kept");
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(LogTest, RotatingFileKeepsOneOlderFileAndTheWholeLines) {
  platform_test::TempDir dir;
  const std::string path = dir / "paseo.log";
  std::ofstream(path) << "0123456789\n";  // an earlier run's 11 bytes count towards the bound
  // The trace goes on after the second line: 12 + 6 = 18 fits "third", then the 36 bytes of the
  // long line force a move, and "last" forces another. That final move puts the long line alone in
  // .1 and drops the two lines that were there.
  ASSERT_TRUE(log_.AlsoWriteToRotating(path, 24).ok());
  log_.Write("first line");   // 11 + 11 = 22: fits
  log_.Write("second line");  // would pass 24: the file moves to .1 first
  log_.Write("third");
  log_.Write("a line longer than the bound itself");  // an empty file takes any line whole
  log_.Write("last");
  EXPECT_EQ(ReadFile(path + ".1"), "a line longer than the bound itself\n");
  EXPECT_EQ(ReadFile(path), "last\n");
  EXPECT_FALSE(log_.AlsoWriteToRotating(dir / "missing/paseo.log", 24).ok());
}

TEST_F(LogTest, RotationReplacesTheOlderFile) {
  platform_test::TempDir dir;
  const std::string path = dir / "paseo.log";
  std::ofstream(path + ".1") << "from long ago\n";
  // "one line" takes 9 bytes with its newline and fits in 10. Adding the 4 bytes of "two" would
  // make 13, so the file moves and overwrites the old .1.
  ASSERT_TRUE(log_.AlsoWriteToRotating(path, 10).ok());
  log_.Write("one line");
  log_.Write("two");
  EXPECT_EQ(ReadFile(path + ".1"), "one line\n");
  EXPECT_EQ(ReadFile(path), "two\n");
}

struct EchoCase {
  const char* name;
  platform::LogEcho echo;
  platform::LogLevel level;
  std::string text;
  std::string terminal;
};

// Has to be in the same namespace as EchoCase for GoogleTest to find it; failures then show the
// case's name.
void PrintTo(const EchoCase& c, std::ostream* os) {
  *os << c.name;
}

class LogEchoTest : public testing::TestWithParam<EchoCase> {};

TEST_P(LogEchoTest, ShowsOnTheTerminalAsTheEchoSays) {
  const EchoCase& c = GetParam();
  platform::Log log;
  log.set_echo(c.echo);
  // Capturing starts just before the write and the comparison is exact, so any extra output on
  // standard error fails the case as well.
  testing::internal::CaptureStderr();
  if (c.level == platform::LogLevel::Info) log.Write(c.text);
  if (c.level == platform::LogLevel::Warning) log.WriteWarning(c.text);
  if (c.level == platform::LogLevel::Error) log.WriteError(c.text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), c.terminal);
  EXPECT_EQ(log.texts(), std::vector<std::string>{c.text});  // recorded whatever the echo
}

using platform::LogEcho;
using platform::LogLevel;
// Longer than the 200 bytes an echoed problem may show, so it tells the cut form from the full
// one.
const std::string kLongReply = "{\"STATUS\":0,\"LUGARES\":[" + std::string(300, 'x') + "]}";
// The two bytes of ñ sit at offsets 199 and 200. A cut after 200 bytes would split the character,
// so the cut has to step back and keep 199.
const std::string kAccents = std::string(199, 'a') + "\xC3\xB1" + "b";

// Defined after the two strings because objects in one source file are initialized in order, and
// the table copies them. Line breaks and tabs become one space each, so "\r\t" leaves two spaces.
// Only problems get the prefix and the cut; information lines are shown plain and in full.
const EchoCase kEchoCases[] = {
    {"InfoIsQuietByDefault", LogEcho::Problems, LogLevel::Info, "{\"STATUS\":0}", ""},
    {"WarningIsNamed", LogEcho::Problems, LogLevel::Warning, "geocoding",
     "paseo: warning: geocoding\n"},
    {"ErrorIsNamed", LogEcho::Problems, LogLevel::Error, "an error", "paseo: error: an error\n"},
    {"ErrorTakesOneLine", LogEcho::Problems, LogLevel::Error, "bad\nreply\r\tbody",
     "paseo: error: bad reply  body\n"},
    {"LongErrorIsCut", LogEcho::Problems, LogLevel::Error, kLongReply,
     "paseo: error: " + kLongReply.substr(0, 200) + "...\n"},
    {"CutKeepsWholeCharacters", LogEcho::Problems, LogLevel::Error, kAccents,
     "paseo: error: " + std::string(199, 'a') + "...\n"},
    {"VerboseShowsInfoPlain", LogEcho::All, LogLevel::Info, "Get estados exitosamente",
     "Get estados exitosamente\n"},
    {"VerboseShowsAllOfALongLine", LogEcho::All, LogLevel::Info, kLongReply, kLongReply + "\n"},
    {"NoneShowsNoError", LogEcho::None, LogLevel::Error, "an error", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, LogEchoTest, testing::ValuesIn(kEchoCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

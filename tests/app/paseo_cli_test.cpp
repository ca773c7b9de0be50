// Runs the built `paseo` program, as CI and `make test` do, and checks its exit status and
// what it prints.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/command_run.hpp"

namespace {

using app_test::Outcome;

Outcome Paseo(const std::string& arguments, const std::string& environment = "") {
  // The shell's test layout: these runs check the shell, not the app.
  return app_test::RunCommand(environment + " " + std::string(PASEO_BINARY) + " --demo " +
                              arguments);
}

std::string WriteScript(const std::string& name, const std::string& text) {
  auto dir = std::filesystem::path(testing::TempDir()) / "paseo_cli_tests";
  std::filesystem::create_directories(dir);
  auto path = dir / (name + ".paseo");
  std::ofstream(path) << text;
  return path.string();
}

struct Case {
  const char* name;
  const char* script;
  const char* message;  // after "FILE:"
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ScriptExitTest : public testing::TestWithParam<Case> {};

TEST_P(ScriptExitTest, PrintsLineAndReasonAndFails) {
  const Case& c = GetParam();
  std::string path = c.script != nullptr ? WriteScript(c.name, c.script)
                                         : testing::TempDir() + "/no_such_script.paseo";
  Outcome run =
      Paseo("--headless --script " + path + " --shots " + testing::TempDir() + "/cli_shots");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(path + ":" + c.message), std::string::npos) << run.output;
}

const Case kCases[] = {
    {"UnknownCommand", "frames 1\n\nhover Canvas\n", "3: unknown command 'hover'"},
    {"BadArguments", "drag Canvas/Form/List 10\n", "1: usage: drag PATH DX DY"},
    {"FailedExpectation", "frames 1\nexpect-view Done\n", "2: expected view Done, shown: Form"},
    {"UnknownPath", "tap Canvas/Nowhere\n", "1: unknown path 'Canvas/Nowhere'"},
    {"WaitTimeOut", "wait-for Done 0.2\n", "1: timed out after 0.2 s waiting for view Done"},
    {"UnreadableFile", nullptr, "0: cannot read"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptExitTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaseoCliTest, PassingScriptExitsZero) {
  std::string path = WriteScript("passing", "frames 2\nexpect-view Form\nquit\n");
  Outcome run = Paseo("--headless --script " + path);
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST(PaseoCliTest, HeadlessNeedsNoDisplayWhateverTheEnvironmentSays) {
  std::string path = WriteScript("no_display", "frames 1\nquit\n");
  Outcome run = Paseo("--headless --script " + path, "SDL_VIDEODRIVER=no-such-driver DISPLAY=");
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST(PaseoCliTest, HelpListsTheOptions) {
  Outcome run = Paseo("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("--location-permission granted|denied"), std::string::npos);
  EXPECT_NE(run.output.find("--headless"), std::string::npos);
}

TEST(PaseoCliTest, BadOptionIsRefusedWithUsage) {
  Outcome run = Paseo("--lang fr --headless");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("bad value 'fr' for --lang"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("usage: paseo"), std::string::npos);
}

}  // namespace

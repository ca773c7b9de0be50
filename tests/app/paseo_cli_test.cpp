// Runs the built `paseo` program, as CI and `make test` do, and checks its exit status and
// what it prints.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/command_run.hpp"
#include "tests/platform/temp_dir.hpp"

namespace {

using app_test::Outcome;

// The environment text is placed before the program in the command line, so it can be assignments
// such as DISPLAY= or a whole env -u command. Left empty, it adds only a leading space.
Outcome Paseo(const std::string& arguments, const std::string& environment = "") {
  // The shell's test layout: these runs check the shell, not the app.
  return app_test::RunCommand(environment + " " + std::string(PASEO_BINARY) + " --demo " +
                              arguments);
}

// The app itself, for what only it writes.
Outcome App(const std::string& arguments, const std::string& environment = "") {
  // Same as Paseo but without --demo, so a run can write to the data directory. Callers pass
  // --data-dir or set the XDG variables to keep it inside their scratch directory.
  return app_test::RunCommand(environment + " " + std::string(PASEO_BINARY) + " " + arguments);
}

// Writes the script under the test temp directory and returns its path. A second call with the
// same name overwrites the first file, so tests that may run side by side need different names.
std::string WriteScript(const std::string& name, const std::string& text) {
  auto dir = std::filesystem::path(testing::TempDir()) / "paseo_cli_tests";
  std::filesystem::create_directories(dir);
  auto path = dir / (name + ".paseo");
  // The stream is a temporary, closed and flushed at the end of this statement, so the program
  // started next reads the full text.
  std::ofstream(path) << text;
  return path.string();
}

// A script that must fail, together with the complaint it must cause.
struct Case {
  const char* name;
  const char* script;
  // Starts with the number of the failing line, counted from 1.
  const char* message;  // after "FILE:"
};

// Lets GoogleTest show the row's name when a test fails, instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ScriptExitTest : public testing::TestWithParam<Case> {};

// A script error must do two things: end the program with status 1, and print the script's path,
// the line and the reason in one piece.
TEST_P(ScriptExitTest, PrintsLineAndReasonAndFails) {
  const Case& c = GetParam();
  std::string path = WriteScript(c.name, c.script);
  // Shots are sent to the temp directory so that a run leaves nothing in the working directory.
  Outcome run =
      Paseo("--headless --script " + path + " --shots " + testing::TempDir() + "/cli_shots");
  EXPECT_EQ(run.status, 1) << run.output;
  // Joins path and message with a colon, so the UnknownCommand row looks for the script's path
  // followed by ":3: unknown command 'hover'".
  EXPECT_NE(run.output.find(path + ":" + c.message), std::string::npos) << run.output;
}

// Blank lines count towards the line number: in the first row hover is the third line because an
// empty one precedes it. The last row gives up after 0.2 s, so it does not hold up the suite.
const Case kCases[] = {
    {"UnknownCommand", "frames 1\n\nhover Canvas\n", "3: unknown command 'hover'"},
    {"BadArguments", "drag Canvas/Form/List 10\n", "1: usage: drag PATH DX DY"},
    {"FailedExpectation", "frames 1\nexpect-view Done\n", "2: expected view Done, shown: Form"},
    {"UnknownPath", "tap Canvas/Nowhere\n", "1: unknown path 'Canvas/Nowhere'"},
    {"WaitTimeOut", "wait-for Done 0.2\n", "1: timed out after 0.2 s waiting for view Done"},
};

// The row names also become the script file names through WriteScript, so they must be unique for
// both uses.
INSTANTIATE_TEST_SUITE_P(Table, ScriptExitTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaseoCliTest, MissingScriptIsNamedWithTheReason) {
  const std::string path = testing::TempDir() + "/no_such_script.paseo";
  Outcome run = Paseo("--headless --script " + path);
  EXPECT_EQ(run.status, 1) << run.output;
  // The reason is the system's own text for a file that does not exist, so this expects
  // untranslated messages.
  EXPECT_NE(
      run.output.find("paseo: cannot read the script " + path + ": No such file or directory"),
      std::string::npos)
      << run.output;
  // A file that was never opened has no line to blame, so the script error form with a line number
  // of 0 must not appear.
  EXPECT_EQ(run.output.find(":0:"), std::string::npos) << run.output;
}

// Without --headless and with no display to show a window on, one line says so.
TEST(PaseoCliTest, NoDisplayIsSaidInOneLine) {
  // SDL_VIDEODRIVER is removed along with the two display variables, because a driver chosen
  // there, such as SDL's dummy one, could open a window without any display.
  Outcome run = Paseo("", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  // Any failure status will do; the message is what this test pins down.
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("paseo: no display: set DISPLAY or run with --headless\n"),
            std::string::npos)
      << run.output;
}

TEST(PaseoCliTest, PassingScriptExitsZero) {
  // The name differs from those in the table, so this file cannot overwrite one of theirs.
  std::string path = WriteScript("passing", "frames 2\nexpect-view Form\nquit\n");
  Outcome run = Paseo("--headless --script " + path);
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST(PaseoCliTest, HeadlessNeedsNoDisplayWhateverTheEnvironmentSays) {
  std::string path = WriteScript("no_display", "frames 1\nquit\n");
  // The driver name does not exist and DISPLAY is empty, so the run can pass only if headless mode
  // depends on neither.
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
  // Status 2 marks a bad command line, as opposed to the 1 that a failing script gives.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("bad value 'fr' for --lang"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("usage: paseo"), std::string::npos);
}

// A file that cannot be opened reads as an empty string, so a search for expected text then fails
// the test instead of throwing.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each run gets a scratch directory of its own, removed when the test ends.
using Scratch = platform_test::TempDir;

// Counts occurrences, overlapping ones included, because each search resumes one character after
// the last match: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PaseoDesktopTest, AStartKeepsTheTerminalQuietAndTheDeviceLogInTheDataDirectory) {
  const Scratch dir;
  Outcome run = App("--headless --data-dir " + (dir / "data"));
  EXPECT_EQ(run.status, 0) << run.output;
  // Compared with the empty string, so even one stray line from a normal start fails the test.
  EXPECT_EQ(run.output, "");
  const std::string log = ReadFile(dir / "data/paseo.log");
  // The space before the newline belongs to the expected line; trimming it breaks the match.
  EXPECT_NE(log.find("This system is in Ingles. \n"), std::string::npos) << log;
  EXPECT_NE(log.find("{\"STATUS\":0}\n"), std::string::npos) << log;
}

// Echoing adds to the log file and does not replace it, so the same line must be found in both
// places.
TEST(PaseoDesktopTest, VerboseEchoesTheWholeDeviceLog) {
  const Scratch dir;
  Outcome run = App("--headless --verbose --data-dir " + (dir / "data"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("This system is in Ingles. \n"), std::string::npos) << run.output;
  EXPECT_NE(ReadFile(dir / "data/paseo.log").find("This system is in Ingles."), std::string::npos);
}

TEST(PaseoDesktopTest, LogOptionTakesTheWholeLogInsteadOfTheDataDirectory) {
  const Scratch dir;
  Outcome run = App("--headless --log " + (dir / "device.log") + " --data-dir " + (dir / "data"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  EXPECT_NE(ReadFile(dir / "device.log").find("This system is in Ingles. \n"), std::string::npos);
  // The log must move, not be duplicated: with --log the usual file in the data directory is not
  // even created.
  EXPECT_FALSE(std::filesystem::exists(dir / "data/paseo.log"));
}

// A warning is due only when the backend is set to a local address while geocoding still goes to
// the public service. Giving a geocoding address, or leaving the backend at its default, must
// silence it.
TEST(PaseoDesktopTest, GeocodingWarningOnlyWhenALocalBackendMeetsPublicGeocoding) {
  struct Case {
    const char* name;
    const char* options;
    // Serves for both counts below: how often a warning is printed and how often the public
    // service is named, so a single warning has to name it exactly once.
    std::size_t warnings;
  };
  const Case cases[] = {
      {"local backend alone", "--base-url http://127.0.0.1:9/api/auth/", 1},
      {"with its geocoding",
       "--base-url http://127.0.0.1:9/api/auth/ --geocoding-url http://127.0.0.1:9", 0},
      {"embedded backend", "", 0},
  };
  for (const Case& c : cases) {
    // A new directory for each row, so that no row starts with data left by the one before.
    const Scratch dir;
    Outcome run =
        App(std::string("--headless --network off ") + c.options + " --data-dir " + (dir / "data"));
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.output;
    EXPECT_EQ(Count(run.output, "paseo: warning: "), c.warnings) << c.name << ": " << run.output;
    EXPECT_EQ(Count(run.output, "public service https://maps.googleapis.com"), c.warnings)
        << c.name;
  }
}

// The runs build on each other: a start with a bad setting, a start with a good one, a reset of
// the data those starts made, and a second reset that finds nothing. Reordering them breaks the
// later checks.
TEST(PaseoDesktopTest, WithoutDataDirEverythingFollowsTheXdgVariables) {
  const Scratch dir;
  // HOME is redirected too, to a directory that is never created here, so anything written there
  // by mistake shows up as its existence.
  const std::string env = "HOME=" + (dir / "home") + " XDG_DATA_HOME=" + (dir / "data") +
                          " XDG_CACHE_HOME=" + (dir / "cache") +
                          " XDG_CONFIG_HOME=" + (dir / "config");
  // The test makes this directory itself because an ofstream does not create missing parents.
  std::filesystem::create_directories(dir / "config/paseo");
  // A setting only the user's file gives: a bad one shows the file was read. It is left out,
  // in one warning naming the file, the line and the reason, and the app starts.
  std::ofstream(dir / "config/paseo/paseo.conf") << "# mine\nfixed_timestep = soon\n";
  Outcome ignored = App("--headless", env);
  EXPECT_EQ(ignored.status, 0) << ignored.output;
  EXPECT_EQ(Count(ignored.output, "paseo: warning: "), 1u) << ignored.output;
  EXPECT_NE(ignored.output.find("paseo: warning: settings: ignored line 2 of " +
                                (dir / "config/paseo/paseo.conf") + ": fixed_timestep = \"soon\""),
            std::string::npos)
      << ignored.output;

  // Opening the stream again truncates the file, so the bad line is gone before the next start.
  std::ofstream(dir / "config/paseo/paseo.conf") << "fixed_timestep = 0.025\n";
  Outcome run = App("--headless", env);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "data/paseo/paseo.log"));
  EXPECT_TRUE(std::filesystem::exists(dir / "data/paseo/preferences.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(dir / "home"));  // nothing under the home directory

  Outcome reset = App("--reset", env);
  EXPECT_EQ(reset.status, 0) << reset.output;
  // The message is matched only up to "reset-", since the rest of the new name is not fixed by
  // this test.
  EXPECT_NE(reset.output.find("paseo: moving the data directory " + (dir / "data/paseo") +
                              " aside to " + (dir / "data/paseo.reset-")),
            std::string::npos)
      << reset.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "data/paseo"));
  // A reset concerns the data directory alone; the user's settings file must survive it.
  EXPECT_TRUE(std::filesystem::exists(dir / "config/paseo/paseo.conf"));
  // The first reset moved the directory away, so a second one has nothing to move and must still
  // succeed.
  Outcome again = App("--reset", env);
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.output.find("nothing to reset"), std::string::npos) << again.output;
}

TEST(PaseoDesktopTest, VersionIsTheProjectsVersion) {
  Outcome run = App("--version");
  EXPECT_EQ(run.status, 0);
  // PASEO_VERSION has to be a string literal macro, as it is joined to its neighbours at compile
  // time. The whole output is compared, so no other line may be printed.
  EXPECT_EQ(run.output, "paseo " PASEO_VERSION "\n");
}

}  // namespace

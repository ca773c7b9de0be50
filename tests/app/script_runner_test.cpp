/*
 * Runs scripts through ScriptRunner against the demo shell and checks what they leave behind:
 * texts, shown views, list position, engine time and a screenshot on disk. The tests go through
 * the Run helper, which returns a ScriptOutcome with the failing line and its reason. A table of
 * failing scripts then covers errors in reading and in running alike. The shell belongs to the
 * fixture, so a test can call Run several times and build on the state the previous script left.
 */
#include "app/script_runner.hpp"

#include <fstream>
#include <iterator>

#include "platform/picture.hpp"
#include "tests/app/demo_shell.hpp"

namespace app {
namespace {

class ScriptRunnerTest : public DemoShellTest {
 protected:
  // The runner is new on each call but the shell is not. Text typed or a view opened by one script
  // is still there for the next.
  ScriptOutcome Run(const std::string& script) {
    ScriptRunner runner(*shell_, shots_);
    return runner.RunText(script);
  }
  std::string shots_ = Dir("shots");
};

TEST_F(ScriptRunnerTest, TapsTypesAndTakesAShot) {
  ScriptOutcome outcome =
      Run("type Canvas/Form/Name Ana María\n"
          "tap Canvas/Form/Ok\n"
          "shot after\n");
  // The line and error are streamed because a bare false would not tell which step of the script
  // failed.
  ASSERT_TRUE(outcome.ok()) << outcome.line << ": " << outcome.error;
  EXPECT_EQ(FieldText(), "Ana María");
  EXPECT_EQ(Greeting(), "Hola, Ana María");
  EXPECT_TRUE(shell_->navigator().IsShown("Done"));

  // The script names the shot "after" and the runner adds .png.
  std::ifstream png(shots_ + "/after.png", std::ios::binary);
  ASSERT_TRUE(png) << "no screenshot";
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(png), {}};
  auto picture = platform::DecodePng(bytes);
  // Must stop the test on failure, since the lines below read through the picture.
  ASSERT_TRUE(picture.ok()) << picture.error().message;
  EXPECT_EQ(picture->width, 360);
  EXPECT_EQ(picture->height, 640);
  // The Done view's back button (#1B7A6E) spans y 267..307 across the screen.
  const std::uint8_t* p = &picture->rgba[(285 * 360 + 40) * 4];
  // The pixel is at x 40, y 285, so its bytes start at (285 * 360 + 40) * 4 = 410560. The fourth
  // byte, alpha, is not compared.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{0x1B, 0x7A, 0x6E}));
}

TEST_F(ScriptRunnerTest, SubmitAndBackMoveBetweenViews) {
  ASSERT_TRUE(Run("type Canvas/Form/Name Luis\nsubmit Canvas/Form/Name\nwait-for Done 1\n").ok());
  EXPECT_EQ(Greeting(), "Hola, Luis");
  // A second script on the same shell: it starts from the Done view the first one reached.
  ScriptOutcome outcome = Run("back\nexpect-view Form\n");
  EXPECT_TRUE(outcome.ok()) << outcome.error;
}

TEST_F(ScriptRunnerTest, TapTextFindsTheButtonByItsLabel) {
  ScriptOutcome outcome =
      Run("type Canvas/Form/Name Eva\ntap-text Aceptar\nexpect-view Done\ntap-text Volver\n"
          "expect-view Form\n");
  EXPECT_TRUE(outcome.ok()) << outcome.line << ": " << outcome.error;
}

TEST_F(ScriptRunnerTest, DragAndWheelScrollTheList) {
  ASSERT_FLOAT_EQ(ListPosition(), 1.f);  // starts at the top
  ASSERT_TRUE(Run("drag Canvas/Form/List 0 -120\n").ok());
  // Kept so that the wheel step can be judged against it, as the exact distance scrolled is not
  // fixed here.
  float dragged = ListPosition();
  EXPECT_LT(dragged, 1.f);  // a finger moving up brings the lower cells in
  ASSERT_TRUE(Run("scroll Canvas/Form/List 1\n").ok());
  EXPECT_GT(ListPosition(), dragged);  // the wheel away from the user goes back up
}

TEST_F(ScriptRunnerTest, QuitStopsBeforeTheRest) {
  ScriptOutcome outcome = Run("quit\ntap Canvas/Form/Ok\n");
  EXPECT_TRUE(outcome.ok());
  EXPECT_TRUE(outcome.quit);
  // The tap after quit is there as a probe: had it run, it could have changed the greeting.
  EXPECT_EQ(Greeting(), "");
}

TEST_F(ScriptRunnerTest, FramesAndSecondsAdvanceEngineTime) {
  double start = shell_->world().time();
  ASSERT_TRUE(Run("frames 6\nseconds 0.5\n").ok());
  // Six frames of 1/60 s make 0.1 s, and with the 0.5 s after them the clock must move by 0.6 s.
  EXPECT_NEAR(shell_->world().time() - start, 0.6, 1e-6);
}

struct ErrorCase {
  const char* name;
  const char* script;
  int line;
  const char* reason;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

// ScriptRunnerTest already derives from testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class ScriptErrorTest : public ScriptRunnerTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ScriptErrorTest, ReportsLineAndReason) {
  const ErrorCase& c = GetParam();
  ScriptOutcome outcome = Run(c.script);
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.line, c.line);
  EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
  EXPECT_EQ(Greeting(), "");  // nothing after the failing line ran
}

const ErrorCase kErrors[] = {
    {"UnknownCommand", "frames 1\nfly away\ntap Canvas/Form/Ok\n", 2, "unknown command 'fly'"},
    {"BadArguments", "# x\nframes many\ntap Canvas/Form/Ok\n", 2, "bad frame count 'many'"},
    {"FailedTextExpectation", "frames 1\nexpect-text Canvas/Form/Title Hola\ntap Canvas/Form/Ok\n",
     2, "expected 'Hola' at Canvas/Form/Title, found 'Paseo'"},
    {"FailedViewExpectation", "expect-view Done\ntap Canvas/Form/Ok\n", 1,
     "expected view Done, shown: Form"},
    {"FailedLogExpectation", "expect-log nunca\ntap Canvas/Form/Ok\n", 1,
     "no log line contains 'nunca'"},
    {"UnknownPath", "\n\ntap Canvas/Form/Nope\ntap Canvas/Form/Ok\n", 3,
     "unknown path 'Canvas/Form/Nope'"},
    {"HiddenPath", "tap Canvas/Done/Back\ntap Canvas/Form/Ok\n", 1, "is not shown"},
    {"UnknownView", "wait-for Nowhere\ntap Canvas/Form/Ok\n", 1, "unknown view 'Nowhere'"},
    {"WaitTimeOut", "frames 1\nwait-for Done 0.5\ntap Canvas/Form/Ok\n", 2,
     "timed out after 0.5 s waiting for view Done (shown: Form)"},
    {"NoAlert", "alert-ok\ntap Canvas/Form/Ok\n", 1, "no alert is shown"},
    {"NotATextField", "type Canvas/Form/Ok hola\ntap Canvas/Form/Ok\n", 1, "is not a text field"},
    {"NoButtonWithText", "tap-text Nada\ntap Canvas/Form/Ok\n", 1, "no active button shows 'Nada'"},
    {"CoveredTarget", "tap Canvas/Form/Title\ntap Canvas/Form/Ok\n", 1, "takes no touch"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptErrorTest, testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptRunnerTest, WaitTimeOutRunsFramesForItsWholeTime) {
  double start = shell_->world().time();
  EXPECT_FALSE(Run("wait-for Done 0.5\n").ok());
  // The wait advances in whole frames, so it may end up to one frame away from 0.5 s.
  EXPECT_NEAR(shell_->world().time() - start, 0.5, 1.0 / 60);
}

}  // namespace
}  // namespace app

// SIGTERM ends the program by its ordinary way out: the loop stops, what it keeps is written
// (the window's size among the preferences, the log), and the exit status is 0, in a real
// window under Xvfb and in a headless script. How fast it ends is measured in
// bench/bench_window.sh.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/preferences.hpp"

namespace {

namespace fs = std::filesystem;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out_fd,
            int keep_fd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  if (out_fd >= 0) {
    dup2(out_fd, 1);
    dup2(out_fd, 2);
  }
  if (keep_fd >= 0 && keep_fd != 3) {
    dup2(keep_fd, 3);
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Waits for the child to end, up to a limit that only keeps a broken run from hanging the
// suite; -1 if it had to be killed or did not exit normally.
int Reap(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool FileHas(const fs::path& file, const std::string& text) {
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  return all.str().find(text) != std::string::npos;
}

bool WaitForLine(const fs::path& file, const std::string& text, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (FileHas(file, text)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool HasXvfb() {
  return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}

class StopSignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("paseo_stop_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      Reap(xvfb_, std::chrono::seconds(10));
    }
    fs::remove_all(dir_);
  }
  // An X server of its own on a display number it picks: never a fixed one.
  std::string StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return "";
    const int null = open("/dev/null", O_WRONLY);
    xvfb_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1366x768x24", "-nolisten", "tcp"},
                  {}, null, fds[1]);
    close(null);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
  }

  fs::path dir_;
  pid_t xvfb_ = -1;
};

TEST_F(StopSignalTest, AWindowEndsCleanlyAndKeepsItsData) {
  if (!HasXvfb()) GTEST_SKIP() << "no Xvfb";
  const std::string display = StartXvfb();
  ASSERT_FALSE(display.empty());
  const fs::path log = dir_ / "run.log";
  const int out = open((dir_ / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t app = Spawn(
      {PASEO_BINARY, "--data-dir", (dir_ / "data").string(), "--log", log.string(), "--scale", "1"},
      {"DISPLAY=" + display}, out);
  close(out);
  // The anonymous sign-in of the entry screen succeeded: the app is past its start.
  ASSERT_TRUE(WaitForLine(log, "LoginSuccess", std::chrono::seconds(60)));
  ASSERT_EQ(kill(app, SIGTERM), 0);
  EXPECT_EQ(Reap(app, std::chrono::seconds(30)), 0);
  // What the way out writes is there: the window's size, kept for the next start.
  platform::Result<platform::Preferences> prefs =
      platform::Preferences::Open(platform::Preferences::PathIn((dir_ / "data").string()));
  ASSERT_TRUE(prefs.ok());
  platform::Result<std::optional<std::string>> size = prefs.value().Get("window_size");
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value().value_or(""), "360x640");
}

TEST_F(StopSignalTest, AHeadlessScriptStopsAtTheSignal) {
  const fs::path script = dir_ / "long.paseo";
  std::ofstream(script) << "seconds 3600\n";
  const int out = open((dir_ / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const fs::path log = dir_ / "run.log";
  const pid_t app = Spawn({PASEO_BINARY, "--headless", "--script", script.string(), "--data-dir",
                           (dir_ / "data").string(), "--log", log.string()},
                          {}, out);
  close(out);
  ASSERT_TRUE(WaitForLine(log, "LoginSuccess", std::chrono::seconds(60)));
  ASSERT_EQ(kill(app, SIGTERM), 0);
  // An hour of script would take far longer than this limit if the signal were ignored.
  EXPECT_EQ(Reap(app, std::chrono::seconds(30)), 0);
}

}  // namespace

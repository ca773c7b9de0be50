#include "platform/log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/platform/temp_dir.hpp"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.set_echo_to_stderr(false); }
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

TEST(LogEcho, WritesPlainLinesToStderr) {
  platform::Log log;
  testing::internal::CaptureStderr();
  log.Write("Get estados exitosamente");
  log.WriteError("an error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Get estados exitosamente\nan error\n");
  log.set_echo_to_stderr(false);
  testing::internal::CaptureStderr();
  log.Write("quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

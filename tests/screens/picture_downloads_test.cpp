// A second start on the same data directory downloads none of the pictures the first one kept,
// also when the directory was moved and is reached from another working directory.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/screens/runtime_fixture.hpp"

namespace screens_test {
namespace {

namespace fs = std::filesystem;

std::string Visit() {
  std::ifstream in(PASEO_SCRIPTS_DIR "/pictures_visit.paseo");
  return {std::istreambuf_iterator<char>(in), {}};
}

class PictureDownloadsTest : public RuntimeTest {
 protected:
  void TearDown() override {
    if (!working_directory_.empty()) fs::current_path(working_directory_);
    RuntimeTest::TearDown();
  }
  // Starts the app, plays the visit, stops it: the pictures (and map tiles) it downloaded.
  int DownloadsOfAVisit() {
    if (!Start()) return -1;
    const std::string visit = Visit();
    if (visit.empty()) {
      ADD_FAILURE() << "no visit script in " PASEO_SCRIPTS_DIR;
      return -1;
    }
    if (std::string failed = Script(visit); !failed.empty()) {
      ADD_FAILURE() << failed;
      return -1;
    }
    int downloads = 0;
    for (const auto& r : backend().RequestLog())
      if (r.method == "GET" && (r.path.starts_with("/pictures/") || r.path.starts_with("/tiles/")))
        ++downloads;
    RunUntil([&] { return runtime->http().in_flight() == 0; }, 3);
    shell.reset();
    runtime.reset();
    return downloads;
  }
  fs::path working_directory_;
};

TEST_F(PictureDownloadsTest, ASecondStartDownloadsNoPictureItAlreadyHas) {
  // The kept replies on, as the app starts by default.
  options.settings.clear();
  const int first = DownloadsOfAVisit();
  ASSERT_GT(first, 5);
  EXPECT_EQ(DownloadsOfAVisit(), 0);

  // Moved, and opened through a relative path from another working directory.
  const fs::path original = fs::absolute(options.data_dir);
  const fs::path moved = original.string() + ".moved";
  fs::rename(original, moved);
  working_directory_ = fs::current_path();
  fs::current_path(moved.parent_path());
  options.data_dir = moved.filename().string();
  EXPECT_EQ(DownloadsOfAVisit(), 0);
  fs::current_path(working_directory_);
  fs::rename(moved, original);
  options.data_dir = original.string();
}

}  // namespace
}  // namespace screens_test

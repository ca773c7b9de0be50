// Damages the data directory that a scripted visit left, in every way met so far, and starts the
// real program on it: it must start, reach the destination home (through the entry or the login
// screen), keep the damaged file aside, and start clean the next time.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/command_run.hpp"

namespace {

namespace fs = std::filesystem;

using app_test::Outcome;

Outcome Paseo(const std::string& arguments) {
  return app_test::RunCommand(std::string(PASEO_BINARY) + " --headless " + arguments);
}

fs::path Scratch() {
  return fs::path(testing::TempDir()) / ("paseo_damage_" + std::to_string(::getpid()));
}

// Each case copies a whole visited data directory: the process's scratch goes when it ends,
// unless something failed and it is wanted for a look.
class RemoveScratch : public testing::Environment {
 public:
  void TearDown() override {
    if (testing::UnitTest::GetInstance()->Failed()) return;
    std::error_code ignored;
    fs::remove_all(Scratch(), ignored);
  }
};
[[maybe_unused]] testing::Environment* const kRemoveScratch =
    testing::AddGlobalTestEnvironment(new RemoveScratch);

std::string WriteScript(const std::string& name, const std::string& text) {
  fs::create_directories(Scratch());
  fs::path path = Scratch() / (name + ".paseo");
  std::ofstream(path) << text;
  return path.string();
}

void FlipByte(const fs::path& file, std::streamoff at) {
  std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
  stream.seekg(at);
  char byte = 0;
  stream.get(byte);
  stream.seekp(at);
  stream.put(static_cast<char>(byte ^ 0x5a));
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// How many entries beside `name` in `dir` are named NAME.damaged-...
int SetAsideCopies(const fs::path& dir, const std::string& name) {
  int found = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(name + ".damaged-")) ++found;
  }
  return found;
}

struct Damage {
  const char* name;
  const char* file;  // the data directory's entry that is set aside
  std::function<void(const fs::path& data)> spoil;
  // The visitor is told once of the saved sign-in: it could not be read, or the rebuilt backend
  // no longer knows its account (then it is forgotten and the visitor goes on as a guest).
  bool signin_lost;
  // A line the data directory's log holds once after both starts, when given.
  const char* logged_once = nullptr;
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

const Damage kDamages[] = {
    {"TruncatedPreferences", "preferences.sqlite3",
     [](const fs::path& d) { fs::resize_file(d / "preferences.sqlite3", 3000); }, false},
    {"GarbagePreferences", "preferences.sqlite3",
     [](const fs::path& d) { WriteFile(d / "preferences.sqlite3", std::string(8192, 'x')); },
     false},
    {"PreferencesAFolder", "preferences.sqlite3",
     [](const fs::path& d) {
       fs::remove(d / "preferences.sqlite3");
       fs::create_directory(d / "preferences.sqlite3");
     },
     false},
    {"FlippedByteInKey", "protected",
     [](const fs::path& d) { FlipByte(d / "protected" / "protected.key", 20); }, true},
    {"FlippedByteInBox", "protected",
     [](const fs::path& d) { FlipByte(d / "protected" / "protected.box", 60); }, true},
    {"KeyDeleted", "protected",
     [](const fs::path& d) { fs::remove(d / "protected" / "protected.key"); }, true},
    {"KeyAFolder", "protected",
     [](const fs::path& d) {
       fs::remove(d / "protected" / "protected.key");
       fs::create_directory(d / "protected" / "protected.key");
     },
     true},
    {"ProtectedFolderAnEmptyFile", "protected",
     [](const fs::path& d) {
       fs::remove_all(d / "protected");
       WriteFile(d / "protected", "");
     },
     true},
    {"DeviceIdAFolder", "device_id",
     [](const fs::path& d) {
       fs::remove(d / "device_id");
       fs::create_directories(d / "device_id" / "inside");
     },
     false},
    {"GarbageKeptReplies", "kept_replies.sqlite3",
     [](const fs::path& d) { WriteFile(d / "kept_replies.sqlite3", std::string(8192, 'k')); },
     false},
    {"TruncatedBackendDatabase", "devserver.sqlite",
     [](const fs::path& d) { fs::resize_file(d / "devserver.sqlite", 100000); }, true,
     "The username or password are incorrect."},
    {"GarbageBackendDatabase", "devserver.sqlite",
     [](const fs::path& d) { WriteFile(d / "devserver.sqlite", std::string(50000, '\x7f')); }, true,
     "The username or password are incorrect."},
};

class DataDamageTest : public testing::TestWithParam<Damage> {
 protected:
  // One scripted visit (an account made and signed in) leaves the directory every case spoils.
  static void SetUpTestSuite() {
    fs::remove_all(Visited());
    Outcome visit = Paseo("--script " + std::string(PASEO_SCRIPTS) + "/visit.paseo --data-dir " +
                          Visited().string());
    ASSERT_EQ(visit.status, 0) << visit.output;
  }
  static fs::path Visited() { return Scratch() / "visited"; }
};

// Waits for the home; with `alert`, presses OK on the notice that must still be showing.
std::string StartScript(bool alert) {
  return std::string("wait-for MenuPrincipal 15\n") + (alert ? "alert-ok\n" : "") + "quit\n";
}

TEST_P(DataDamageTest, StartsAfreshAndKeepsTheDamagedFileAside) {
  const Damage& damage = GetParam();
  const fs::path data = Scratch() / damage.name;
  fs::remove_all(data);
  fs::copy(Visited(), data, fs::copy_options::recursive);
  damage.spoil(data);

  Outcome first =
      Paseo("--script " +
            WriteScript(std::string(damage.name) + "_first", StartScript(damage.signin_lost)) +
            " --data-dir " + data.string());
  EXPECT_EQ(first.status, 0) << first.output;
  const std::string damaged_line = "damaged file " + (data / damage.file).string() + ": ";
  EXPECT_NE(first.output.find(damaged_line), std::string::npos) << first.output;
  EXPECT_EQ(SetAsideCopies(data, damage.file), 1);

  // The next start finds nothing wrong, and says nothing about the sign-in again.
  Outcome second =
      Paseo("--script " + WriteScript(std::string(damage.name) + "_second", StartScript(false)) +
            " --data-dir " + data.string());
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(second.output.find("damaged file"), std::string::npos) << second.output;
  EXPECT_EQ(SetAsideCopies(data, damage.file), 1);
  if (damage.logged_once) {
    std::ifstream log(data / "paseo.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::size_t times = 0;
    for (std::size_t at = text.find(damage.logged_once); at != std::string::npos;
         at = text.find(damage.logged_once, at + 1))
      ++times;
    EXPECT_EQ(times, 1u) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DataDamageTest, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A visit's data directory (with the cache in it, as --data-dir has it) holds nothing others may
// read: the sign-in, the mail, the bookings' phone numbers, the pictures seen.
class KeptFileModesTest : public DataDamageTest {};

TEST_F(KeptFileModesTest, EveryFileIs0600AndEveryFolder0700) {
  std::vector<std::string> open;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Visited())) {
    const fs::perms mode = fs::symlink_status(entry.path()).permissions();
    const fs::perms expected = entry.is_directory()
                                   ? fs::perms::owner_all
                                   : fs::perms::owner_read | fs::perms::owner_write;
    if (!entry.is_directory()) ++files;
    if (mode != expected) open.push_back(entry.path().string());
  }
  EXPECT_GT(files, 10u);  // the stores, the log, pictures and tiles
  EXPECT_EQ(open, std::vector<std::string>{});
  EXPECT_EQ(fs::status(Visited()).permissions(), fs::perms::owner_all);
}

struct Unwritable {
  const char* name;
  // Makes the place unwritable; returns the data directory to start on.
  std::function<fs::path(const fs::path& scratch)> make;
  const char* reason;
};

void PrintTo(const Unwritable& u, std::ostream* os) {
  *os << u.name;
}

const Unwritable kUnwritable[] = {
    {"FileWhereTheFolderShouldBe",
     [](const fs::path& s) {
       WriteFile(s / "data", "not a folder");
       return s / "data";
     },
     "not a directory"},
    {"FileWhereAParentShouldBe",
     [](const fs::path& s) {
       WriteFile(s / "parent", "not a folder");
       return s / "parent" / "data";
     },
     "Not a directory"},
    {"ReadOnlyFolder",
     [](const fs::path& s) {
       fs::create_directories(s / "data");
       fs::permissions(s / "data", fs::perms::owner_read | fs::perms::owner_exec);
       return s / "data";
     },
     "Permission denied"},
};

class UnwritableDataTest : public testing::TestWithParam<Unwritable> {};

// One clear line in the log and on screen, then the app works without saving anything.
TEST_P(UnwritableDataTest, SaysWhereAndWhyAndRunsWithoutSaving) {
  const Unwritable& place = GetParam();
  if (std::string(place.name) == "ReadOnlyFolder" && ::geteuid() == 0)
    GTEST_SKIP() << "permissions do not stop the superuser";
  const fs::path scratch = Scratch() / place.name;
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path data = place.make(scratch);

  Outcome run = Paseo("--script " + WriteScript(place.name, StartScript(true)) + " --data-dir " +
                      data.string());
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string line = "the data directory " + data.string() + " cannot be written (";
  const std::size_t at = run.output.find(line);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(place.reason, at), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("unable to open database file"), std::string::npos) << run.output;
  if (fs::is_directory(data)) {
    EXPECT_TRUE(fs::is_empty(data));
  }
  fs::permissions(scratch, fs::perms::owner_all, fs::perm_options::add);
  if (fs::is_directory(data)) fs::permissions(data, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(Table, UnwritableDataTest, testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

// A first start on a disk with 300 KiB free: the write check passes, the development backend's
// demo data does not fit. The disk is a tmpfs of that size in a mount namespace of its own,
// which needs user namespaces; without them the case is skipped.
TEST(NearlyFullDiskTest, FirstStartRunsInMemoryAndSaysSo) {
  const fs::path mount = Scratch() / "small_disk";
  fs::create_directories(mount);
  const std::string in_namespace =
      "unshare --user --map-root-user --mount sh -c 'mount -t tmpfs -o "
      "size=300k tmpfs " +
      mount.string() + " && ";
  if (app_test::RunCommand(in_namespace + "echo mounted'").output.find("mounted") ==
      std::string::npos)
    GTEST_SKIP() << "no mount namespace for a small disk";

  const fs::path data = mount / "data";
  Outcome run = app_test::RunCommand(
      in_namespace + std::string(PASEO_BINARY) + " --headless --script " +
      WriteScript("small_disk", StartScript(true)) + " --data-dir " + data.string() + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("the data directory " + data.string() +
                            " cannot be written (the development backend's database: "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("database or disk is full"), std::string::npos) << run.output;
}

}  // namespace

/*
 * Checks how a damaged store is moved out of the way under a dated name so that a fresh one can
 * take its place. The first tests cover the name, the move and the log line; then comes the retry,
 * where an opener that reports damage is run a second time and any other error is passed on. The
 * last ones use the real preference and secret stores to check which spoiled states they mark as
 * damage, since that mark alone decides whether a file is set aside.
 */
#include "platform/damaged_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/log.hpp"
#include "platform/preferences.hpp"
#include "platform/protected_storage.hpp"
#include "tests/platform/temp_dir.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform_test::TempDir;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Read(const std::string& path) {
  // Reads up to the end of the file; one that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DamagedFileTest : public testing::Test {
 protected:
  void SetUp() override { log.set_echo(platform::LogEcho::None); }
  TempDir dir;
  Log log;
};

TEST_F(DamagedFileTest, NameCarriesTheLocalDateAndTime) {
  // The fields count years from 1900 and months from 0, so 11 is December. The -1 lets mktime work
  // out daylight saving, and going through local time makes the expected name the same in every
  // time zone.
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 5;
  local.tm_hour = 7;
  local.tm_min = 8;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  EXPECT_EQ(DamagedName("/d/prefs", std::mktime(&local)), "/d/prefs.damaged-20261205-070809");
}

TEST_F(DamagedFileTest, SetsAsideWithSidecarsKeepingTheBytesAndLogsOneLine) {
  const std::string db = dir / "store";
  Write(db, "main");
  Write(db + "-wal", "journal");
  // Only the "-wal" sidecar was written, so one that does not exist must not make the move fail.
  // The moved sidecar takes the main file's new name plus its own ending, which keeps the pair
  // together.
  Result<std::string> aside = SetAside(db, "bad page", log, kSqliteSidecars);
  ASSERT_TRUE(aside.ok()) << aside.error().message;
  EXPECT_TRUE(aside->starts_with(db + ".damaged-")) << *aside;
  EXPECT_FALSE(fs::exists(db));
  EXPECT_FALSE(fs::exists(db + "-wal"));
  EXPECT_EQ(Read(*aside), "main");
  EXPECT_EQ(Read(*aside + "-wal"), "journal");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text,
            "damaged file " + db + ": bad page; kept as " + *aside + ", starting afresh");
}

// The name is exact only to the second, so two moves in quick succession would get the same one;
// the second must pick another and leave the first untouched. Using a folder also shows that the
// contents move along.
TEST_F(DamagedFileTest, SecondDamageInTheSameSecondKeepsTheFirst) {
  const std::string path = dir / "folder";
  fs::create_directory(path);
  Write(path + "/inside", "first");
  Result<std::string> first = SetAside(path, "one", log);
  fs::create_directory(path);
  Write(path + "/inside", "second");
  Result<std::string> second = SetAside(path, "two", log);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(*first, *second);
  EXPECT_EQ(Read(*first + "/inside"), "first");
  EXPECT_EQ(Read(*second + "/inside"), "second");
}

// Only damage is set aside: any other failure is handed back with the file where it was.
TEST_F(DamagedFileTest, OpenOrStartFreshSetsAsideOnlyDamage) {
  struct Case {
    const char* name;
    Error first_failure;
    bool set_aside;
  };
  const Case cases[] = {
      {"Damaged", MakeDamageError("bad bytes"), true},
      {"OtherFailure", MakeError("permission denied"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    Write(path, "old");
    int opens = 0;
    // Starts with a value of its own so that the check below can tell that it was really cleared
    // when nothing was set aside.
    std::string aside = "unset";
    Result<int> opened = OpenOrStartFresh<int>(
        path, log,
        [&]() -> Result<int> {
          // Fails the first time only. After damage the second call must succeed with 42; after
          // another error there must be no second call at all.
          if (++opens == 1) return c.first_failure;
          return 42;
        },
        {}, &aside);
    EXPECT_EQ(opened.ok(), c.set_aside);
    EXPECT_EQ(opens, c.set_aside ? 2 : 1);
    EXPECT_EQ(fs::exists(path), !c.set_aside);
    EXPECT_EQ(aside.empty(), !c.set_aside);
  }
}

// What each store's opener calls damage, and what it does not.
TEST_F(DamagedFileTest, StoresMarkDamageAndOnlyDamage) {
  struct Case {
    const char* name;
    // Prepares an empty folder for the case; the open step then reports how the store takes it.
    std::function<void(const std::string& dir)> spoil;
    std::function<Status(const std::string& dir)> open;
    bool damaged;
  };
  // The stores return different result types, so each opener reduces its own to a Status to fit
  // the one table.
  auto open_prefs = [](const std::string& d) -> Status {
    auto p = Preferences::Open(d + "/prefs");
    return p.ok() ? Status() : Status(p.error());
  };
  auto open_secrets = [](const std::string& d) -> Status {
    auto s = ProtectedStorage::Open(d + "/secrets");
    return s.ok() ? Status() : Status(s.error());
  };
  auto good_secrets = [](const std::string& d) {
    fs::create_directory(d + "/secrets");
    auto s = ProtectedStorage::Open(d + "/secrets");
    ASSERT_TRUE(s.ok());
    // Storing a value puts real contents in the folder, so that the cases can then take away or
    // spoil one part of it.
    ASSERT_TRUE(s->Set("Username", "ana").ok());
  };
  const Case cases[] = {
      {"PrefsFresh", [](const std::string&) {}, open_prefs, false},
      {"PrefsGarbage", [](const std::string& d) { Write(d + "/prefs", std::string(4096, 'x')); },
       open_prefs, true},
      {"PrefsFolder", [](const std::string& d) { fs::create_directory(d + "/prefs"); }, open_prefs,
       true},
      {"PrefsTruncated",
       [](const std::string& d) {
         {
           // The inner block closes the store before its file is cut.
           auto p = Preferences::Open(d + "/prefs");
           ASSERT_TRUE(p.ok());
           // The values alone come to 20,000 bytes, so cutting the file to 6000 really loses data.
           for (int i = 0; i < 200; ++i)
             ASSERT_TRUE(p->Set("key" + std::to_string(i), std::string(100, 'v')).ok());
         }
         fs::resize_file(d + "/prefs", 6000);
         // A write-ahead log left behind could give SQLite the lost pages back.
         fs::remove(d + "/prefs-wal");
       },
       open_prefs, true},
      {"SecretsFresh", [](const std::string& d) { fs::create_directory(d + "/secrets"); },
       open_secrets, false},
      {"SecretsBoxWithoutKey",
       [&](const std::string& d) {
         good_secrets(d);
         // What was stored can no longer be read without its key, so this is damage, whereas an
         // empty folder is a normal first start.
         fs::remove(d + "/secrets/protected.key");
       },
       open_secrets, true},
      {"SecretsAFile", [](const std::string& d) { Write(d + "/secrets", ""); }, open_secrets, true},
      {"SecretsKeyAFolder",
       [&](const std::string& d) {
         good_secrets(d);
         fs::remove(d + "/secrets/protected.key");
         fs::create_directory(d + "/secrets/protected.key");
       },
       open_secrets, true},
      {"SecretsBoxTruncated",
       [&](const std::string& d) {
         good_secrets(d);
         fs::resize_file(d + "/secrets/protected.box", 10);
       },
       open_secrets, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, since several of them use the same file names.
    TempDir place;
    c.spoil(place.path());
    Status opened = c.open(place.path());
    EXPECT_EQ(!opened.ok() && opened.error().damaged, c.damaged) << opened.error().message;
    // The cases not marked as damaged must open, so another kind of error cannot pass unnoticed.
    if (!c.damaged) {
      EXPECT_TRUE(opened.ok()) << opened.error().message;
    }
  }
}

TEST_F(DamagedFileTest, InMemoryStoresKeepValuesForTheRun) {
  auto prefs = Preferences::OpenInMemory();
  ASSERT_TRUE(prefs.ok());
  ASSERT_TRUE(prefs->Set("VERSION", "1.0").ok());
  // Preferences wrap the optional in a result, as reading can fail; the secret store returns the
  // optional itself.
  EXPECT_EQ(prefs->Get("VERSION").value(), std::optional<std::string>("1.0"));
  ProtectedStorage secrets = ProtectedStorage::InMemory();
  ASSERT_TRUE(secrets.Set("Username", "ana").ok());
  EXPECT_EQ(secrets.Get("Username"), std::optional<std::string>("ana"));
}

}  // namespace
}  // namespace platform

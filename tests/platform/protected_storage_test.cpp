/*
 * Checks a key-value storage that seals its entries on disk, using two files in a temporary
 * directory: a key and the sealed entries. Most tests store a sign-in, let that storage close, and
 * then look at the files directly or open the directory again. The damage suite alters one of the
 * two files between those steps and expects opening to fail, then erases the directory and expects
 * an empty storage that works.
 */
#include "platform/protected_storage.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/platform/temp_dir.hpp"

namespace {

using platform::ProtectedStorage;

// Reads in binary so no byte is translated. A file that cannot be opened gives an empty string,
// with no error to the caller.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be reopened at once.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ProtectedStorageTest : public ::testing::Test {
 protected:
  // Opens the fixture's own directory each time, so later calls in a test meet the files that
  // earlier ones wrote.
  ProtectedStorage Open() {
    auto opened = ProtectedStorage::Open(dir_.path());
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
    return std::move(*opened);
  }
  // Stores a sign-in and leaves the storage closed.
  void StoreSignIn() {
    ProtectedStorage storage = Open();
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    ASSERT_TRUE(storage.Set("Username", kUser).ok());
    ASSERT_TRUE(storage.Set("Password", kPassword).ok());
  }
  std::string KeyPath() const { return ProtectedStorage::KeyPathIn(dir_.path()); }
  std::string EntriesPath() const { return ProtectedStorage::EntriesPathIn(dir_.path()); }

  static constexpr const char* kUser = "visitante@example.com";
  static constexpr const char* kPassword = "Contrasena-Secreta-8";
  platform_test::TempDir dir_;
};

TEST_F(ProtectedStorageTest, EntriesSurviveAReopen) {
  StoreSignIn();
  ProtectedStorage storage = Open();
  EXPECT_EQ(storage.Get("Username"), kUser);
  EXPECT_EQ(storage.Get("Password"), kPassword);
  EXPECT_FALSE(storage.HasKey("VERSION"));
  ASSERT_TRUE(storage.Set("Password", "").ok());
  // The first storage is still open here, so the new value must have reached the disk during
  // Set(), not on close.
  EXPECT_EQ(Open().Get("Password"), "");
}

TEST_F(ProtectedStorageTest, NothingIsWrittenInClear) {
  StoreSignIn();
  // Counting the files keeps the loop from passing merely because it found nothing to read.
  int scanned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
    if (!entry.is_regular_file()) continue;
    std::string bytes = ReadFile(entry.path());
    ++scanned;
    // The entry names must stay hidden as well as the values, and fragments are searched too, so a
    // partly readable value is also caught.
    for (const char* secret : {kUser, kPassword, "visitante", "Secreta", "Username", "Password"}) {
      EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << entry.path();
    }
  }
  EXPECT_EQ(scanned, 2);  // the key and the sealed entries, no temporaries
}

TEST_F(ProtectedStorageTest, KeyFileIsReadableByTheOwnerOnly) {
  StoreSignIn();
  for (const std::string& path : {KeyPath(), EntriesPath()}) {
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file-type bits and leaves the permissions. 0600 is read and write for the
    // owner and nothing for group or others; it is required of both files.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
  }
}

TEST_F(ProtectedStorageTest, EachSaveSealsDifferently) {
  StoreSignIn();
  std::string first = ReadFile(EntriesPath());
  // The temporary storage is destroyed at the end of this statement, before the file is read
  // again.
  ASSERT_TRUE(Open().Set("Username", kUser).ok());  // same content again
  EXPECT_NE(ReadFile(EntriesPath()), first);        // a fresh nonce every time
}

TEST_F(ProtectedStorageTest, DeleteAllEmptiesTheStorage) {
  StoreSignIn();
  // Erasing through one instance and looking through another shows that the emptiness comes from
  // disk.
  ASSERT_TRUE(Open().DeleteAll().ok());
  ProtectedStorage storage = Open();
  EXPECT_FALSE(storage.HasKey("Username"));
  EXPECT_EQ(storage.Get("Password"), std::nullopt);
}

// The damage is a plain function pointer, so the lambdas in the table cannot capture anything.
// Each receives all three paths and uses those it needs.
struct DamageCase {
  const char* name;
  void (*damage)(const std::string& key_path, const std::string& entries_path,
                 const std::string& other_key);
  friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class ProtectedStorageDamageTest : public ProtectedStorageTest,
                                   public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ProtectedStorageDamageTest, IsRefusedWithAnError) {
  platform_test::TempDir other;
  ASSERT_TRUE(ProtectedStorage::Open(other.path()).ok());  // creates another key
  // The sign-in is stored before the damage, so both files exist when a case alters them.
  StoreSignIn();
  GetParam().damage(KeyPath(), EntriesPath(), ProtectedStorage::KeyPathIn(other.path()));
  // Opens directly, because the fixture's Open() would record the expected failure as a test
  // failure. In the KeyGone case the entries are still there, so a new key must not be made
  // silently, although an empty directory does get one.
  auto opened = ProtectedStorage::Open(dir_.path());
  ASSERT_FALSE(opened.ok());
  EXPECT_FALSE(opened.error().message.empty());
  // Erasing gives a fresh, empty storage.
  ASSERT_TRUE(ProtectedStorage::Erase(dir_.path()).ok());
  ProtectedStorage fresh = Open();
  EXPECT_FALSE(fresh.HasKey("Username"));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, ProtectedStorageDamageTest,
    ::testing::Values(
        DamageCase{"AnotherKey", [](const std::string& key, const std::string&,
                                    const std::string& other) { WriteFile(key, ReadFile(other)); }},
        DamageCase{"KeyBitFlipped",
                   [](const std::string& key, const std::string&, const std::string&) {
                     std::string bytes = ReadFile(key);
                     // A single flipped bit leaves the length as it was, so a check of the file
                     // size alone would not notice it.
                     bytes[12] ^= 0x10;
                     WriteFile(key, bytes);
                   }},
        DamageCase{"KeyCut",
                   [](const std::string& key, const std::string&, const std::string&) {
                     // Keeps the first 20 bytes, so the file is there but incomplete, unlike in
                     // the KeyEmpty and KeyGone cases.
                     WriteFile(key, ReadFile(key).substr(0, 20));
                   }},
        DamageCase{"KeyEmpty", [](const std::string& key, const std::string&,
                                  const std::string&) { WriteFile(key, ""); }},
        DamageCase{"KeyGone", [](const std::string& key, const std::string&,
                                 const std::string&) { std::filesystem::remove(key); }},
        DamageCase{"EntriesBitFlipped",
                   [](const std::string&, const std::string& entries, const std::string&) {
                     std::string bytes = ReadFile(entries);
                     // Changes only the final byte and keeps the length, so the refusal has to
                     // come from the content, right up to its end.
                     bytes.back() ^= 0x01;
                     WriteFile(entries, bytes);
                   }},
        DamageCase{"EntriesCut",
                   [](const std::string&, const std::string& entries, const std::string&) {
                     WriteFile(entries, ReadFile(entries).substr(0, 30));
                   }}),
    [](const auto& info) { return info.param.name; });

}  // namespace

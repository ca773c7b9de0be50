/*
 * Checks how a sign-in is kept in the protected storage and what is made of it at a later start.
 * The storage tests work on a temporary directory, where opening it again stands for the next
 * start of the app. The remaining tests need no storage: they turn kinds into names and back, and
 * derive the way to sign in again from a StoredSignIn alone.
 */
#include "backend/stored_signin.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/platform/temp_dir.hpp"

namespace backend {
namespace {

class StoredSignInTest : public testing::Test {
 protected:
  platform::ProtectedStorage Open() {
    auto storage = platform::ProtectedStorage::Open(dir_.path());
    EXPECT_TRUE(storage.ok()) << storage.error().message;
    return std::move(storage.value());
  }
  // Reads the entries file past the storage, byte for byte. A missing file gives an empty text.
  std::string RawEntries() const {
    std::ifstream in(platform::ProtectedStorage::EntriesPathIn(dir_.path()), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // New for each test, as the fixture is, so no test finds entries of another.
  platform_test::TempDir dir_;
};

TEST_F(StoredSignInTest, NothingStoredReadsAsNone) {
  const StoredSignIn signin = ReadStoredSignIn(Open());
  EXPECT_EQ(signin.kind, SignInKind::NONE);
  EXPECT_EQ(signin.username, "");
  EXPECT_EQ(signin.password, "");
}

TEST_F(StoredSignInTest, SurvivesReopeningAndIsNotInClear) {
  {
    // This storage is gone before the next one opens, so the values read below have to come from
    // the files.
    auto storage = Open();
    ASSERT_TRUE(WriteStoredSignIn(storage, {SignInKind::MAIL, "ana@example.com", "s3cret-pass"}));
  }
  const StoredSignIn signin = ReadStoredSignIn(Open());
  EXPECT_EQ(signin.kind, SignInKind::MAIL);
  EXPECT_EQ(signin.username, "ana@example.com");
  EXPECT_EQ(signin.password, "s3cret-pass");
  const std::string raw = RawEntries();
  // Needed for the two searches to mean something: nothing can be found in an empty file either.
  EXPECT_FALSE(raw.empty());
  EXPECT_EQ(raw.find("s3cret-pass"), std::string::npos);
  EXPECT_EQ(raw.find("ana@example.com"), std::string::npos);
}

// Clearing overwrites the texts instead of removing the entries, and the kind then reads as NONE.
TEST_F(StoredSignInTest, ClearLeavesEmptyTexts) {
  auto storage = Open();
  ASSERT_TRUE(WriteStoredSignIn(storage, {SignInKind::FACEBOOK, "10150000000000001", ""}));
  ASSERT_TRUE(ClearStoredSignIn(storage));
  EXPECT_EQ(storage.Get(signin_key::kUsername), std::optional<std::string>(""));
  EXPECT_EQ(storage.Get(signin_key::kPassword), std::optional<std::string>(""));
  EXPECT_EQ(ReadStoredSignIn(storage).kind, SignInKind::NONE);
}

// Names are matched exactly: a capital letter or a trailing space already makes the kind NONE,
// whose own name is empty.
TEST(SignInKindNames, RoundTripAndUnknown) {
  for (SignInKind kind : {SignInKind::MAIL, SignInKind::FACEBOOK, SignInKind::ANONYMOUS}) {
    EXPECT_EQ(SignInKindOf(SignInKindName(kind)), kind) << SignInKindName(kind);
  }
  EXPECT_EQ(SignInKindName(SignInKind::NONE), "");
  EXPECT_EQ(SignInKindOf("Mail"), SignInKind::NONE);
  EXPECT_EQ(SignInKindOf("facebook "), SignInKind::NONE);
}

// The kind decides first. MAIL needs both texts, FACEBOOK gives Facebook whatever the password
// holds, and NONE and ANONYMOUS give Nothing even with both texts filled.
TEST(HowToSignInAgain, ByKind) {
  struct Case {
    const char* name;
    StoredSignIn signin;
    SignInAgain again;
  };
  const Case cases[] = {
      {"nothing stored", {}, SignInAgain::Nothing},
      {"mail", {SignInKind::MAIL, "ana@example.com", "12345678"}, SignInAgain::Login},
      {"mail after logout", {SignInKind::MAIL, "", ""}, SignInAgain::Nothing},
      {"mail without password", {SignInKind::MAIL, "ana@example.com", ""}, SignInAgain::Nothing},
      // The Facebook id is never sent as a password.
      {"facebook", {SignInKind::FACEBOOK, "10150000000000001", ""}, SignInAgain::Facebook},
      {"facebook id as password", {SignInKind::FACEBOOK, "101", "101"}, SignInAgain::Facebook},
      {"credentials without a kind", {SignInKind::NONE, "101", "101"}, SignInAgain::Nothing},
      {"anonymous", {SignInKind::ANONYMOUS, "x", "y"}, SignInAgain::Nothing},
  };
  for (const Case& c : cases) EXPECT_EQ(HowToSignInAgain(c.signin), c.again) << c.name;
}

}  // namespace
}  // namespace backend

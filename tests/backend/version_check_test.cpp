#include "backend/version_test.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/backend/client_fixture.hpp"

namespace backend_test {
namespace {

std::optional<std::string> Stored(platform::Preferences& p, std::string_view key) {
  auto got = p.Get(key);
  return got.ok() ? *got : std::nullopt;
}

// One start of the app: the version it runs, and what the store holds afterwards.
struct Start {
  const char* version;
  bool sign_in_kept;  // "Username" stored before this start survives it
};

struct VersionCase {
  const char* name;
  std::vector<Start> starts;
};

// Every start ends with "VERSION" holding the running version; only a start whose version
// differs from the stored one (or that finds none) clears the store.
TEST(CheckStoredVersion, OverSeveralStarts) {
  const VersionCase cases[] = {
      {"first start after installing", {{"1.0.0", false}}},
      {"later starts of the same version", {{"1.0.0", false}, {"1.0.0", true}, {"1.0.0", true}}},
      {"an update clears once and records the new version",
       {{"1.0.0", false}, {"1.1.0", false}, {"1.1.0", true}}},
      {"going back to an older version clears too", {{"2.0", false}, {"1.9", false}}},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform_test::TempDir dir;
    platform::Preferences prefs = core_test::OpenScratchPreferences(dir.path());
    for (const Start& start : c.starts) {
      SCOPED_TRACE(start.version);
      ASSERT_TRUE(prefs.Set("Username", "ana@example.com").ok());
      ASSERT_TRUE(backend::CheckStoredVersion(prefs, start.version).ok());
      EXPECT_EQ(Stored(prefs, "VERSION"), start.version);
      EXPECT_EQ(Stored(prefs, "Username").has_value(), start.sign_in_kept);
    }
  }
}

class VersionTestRequest : public ClientTest {};

TEST_F(VersionTestRequest, GoesFirstWithActionAloneEvenWithoutNetwork) {
  t.device.reachability = platform::Reachability::NotReachable;
  StartServices();
  EXPECT_TRUE(backend.received().empty());  // not before the first frame
  ASSERT_TRUE(RunUntil([&] { return !backend.received().empty(); }));
  auto sent = backend.received();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, "/api/auth/TEST_VERSION");
  ASSERT_EQ(sent[0].form.size(), 1u);
  EXPECT_EQ(sent[0].form[0].name, "ACTION");
  EXPECT_EQ(sent[0].form[0].value, "TEST_VERSION");
  EXPECT_LT(rs->timer, 1.0f);
}

struct ReplyCase {
  const char* name;
  FakeReply reply;
  bool checked;  // the stored version was compared and the store cleared
};

TEST_F(VersionTestRequest, AnyJsonReplyLetsTheCheckRun) {
  const ReplyCase cases[] = {
      {"status zero", {200, R"({"STATUS": 0})"}, true},
      {"status one is not read", {200, R"({"STATUS": 1, "ErrorMessage": "old"})"}, true},
      {"a JSON array", {200, "[]"}, true},
      {"not JSON", {200, "<html></html>", "text/html"}, false},
      {"HTTP error", {500, R"({"STATUS": 0})"}, false},
  };
  t.settings.app_version = "2.0.0";
  StartServices();
  ASSERT_TRUE(RunUntil([&] { return backend.received().size() == 1 && rs->statusComplete; }));
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(t.preferences.Set("VERSION", "1.0.0").ok());
    ASSERT_TRUE(t.preferences.Set("Password", "secret").ok());
    backend.SetReply(c.reply);
    t.log.Clear();
    rs->VersionTest();
    EXPECT_FALSE(rs->statusComplete);
    ASSERT_TRUE(RunUntil([&] { return rs->statusComplete; }));
    EXPECT_EQ(Stored(t.preferences, "VERSION"), c.checked ? "2.0.0" : "1.0.0");
    EXPECT_EQ(Stored(t.preferences, "Password").has_value(), !c.checked);
    // Only the body is logged, when there is one to read.
    EXPECT_EQ(t.log.Contains(c.reply.body), c.reply.status < 400);
  }
}

TEST_F(VersionTestRequest, APreferenceStoredWhileWaitingIsCleared) {
  backend.SetReply({200, R"({"STATUS": 0})", "application/json", true});
  StartServices();
  ASSERT_TRUE(RunUntil([&] { return backend.received().size() == 1; }));
  ASSERT_TRUE(t.preferences.Set("Username", "ana@example.com").ok());
  backend.Release();
  ASSERT_TRUE(RunUntil([&] { return rs->statusComplete; }));
  EXPECT_FALSE(Stored(t.preferences, "Username").has_value());
  EXPECT_EQ(Stored(t.preferences, "VERSION"), t.settings.app_version);
}

}  // namespace
}  // namespace backend_test

/*
 * Checks how "key = value" settings text is parsed and how values are layered from defaults, files
 * and command-line overrides. The parse cases fill a map with the defaults of kKnown and let
 * ParseSettings write over it. The loading tests put real files in a TempDir and go through
 * LoadSettings, which gives back either the finished map or an error whose message is searched. A
 * key outside the known table is an error in whichever layer it turns up.
 */
#include "platform/settings.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "tests/platform/temp_dir.hpp"

namespace {

using platform::KnownSetting;

// Each default differs from the values the tests set for that key, so a result shows which layer
// it came from. The outer braces are for std::array, the inner ones for the array inside it.
constexpr std::array<KnownSetting, 3> kKnown = {{
    {"backend_base_url", "https://paseo.example/api/auth/"},
    {"use_dev_backend", "false"},
    {"app_version", "1.0.0"},
}};

// One of error and base_url is in use per case: with a null error the text must parse and base_url
// is compared; otherwise base_url is null and is not read.
struct ParseCase {
  const char* name;
  const char* text;
  const char* error;  // nullptr when the text is fine; else the start of the message
  const char* base_url;
  // GoogleTest finds this by argument-dependent lookup and prints a failing parameter by its name
  // instead of as raw bytes.
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsParseTest, StrictLines) {
  // Starting from the defaults lets a case show that a key its text leaves out keeps its value:
  // "Empty" still ends with the default URL.
  platform::SettingValues values = platform::DefaultSettings(kKnown);
  platform::Status parsed = platform::ParseSettings(GetParam().text, "paseo.conf", kKnown, values);
  if (GetParam().error == nullptr) {
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(values.at("backend_base_url"), GetParam().base_url);
  } else {
    ASSERT_FALSE(parsed.ok());
    // rfind with position 0 can match nowhere but at the start, so this is a prefix test and the
    // table may leave out the end of a message.
    EXPECT_EQ(parsed.error().message.rfind(GetParam().error, 0), 0u) << parsed.error().message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsParseTest,
    ::testing::Values(
        ParseCase{"Empty", "", nullptr, "https://paseo.example/api/auth/"},
        ParseCase{"CommentsAndBlanks", "# a comment\n\n   \n  # indented\n", nullptr,
                  "https://paseo.example/api/auth/"},
        ParseCase{"Value", "backend_base_url = http://127.0.0.1:8080/api/auth/\n", nullptr,
                  "http://127.0.0.1:8080/api/auth/"},
        ParseCase{"NoFinalNewlineAndCrlf", "app_version=2\r\nbackend_base_url=x", nullptr, "x"},
        ParseCase{"EqualsAndHashInValue", "backend_base_url = https://h/a?b=c#top", nullptr,
                  "https://h/a?b=c#top"},
        ParseCase{"EmptyValue", "backend_base_url =", nullptr, ""},
        ParseCase{"NoEquals", "# ok\nbackend_base_url https://x\n",
                  "paseo.conf:2: expected \"key = value\"", nullptr},
        ParseCase{"UnknownKey", "app_version = 1\n\nbase_url = x\n",
                  "paseo.conf:3: unknown key \"base_url\"", nullptr},
        ParseCase{"KeyTwice", "app_version = 1\napp_version = 2\n",
                  "paseo.conf:2: key \"app_version\" set twice", nullptr},
        ParseCase{"NoKey", " = value\n", "paseo.conf:1: malformed key", nullptr},
        ParseCase{"KeyWithSpace", "app version = 1\n", "paseo.conf:1: malformed key", nullptr},
        ParseCase{"KeysAreCaseSensitive", "APP_VERSION = 1\n", "paseo.conf:1: unknown key",
                  nullptr}),
    [](const auto& info) { return info.param.name; });

TEST(SettingsFile, MissingFileIsAnErrorNamingIt) {
  platform::SettingValues values;
  platform::Status read = platform::ReadSettingsFile("/nonexistent/paseo.conf", kKnown, values);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().message.find("/nonexistent/paseo.conf"), std::string::npos);
}

TEST(SettingsArguments, SplitsConfigAndOverridesFromTheRest) {
  // Both spellings of each option are mixed, joined by "=" and as two arguments.
  // "--settings-extra" begins with "--set" but must not be taken for it, so a bare prefix match
  // would fail here.
  const std::string_view args[] = {"--headless",          "--config",       "a.conf",
                                   "--set=app_version=2", "--set",          "use_dev_backend=true",
                                   "--settings-extra",    "--config=b.conf"};
  auto split = platform::SplitSettingsArguments(args);
  ASSERT_TRUE(split.ok());
  EXPECT_EQ(split->config_file, "b.conf");  // the last one counts
  EXPECT_EQ(split->overrides, (std::vector<std::string>{"app_version=2", "use_dev_backend=true"}));
  EXPECT_EQ(split->others, (std::vector<std::string>{"--headless", "--settings-extra"}));
  // An option that ends the list without its value is an error, not an argument passed on with the
  // others.
  const std::string_view dangling[] = {"--set"};
  EXPECT_FALSE(platform::SplitSettingsArguments(dangling).ok());
}

TEST(SettingsLoad, DefaultsThenFileThenOverrides) {
  platform_test::TempDir dir;
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before LoadSettings opens it.
  std::ofstream(dir / "paseo.conf") << "app_version = 1.1\nuse_dev_backend = true\n";
  platform::SettingsArguments args;
  args.config_file = dir / "paseo.conf";
  // The second override holds a space and another "=": it is split at the first one and the rest
  // is kept as it stands.
  args.overrides = {"app_version=1.2", "backend_base_url=https://x/ a=b"};
  auto values = platform::LoadSettings(args, kKnown);
  ASSERT_TRUE(values.ok()) << values.error().message;
  // app_version goes from 1.0.0 to 1.1 in the file and 1.2 in the override; use_dev_backend has no
  // override, so the file's value stays.
  EXPECT_EQ(values->at("app_version"), "1.2");
  EXPECT_EQ(values->at("use_dev_backend"), "true");
  EXPECT_EQ(values->at("backend_base_url"), "https://x/ a=b");
  args.overrides = {"nothing=1"};
  auto refused = platform::LoadSettings(args, kKnown);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("unknown key \"nothing\""), std::string::npos);
  // An override without "=" is refused even though its key is known.
  args.overrides = {"app_version"};
  EXPECT_FALSE(platform::LoadSettings(args, kKnown).ok());
}

TEST(SettingsLoad, TheUsersFileComesFirstAndOnlyWhenThere) {
  platform_test::TempDir dir;
  std::ofstream(dir / "user.conf") << "app_version = 1.1\nuse_dev_backend = true\n";
  std::ofstream(dir / "given.conf") << "app_version = 1.5\n";
  platform::SettingsArguments args;
  args.user_file = dir / "user.conf";
  args.config_file = dir / "given.conf";
  auto values = platform::LoadSettings(args, kKnown);
  ASSERT_TRUE(values.ok()) << values.error().message;
  EXPECT_EQ(values->at("app_version"), "1.5");       // --config over the user's file
  EXPECT_EQ(values->at("use_dev_backend"), "true");  // what --config leaves alone stays

  // A missing user file is passed over, unlike in ReadSettingsFile, where a missing file is an
  // error. With that layer gone use_dev_backend falls back to its default, since given.conf does
  // not set it.
  args.user_file = dir / "absent.conf";
  values = platform::LoadSettings(args, kKnown);
  ASSERT_TRUE(values.ok()) << values.error().message;
  EXPECT_EQ(values->at("use_dev_backend"), "false");

  // Being optional excuses a user file's absence, not its contents: once there, a bad key in it
  // fails the whole load, and the message names the file at fault.
  std::ofstream(dir / "bad.conf") << "no_such_key = 1\n";
  args.user_file = dir / "bad.conf";
  auto refused = platform::LoadSettings(args, kKnown);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("bad.conf"), std::string::npos) << refused.error().message;
}

// Row is a local type unrelated to KnownSetting and has an extra member, which shows that
// KnownSettingsOf needs no particular row type.
TEST(SettingsLoad, AnyTableWithKeysAndDefaultsServes) {
  struct Row {
    std::string_view key, default_value, description;
  };
  const Row table[] = {{"fixed_timestep", "0.02", "tick"}};
  auto known = platform::KnownSettingsOf(table);
  EXPECT_EQ(platform::DefaultSettings(known).at("fixed_timestep"), "0.02");
}

}  // namespace

/*
 * Checks how settings are read from text, files and command-line arguments, and which source wins
 * when several set the same key. Values start as the defaults of a table of known keys; the user's
 * file, the file given with --config and the --set overrides are then laid over them in that
 * order. One table of texts serves both ways of parsing: strict, where a bad line fails the whole
 * text, and lenient, where it is left out and listed. The remaining tests cover the escaping of
 * messages, the splitting of arguments and the loading of all sources together.
 */
#include "platform/settings.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "tests/platform/temp_dir.hpp"

namespace {

using platform::KnownSetting;

// Every key the parser may accept in these tests, with its default; a key outside this table is an
// error.
constexpr std::array<KnownSetting, 3> kKnown = {{
    {"backend_base_url", "https://paseo.example/api/auth/"},
    {"use_dev_backend", "false"},
    {"app_version", "1.0.0"},
}};

// Has to equal the default in kKnown's first row, since the lenient test expects it wherever a bad
// line leaves the address unset.
constexpr const char* kDefaultBaseUrl = "https://paseo.example/api/auth/";

// The caller's check of values: here only the flag has a form.
std::string CheckFlag(std::string_view key, std::string_view value) {
  // An empty result means the value is accepted; other text is the reason, which the parser puts
  // after the file and line.
  if (key != "use_dev_backend" || value == "true" || value == "false") return "";
  return "use_dev_backend = \"" + std::string(value) + "\": expected true or false";
}

// One text with what both parsing tests expect of it. The error holds file, line and reason, so it
// fits the strict message as well as the parts of an ignored line.
struct ParseCase {
  const char* name;
  const char* text;
  const char* error;  // nullptr when the text is fine; else the start of the message
  // With no error, the value read; with one, the value once the bad line is left out (nullptr:
  // the default).
  const char* base_url;
  // GoogleTest finds this by argument lookup and prints the row's name when a test fails.
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsParseTest, StrictLines) {
  platform::SettingValues values = platform::DefaultSettings(kKnown);
  platform::Status parsed =
      platform::ParseSettings(GetParam().text, "paseo.conf", kKnown, values, CheckFlag);
  if (GetParam().error == nullptr) {
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(values.at("backend_base_url"), GetParam().base_url);
  } else {
    ASSERT_FALSE(parsed.ok());
    // rfind with position 0 can match only at the start, so this is a prefix check; a row may stop
    // at "malformed key" and leave the rest of the message open.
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
                  nullptr},
        ParseCase{"ValueTheCheckRefuses", "use_dev_backend = maybe\n",
                  "paseo.conf:1: use_dev_backend = \"maybe\": expected true or false", nullptr},
        ParseCase{"RawBytesAreEscaped", "\x01\xff\x1b[31m = 3\n",
                  "paseo.conf:1: malformed key \"\\x01\\xff\\x1b[31m\"", nullptr},
        ParseCase{"BadLineAmongGood", "backend_base_url = y\nnot a setting\napp_version = 3\n",
                  "paseo.conf:2: expected \"key = value\"", "y"}),
    [](const auto& info) { return info.param.name; });

// The user's own file: a bad line is left out and told with its line and reason, the others
// still apply.
TEST_P(SettingsParseTest, LenientLinesAreLeftOutAndTold) {
  const ParseCase& c = GetParam();
  platform::SettingValues values = platform::DefaultSettings(kKnown);
  std::vector<platform::IgnoredSettingLine> ignored;
  // Passing the list is what makes the parser lenient: it returns ok even for texts the strict
  // test sees refused.
  platform::Status parsed =
      platform::ParseSettings(c.text, "paseo.conf", kKnown, values, CheckFlag, &ignored);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  if (c.error == nullptr) {
    EXPECT_TRUE(ignored.empty());
    return;
  }
  // Each failing row holds exactly one bad line, so a new row with two would need this check
  // changed.
  ASSERT_EQ(ignored.size(), 1u);
  // Put together in the form of the strict message, so that one expected prefix serves both tests.
  const std::string told =
      ignored[0].file + ":" + std::to_string(ignored[0].line) + ": " + ignored[0].reason;
  EXPECT_EQ(told.rfind(c.error, 0), 0u) << told;
  EXPECT_EQ(values.at("backend_base_url"), c.base_url ? c.base_url : kDefaultBaseUrl);
  // "ValueTheCheckRefuses" sets this key to "maybe"; the refused value must not replace the
  // default.
  EXPECT_EQ(values.at("use_dev_backend"), "false");
  // Its app_version line comes after the bad one, so this shows that reading goes on past it.
  if (std::string(c.name) == "BadLineAmongGood") {
    EXPECT_EQ(values.at("app_version"), "3");
  }
}

TEST(SettingsText, PrintableTextEscapesWhatATerminalWouldRead) {
  EXPECT_EQ(platform::PrintableText("plain = text #1"), "plain = text #1");
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  // The backslash is escaped as well, so a real one cannot be mistaken for the start of an escape.
  EXPECT_EQ(platform::PrintableText(std::string_view("a\0b\n\x7f\\", 6)), "a\\x00b\\x0a\\x7f\\x5c");
  // Bytes outside ASCII are escaped one at a time, even when they form a valid UTF-8 letter.
  EXPECT_EQ(platform::PrintableText("caf\xC3\xA9"), "caf\\xc3\\xa9");
}

TEST(SettingsFile, MissingFileIsAnErrorNamingIt) {
  platform::SettingValues values;
  platform::Status read = platform::ReadSettingsFile("/nonexistent/paseo.conf", kKnown, values);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().message.find("/nonexistent/paseo.conf"), std::string::npos);
}

TEST(SettingsArguments, SplitsConfigAndOverridesFromTheRest) {
  // Both options come in both spellings. "--set=app_version=2" is cut at its first '=' only,
  // leaving "app_version=2", and "--settings-extra" must not be taken for --set just because it
  // begins the same way.
  const std::string_view args[] = {"--headless",          "--config",       "a.conf",
                                   "--set=app_version=2", "--set",          "use_dev_backend=true",
                                   "--settings-extra",    "--config=b.conf"};
  auto split = platform::SplitSettingsArguments(args);
  ASSERT_TRUE(split.ok());
  EXPECT_EQ(split->config_file, "b.conf");  // the last one counts
  EXPECT_EQ(split->overrides, (std::vector<std::string>{"app_version=2", "use_dev_backend=true"}));
  EXPECT_EQ(split->others, (std::vector<std::string>{"--headless", "--settings-extra"}));
  // An option that ends the list without its value is an error, not an empty override.
  const std::string_view dangling[] = {"--set"};
  EXPECT_FALSE(platform::SplitSettingsArguments(dangling).ok());
}

TEST(SettingsLoad, DefaultsThenFileThenOverrides) {
  platform_test::TempDir dir;
  std::ofstream(dir / "paseo.conf") << "app_version = 1.1\nuse_dev_backend = true\n";
  platform::SettingsArguments args;
  args.config_file = dir / "paseo.conf";
  // app_version goes from its default 1.0.0 to 1.1 in the file and 1.2 here, while use_dev_backend
  // keeps the file's value. The address holds a space and a second '=', and both belong to the
  // value.
  args.overrides = {"app_version=1.2", "backend_base_url=https://x/ a=b"};
  auto values = platform::LoadSettings(args, kKnown);
  ASSERT_TRUE(values.ok()) << values.error().message;
  EXPECT_EQ(values->at("app_version"), "1.2");
  EXPECT_EQ(values->at("use_dev_backend"), "true");
  EXPECT_EQ(values->at("backend_base_url"), "https://x/ a=b");
  args.overrides = {"nothing=1"};
  auto refused = platform::LoadSettings(args, kKnown);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("unknown key \"nothing\""), std::string::npos);
  // An override without '=' is refused, not read as an empty value.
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

  // A user's file that does not exist is skipped without an error, and the flag falls back to its
  // default because the --config file does not set it.
  args.user_file = dir / "absent.conf";
  values = platform::LoadSettings(args, kKnown);
  ASSERT_TRUE(values.ok()) << values.error().message;
  EXPECT_EQ(values->at("use_dev_backend"), "false");

  std::ofstream(dir / "bad.conf") << "no_such_key = 1\n";
  args.user_file = dir / "bad.conf";
  // No list for ignored lines is passed here, so even the user's file is read strictly and the
  // error names it.
  auto refused = platform::LoadSettings(args, kKnown);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("bad.conf"), std::string::npos) << refused.error().message;
}

// Only the user's own file is read leniently: a file named on the command line, and --set, are
// still refused whole.
TEST(SettingsLoad, OnlyTheUsersFileLeavesBadLinesOut) {
  platform_test::TempDir dir;
  std::ofstream(dir / "user.conf") << "use_dev_backend = yes\napp_version = 1.1\n";
  platform::SettingsArguments args;
  args.user_file = dir / "user.conf";
  args.check = CheckFlag;
  std::vector<platform::IgnoredSettingLine> ignored;
  auto values = platform::LoadSettings(args, kKnown, &ignored);
  ASSERT_TRUE(values.ok()) << values.error().message;
  EXPECT_EQ(values->at("app_version"), "1.1");
  EXPECT_EQ(values->at("use_dev_backend"), "false");
  ASSERT_EQ(ignored.size(), 1u);
  EXPECT_EQ(ignored[0].file, dir / "user.conf");
  EXPECT_EQ(ignored[0].line, 1);

  args.user_file.reset();
  // The same file given as --config fails although the list is passed, and nothing is added to the
  // list.
  args.config_file = dir / "user.conf";
  ignored.clear();
  EXPECT_FALSE(platform::LoadSettings(args, kKnown, &ignored).ok());
  EXPECT_TRUE(ignored.empty());

  args.config_file.reset();
  // The value is a single escape byte. CheckFlag puts it into its reason unchanged, yet the final
  // message shows it as \x1b in both places, so escaping has to cover the reason too.
  args.overrides = {"use_dev_backend=\x1b"};
  auto refused = platform::LoadSettings(args, kKnown, &ignored);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message,
            "--set use_dev_backend=\\x1b: use_dev_backend = \"\\x1b\": expected true or false");
}

TEST(SettingsLoad, AnyTableWithKeysAndDefaultsServes) {
  // The extra description shows that a row may carry more than the key and the default that are
  // taken from it.
  struct Row {
    std::string_view key, default_value, description;
  };
  const Row table[] = {{"fixed_timestep", "0.02", "tick"}};
  auto known = platform::KnownSettingsOf(table);
  EXPECT_EQ(platform::DefaultSettings(known).at("fixed_timestep"), "0.02");
}

}  // namespace

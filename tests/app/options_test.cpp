/*
 * Feeds argument lists to the option parser and checks either the values it returns or that it
 * refuses them. One parameterised test covers both: a row with a check function must parse and
 * satisfy it, and a row with a null function must fail to parse. The rows share no state, since
 * each parse builds a new result. Separate tests look at the texts a user sees, namely the help
 * text and the error that names the offending argument.
 */
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace app {
namespace {

// One row of the table. The argument list holds only what follows the program name, split as a
// shell would split it.
struct Case {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits or underscores, as GoogleTest demands.
  const char* name;
  // Views into string literals, which live as long as the program, so copying a row never leaves
  // them dangling.
  std::vector<std::string_view> args;
  std::function<bool(const Options&)> check;  // null for a case that must be refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ParseOptionsTest : public testing::TestWithParam<Case> {};

// An empty std::function converts to false, and that alone selects which half of the test runs.
TEST_P(ParseOptionsTest, ReadsOrRefuses) {
  const Case& c = GetParam();
  OptionsResult result = ParseOptions(c.args);
  if (c.check) {
    // ASSERT rather than EXPECT: after a refusal the options are not worth checking, and the
    // parser's own message explains the failure better.
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(c.check(result.options));
  } else {
    // Only the refusal counts here. The wording of errors is checked in OptionsErrorTest.
    EXPECT_FALSE(result.ok());
  }
}

// Accepted rows come first, then the refused ones. Many refused rows sit just beyond an accepted
// one, which pins the limit from both sides: 2024-02-29 is read but 2023-02-29 is not, and
// latitude -90 is read but 91 is not. A new option needs a row of each kind where it takes a
// value.
const Case kCases[] = {
    {"Defaults",
     {},
     [](const Options& o) {
       // The negated fields without a plain default, such as the language and the seed, must
       // report that nothing was given, so later code can tell an absent option from a given one.
       return !o.headless && !o.help && o.script.empty() && o.shots_dir == "shots" && o.network &&
              o.location_permission == LocationPermission::Granted && !o.lang && !o.position &&
              !o.seed && !o.date && !o.time && !o.scale;
     }},
    {"Help", {"--help"}, [](const Options& o) { return o.help; }},
    {"ShortHelp", {"-h"}, [](const Options& o) { return o.help; }},
    {"HeadlessScript",
     {"--headless", "--script", "a.paseo"},
     [](const Options& o) { return o.headless && o.script == "a.paseo"; }},
    {"EqualsForm",
     {"--shots=out/x", "--log=dev.log"},
     [](const Options& o) { return o.shots_dir == "out/x" && o.log_file == "dev.log"; }},
    {"ValueWithEquals",
     {"--base-url", "http://127.0.0.1:8080/api?a=b"},
     [](const Options& o) { return o.base_url == "http://127.0.0.1:8080/api?a=b"; }},
    {"LangEs", {"--lang", "es"}, [](const Options& o) { return o.lang == "es"; }},
    {"LangEn", {"--lang=en"}, [](const Options& o) { return o.lang == "en"; }},
    {"Position",
     {"--position", "20.6296,-87.0739"},
     [](const Options& o) {
       // Compared exactly, so the parser must arrive at the same double as the compiler does for
       // the literal; a detour through float would fail here.
       return o.position && o.position->latitude == 20.6296 && o.position->longitude == -87.0739;
     }},
    {"PositionAtLimits",
     {"--position", "-90,180"},
     [](const Options& o) { return o.position && o.position->latitude == -90; }},
    {"PermissionDenied",
     {"--location-permission", "denied"},
     [](const Options& o) { return o.location_permission == LocationPermission::Denied; }},
    {"NetworkOff", {"--network", "off"}, [](const Options& o) { return !o.network; }},
    {"DataDirConfig",
     {"--data-dir", "/tmp/d", "--config", "c.json"},
     [](const Options& o) { return o.data_dir == "/tmp/d" && o.config == "c.json"; }},
    {"SettingsInOrder",
     {"--set", "use_dev_backend=true", "--set=app_version=2.0"},
     [](const Options& o) {
       // A repeated --set adds to the list, while a repeated --lang replaces the earlier value.
       // The two spellings, with a space and with an equals sign, must land in one list in
       // command-line order. Only the first equals sign after --set separates the option from its
       // value, so app_version=2.0 stays whole.
       return o.settings == std::vector<std::string>{"use_dev_backend=true", "app_version=2.0"};
     }},
    {"Seed", {"--seed", "42"}, [](const Options& o) { return o.seed == 42u; }},
    {"Date",
     {"--date", "2024-02-29"},
     [](const Options& o) { return o.date && o.date->year == 2024 && o.date->day == 29; }},
    {"Time",
     {"--time", "21:05"},
     [](const Options& o) { return o.time && o.time->hour == 21 && o.time->minute == 5; }},
    {"Midnight",
     {"--time", "00:00"},
     [](const Options& o) { return o.time && o.time->hour == 0 && o.time->minute == 0; }},
    {"Scale", {"--scale", "1.5"}, [](const Options& o) { return o.scale == 1.5; }},
    {"LastValueWins",
     {"--lang", "es", "--lang", "en"},
     [](const Options& o) { return o.lang == "en"; }},
    {"DesktopFlags",
     {"--version", "--verbose", "--reset"},
     [](const Options& o) { return o.version && o.verbose && o.reset; }},
    {"QuietByDefault", {}, [](const Options& o) { return !o.verbose && !o.reset && !o.version; }},
    {"NoSimulatedFacebookByDefault", {}, [](const Options& o) { return !o.simulate_facebook; }},
    {"SimulatedFacebook",
     {"--simulate-facebook"},
     [](const Options& o) { return o.simulate_facebook; }},
    {"GeocodingUrl",
     {"--geocoding-url", "http://127.0.0.1:8080"},
     [](const Options& o) { return o.geocoding_url == "http://127.0.0.1:8080"; }},
    {"GeocodingUrlLosesTrailingSlashes",
     {"--geocoding-url=https://geo.example/proxy//"},
     [](const Options& o) { return o.geocoding_url == "https://geo.example/proxy"; }},
    {"GeocodingUrlNotHttp", {"--geocoding-url", "ftp://geo.example"}, nullptr},
    {"GeocodingUrlNoHost", {"--geocoding-url", "http:///"}, nullptr},
    {"UnknownOption", {"--frobnicate"}, nullptr},
    {"BareWord", {"script.paseo"}, nullptr},
    {"MissingValue", {"--script"}, nullptr},
    {"EmptyValue", {"--log="}, nullptr},
    {"BadLang", {"--lang", "fr"}, nullptr},
    {"LangCase", {"--lang", "ES"}, nullptr},
    {"PositionNoComma", {"--position", "20.6"}, nullptr},
    {"PositionText", {"--position", "a,b"}, nullptr},
    {"PositionOutOfRange", {"--position", "91,0"}, nullptr},
    {"PositionTrailing", {"--position", "1,2,3"}, nullptr},
    {"BadPermission", {"--location-permission", "maybe"}, nullptr},
    {"BadNetwork", {"--network", "1"}, nullptr},
    {"SettingWithoutValue", {"--set", "use_dev_backend"}, nullptr},
    {"SettingWithoutKey", {"--set", "=1"}, nullptr},
    {"NegativeSeed", {"--seed", "-1"}, nullptr},
    {"SeedOverflow", {"--seed", "99999999999999999999"}, nullptr},
    {"DateNotLeap", {"--date", "2023-02-29"}, nullptr},
    {"DateBadMonth", {"--date", "2024-13-01"}, nullptr},
    {"DateShape", {"--date", "2024-1-01"}, nullptr},
    {"DateDayZero", {"--date", "2024-01-00"}, nullptr},
    {"TimeHour24", {"--time", "24:00"}, nullptr},
    {"TimeMinute60", {"--time", "12:60"}, nullptr},
    {"TimeShape", {"--time", "9:30"}, nullptr},
    {"TimeSeconds", {"--time", "09:30:00"}, nullptr},
    {"TimeSign", {"--time", "+9:30"}, nullptr},
    {"BaseUrlNotHttp", {"--base-url", "file:///etc/passwd"}, nullptr},
    {"BaseUrlNoHost", {"--base-url", "http://"}, nullptr},
    {"BaseUrlNoHostWithPath", {"--base-url", "https:///api/auth/"}, nullptr},
    {"BaseUrlPortOnly", {"--base-url", "http://:8080/"}, nullptr},
    {"ScaleTooLarge", {"--scale", "10"}, nullptr},
    {"ScaleNan", {"--scale", "nan"}, nullptr},
};

// ValuesIn copies the rows, and the lambda names each test after its row, giving
// Table/ParseOptionsTest.ReadsOrRefuses/Help for example, which can be used in a test filter.
INSTANTIATE_TEST_SUITE_P(Table, ParseOptionsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OptionsHelpTest, ListsEveryOption) {
  std::string help = OptionsHelp();
  // The list is written out by hand, so a new option has to be added here as well. EXPECT lets the
  // loop go on, so one run reports every name that is absent.
  for (const char* name : {"--help",    "--headless", "--script",
                           "--shots",   "--log",      "--base-url",
                           "--lang",    "--position", "--location-permission",
                           "--network", "--data-dir", "--config",
                           "--set",     "--seed",     "--date",
                           "--time",    "--scale",    "--version",
                           "--verbose", "--reset",    "--geocoding-url"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
  // The simulated sign-in is a made-up account: its line says it is for tests.
  const std::size_t simulated = help.find("--simulate-facebook");
  // Has to stop the test: substr throws when its start is npos.
  ASSERT_NE(simulated, std::string::npos);
  // Cuts out the text from the option's name to the end of its line, so the words must stand on
  // that same line. If no newline follows, the count becomes very large and substr simply stops at
  // the end of the text.
  EXPECT_NE(help.substr(simulated, help.find('\n', simulated) - simulated).find("for tests"),
            std::string::npos);
}

TEST(OptionsErrorTest, NamesTheOffendingArgument) {
  // The value is expected in single quotes, which sets it apart from the option's own name in the
  // message.
  EXPECT_NE(ParseOptions({"--lang", "fr"}).error.find("'fr'"), std::string::npos);
  EXPECT_NE(ParseOptions({"--nope"}).error.find("--nope"), std::string::npos);
}

}  // namespace
}  // namespace app

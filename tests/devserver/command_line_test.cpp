/*
 * Feeds argument lists to ParseCommandLine and judges the settings that come out, then tries the
 * fault table and the token file on their own. Each row of the case table pairs a list of
 * arguments with a predicate over the parsed result, or with none where parsing has to fail. The
 * fault test shows that taking a fault also uses it up when it carries a count. The last test goes
 * through a real temporary file, because the parser itself opens the path it is given.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "devserver/faults.hpp"
#include "devserver/options.hpp"

namespace devserver {
namespace {

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::function<bool(const CommandLine&)> check;  // null: must be refused
};

// The case holds a std::function, which GoogleTest could otherwise show only as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ParseCommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCommandLineTest, ReadsOrRefuses) {
  const Case& c = GetParam();
  auto cl = ParseCommandLine(c.args);
  // An empty std::function tests as false. The early return matters: a refused line has no value
  // to read, and calling an empty function would throw.
  if (!c.check) {
    EXPECT_FALSE(cl.ok());
    return;
  }
  ASSERT_TRUE(cl.ok()) << cl.error();
  EXPECT_TRUE(c.check(cl.value()));
}

// The lists hold no program name: the first element is already a flag, and a bare word such as
// "serve" is refused.
const Case kCases[] = {
    {"Defaults",
     {},
     [](const CommandLine& c) {
       // With no arguments the controls are on and the host is loopback, a pair the server accepts
       // without a control token.
       return c.settings.port == 8080 && c.settings.db_path == "paseo-dev.db" &&
              c.settings.seed == 1 && c.settings.host == "127.0.0.1" &&
              c.settings.geocoding_key == "paseo-dev-key" && c.settings.control_enabled &&
              !c.settings.debug_tiles;
     }},
    {"TheUsualFour",
     {"--port", "9000", "--db", "x.db", "--seed", "42", "--host", "0.0.0.0"},
     [](const CommandLine& c) {
       return c.settings.port == 9000 && c.settings.db_path == "x.db" && c.settings.seed == 42 &&
              c.settings.host == "0.0.0.0";
     }},
    {"Limits",
     {"--body-limit", "2048", "--workers", "2", "--read-timeout", "100", "--concurrent-hashes", "2",
      "--head-deadline", "1500", "--per-address", "8"},
     [](const CommandLine& c) {
       if (c.settings.head_deadline_ms != 1500 || c.settings.connections_per_address != 8)
         return false;
       return c.settings.body_limit == 2048 && c.settings.worker_threads == 2 &&
              c.settings.concurrent_hashes == 2 && c.settings.read_timeout_ms == 100;
     }},
    {"Faults",
     {"--fault", "LOGIN:delay:250:2", "--fault", "GEOCODE:http:503"},
     [](const CommandLine& c) {
       // "LOGIN:delay:250:2" splits at the colons into the target, the kind, 250 milliseconds and
       // 2 uses. In "GEOCODE:http:503" the third part is the status instead, and the count is left
       // out. Repeating the flag adds a fault and keeps the order given.
       return c.settings.faults.size() == 2 && c.settings.faults[0].target == "LOGIN" &&
              c.settings.faults[0].fault.kind == FaultKind::kDelay &&
              c.settings.faults[0].fault.delay_ms == 250 &&
              c.settings.faults[0].fault.remaining == 2 &&
              c.settings.faults[1].fault.http_status == 503;
     }},
    {"Switches",
     {"--fast-hash", "--no-control", "--debug-tiles", "--help"},
     [](const CommandLine& c) {
       // Switches take no value, so each is followed directly by the next one. The hashing choice
       // is recognised by its ops_limit, compared with that of the fast profile.
       return c.help && !c.settings.control_enabled && c.settings.debug_tiles &&
              c.settings.hashing.ops_limit == PasswordHashing::FastForTests().ops_limit;
     }},
    {"ControlToken",
     {"--host", "0.0.0.0", "--control-token", "a-long-enough-token"},
     [](const CommandLine& c) {
       return c.settings.control_enabled && c.settings.control_token == "a-long-enough-token";
     }},
    {"ControlTokenWithoutValue", {"--control-token"}, nullptr},
    {"ControlTokenFileMissing", {"--control-token-file", "/nonexistent/paseo-token"}, nullptr},
    {"PortOutOfRange", {"--port", "70000"}, nullptr},
    {"PortNotANumber", {"--port", "80a"}, nullptr},
    {"SeedNegative", {"--seed", "-1"}, nullptr},
    {"ValueMissing", {"--db"}, nullptr},
    {"UnknownFlag", {"--verbose", "1"}, nullptr},
    {"StrayWord", {"serve"}, nullptr},
    {"BadFaultKind", {"--fault", "LOGIN:explode"}, nullptr},
    {"FaultWithoutKind", {"--fault", "LOGIN"}, nullptr},
    {"DelayTooLong", {"--fault", "LOGIN:delay:999999"}, nullptr},
    {"HttpStatusNotAnError", {"--fault", "LOGIN:http:200"}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Args, ParseCommandLineTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FaultTable, CountedFaultsRunOutAndOthersStay) {
  FaultTable table;
  Fault once;
  once.kind = FaultKind::kFailureStatus;
  once.remaining = 1;
  Fault always;
  // The count keeps its default here, which stands for a fault that does not run out.
  always.kind = FaultKind::kHtmlPage;
  table.Set("LOGIN", once);
  table.Set("GETSTATES", always);
  // Take hands out the fault and counts it down in one step, so the single use is gone by the next
  // call.
  EXPECT_TRUE(table.Take("LOGIN").has_value());
  EXPECT_FALSE(table.Take("LOGIN").has_value());
  EXPECT_TRUE(table.Take("GETSTATES").has_value());
  EXPECT_TRUE(table.Take("GETSTATES").has_value());
  table.Clear("GETSTATES");
  EXPECT_FALSE(table.Take("GETSTATES").has_value());
}

// Read from a file, the token stays out of the process list; its line end is not part of it.
TEST(ControlTokenFile, GivesTheTokenOnItsFirstLine) {
  // The process id keeps test runs going on at the same time from writing to each other's file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("paseo-token-" + std::to_string(::getpid()));
  for (const char* text :
       {"token-from-a-file-1\n", "token-from-a-file-1\r\nsecond line\n", "token-from-a-file-1"}) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the parser opens the file. Opening it again also empties it, so nothing stays from
    // the round before.
    std::ofstream(file) << text;
    auto cl = ParseCommandLine({"--control-token-file", file.string()});
    ASSERT_TRUE(cl.ok()) << cl.error();
    EXPECT_EQ(cl->settings.control_token, "token-from-a-file-1");
  }
  // A line end alone leaves an empty token, which must be an error and not count as no token
  // given.
  std::ofstream(file) << "\n";
  EXPECT_FALSE(ParseCommandLine({"--control-token-file", file.string()}).ok());
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace devserver

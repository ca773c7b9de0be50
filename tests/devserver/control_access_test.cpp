/*
 * Starts real servers on varying settings and checks who may reach the addresses under /_control/.
 * The first test looks only at whether Start succeeds for a host, a switch and a token. The other
 * two send requests to a running server, with the controls behind a token and with them turned
 * off, and also look at the server's fault list, since a refused request must not have changed
 * anything.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <string>

#include "tests/devserver/test_support.hpp"

namespace devserver::testing {
namespace {

struct StartCase {
  const char* name;
  std::string host;
  bool control;
  std::string token;
  bool starts;
};

TEST(ControlAccess, OutsideLoopbackTheControlsNeedAToken) {
  const StartCase cases[] = {
      {"loopback", "127.0.0.1", true, "", true},
      {"localhost", "localhost", true, "", true},
      {"every address", "0.0.0.0", true, "", false},
      {"every address, ipv6", "::", true, "", false},
      {"every address, no controls", "0.0.0.0", false, "", true},
      {"every address, a token", "0.0.0.0", true, "sixteen-chars-ok", true},
      {"every address, a short token", "0.0.0.0", true, "fifteen-chars-x", false},
      {"loopback, a short token", "127.0.0.1", true, "short", false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = TestSettings();
    s.host = c.host;
    s.control_enabled = c.control;
    s.control_token = c.token;
    Server server(s);
    const Status started = server.Start();
    EXPECT_EQ(started.ok(), c.starts) << started.error;
    if (!c.starts) {
      // The reason is checked too, so a start that fails for something else, such as a port in
      // use, does not pass as a refusal.
      EXPECT_NE(started.error.find("control token"), std::string::npos);
    }
  }
}

TEST(ControlAccess, WithATokenEveryControlRequestCarriesIt) {
  Settings s = TestSettings();
  s.control_token = "the-right-token-1234";
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  struct Case {
    const char* name;
    std::optional<std::string> token;
    int status;
  };
  const Case cases[] = {
      {"none", std::nullopt, 401},
      {"empty", "", 401},  // an empty header is no header
      {"wrong", "the-wrong-token-1234", 403},
      {"a prefix of it", "the-right-token-123", 403},
      {"longer", "the-right-token-12345", 403},
      {"the token", "the-right-token-1234", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Client client("127.0.0.1", server.port());
    httplib::Headers headers;
    // Without a value the header is left out, while an empty value is still sent as a header; both
    // must end in 401.
    if (c.token) headers.emplace(kControlTokenHeader, *c.token);
    auto set = client.Post("/_control/fault?action=LOGIN&kind=status", headers, "", "text/plain");
    // The result converts to true only when a response arrived, so this has to come before the
    // status is read.
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, c.status);
    EXPECT_EQ(server.Faults().size(), c.status == 200 ? 1u : 0u);
    auto log = client.Get("/_control/log", headers);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->status, c.status);
    if (c.status != 200) {
      // rfind with position 0 can match only at the very start, so this asks whether the body
      // begins with the JSON refusal.
      EXPECT_EQ(log->body.rfind("{\"ok\":false,", 0), 0u) << log->body;
    }
    // All cases share one server, so a fault left by one would be counted in the next.
    server.ClearFaults();
  }
}

TEST(ControlAccess, WithoutControlsTheAddressesAreUnknown) {
  Settings s = TestSettings();
  s.control_enabled = false;
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  EXPECT_EQ(PostRaw(server, "/_control/fault?action=LOGIN&kind=status", "", "text/plain").status,
            404);
  EXPECT_EQ(Get(server, "/_control/log").status, 404);
  EXPECT_TRUE(server.Faults().empty());
}

}  // namespace
}  // namespace devserver::testing

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <set>

#include "platform/http.hpp"
#include "tests/platform/gzipped.hpp"
#include "tests/platform/http_wait.hpp"
#include "tests/platform/loopback_server.hpp"
#include "tests/platform/private_ca.hpp"
#include "tests/platform/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using platform::Connection;
using platform::HttpOutcome;
using platform_test::Finish;
using platform_test::Gzipped;

TEST(HttpTls, UnverifiablePeerIsRefused) {
  // Signed by itself: no authority vouches for it.
  platform_test::Certificate identity("127.0.0.1", nullptr, false);
  // Key generation can fail and leave null; stop here instead of starting a TLS server without a
  // key.
  ASSERT_NE(identity.key(), nullptr);
  platform_test::LoopbackServer<httplib::SSLServer> server(identity.x509(), identity.key());
  bool served = false;
  server.server().Get("/secret", [&](const httplib::Request&, httplib::Response& r) {
    served = true;
    r.set_content("should not be read", "text/plain");
  });
  ASSERT_GT(server.Start(), 0);

  platform::Http http;
  auto exchange = http.Get(server.Url("/secret", "https"), 5s);
  ASSERT_TRUE(Finish(http, exchange));
  EXPECT_EQ(exchange->outcome(), platform::HttpOutcome::NetworkError);
  EXPECT_TRUE(exchange->text().empty());
  // The outcome alone does not say why the exchange failed; the message ties it to the certificate
  // check.
  EXPECT_NE(exchange->error().find("certificate"), std::string::npos) << exchange->error();
  // Stop() joins the server's thread before served is read, so no handler can still be about to
  // set it.
  server.Stop();
  EXPECT_FALSE(served);
}

// A list reply as a backend sends one: long, and much of it the same keys again.
std::string ListReply() {
  // Entry 2, for example, has ID "2", the name "Lugar 2" and an address ending in 14 (2 * 7). The
  // comma goes before each entry but the first, which keeps the array valid JSON.
  std::string body = R"({"STATUS": 0, "LUGARES": [)";
  for (int i = 0; i < 400; ++i) {
    if (i) body += ',';
    body += R"({"ID": ")" + std::to_string(i) + R"(", "NOMBRE": "Lugar )" + std::to_string(i) +
            R"(", "DIRECCION": "Avenida Rafael E. Melgar )" + std::to_string(i * 7) + R"("})";
  }
  return body + "]}";
}

// A self-hosted backend: HTTPS with a certificate from its own authority, answering reads and
// changes, and telling which connection (client port) each request came on.
class PrivateBackend : public ::testing::Test {
 protected:
  // The handlers are registered before Start(), because the server's thread begins to answer at
  // once. A failed ASSERT here makes GoogleTest skip the test's body.
  void SetUp() override {
    ASSERT_TRUE(ca_.authority.WritePem(ca_file()));
    httplib::SSLServer& s = server_.server();
    s.set_keep_alive_timeout(1);  // an idle kept connection holds up Stop() no longer
    s.Get("/read", [this](const httplib::Request& q, httplib::Response& r) {
      Note(reads_, q);
      r.set_content("read", "text/plain");
    });
    s.Post("/change", [this](const httplib::Request& q, httplib::Response& r) {
      Note(changes_, q);
      r.set_content(R"({"STATUS": 0})", "application/json");
    });
    s.Get("/list", [this](const httplib::Request& q, httplib::Response& r) {
      const std::string asked = q.get_header_value("Accept-Encoding");
      {
        // Held only for the store, so the long body is built outside the lock.
        std::lock_guard lock(mutex_);
        accept_encoding_ = asked;
      }
      // Both the query and the client's own offer are needed. A client that stopped offering gzip
      // would get the plain body even for gzip=1, and the test's limit on wire bytes would then
      // fail.
      if (q.get_param_value("gzip") == "1" && asked.find("gzip") != std::string::npos) {
        r.set_header("Content-Encoding", "gzip");
        r.set_content(Gzipped(ListReply()), "application/json");
      } else {
        // A type the server does not compress by itself.
        r.set_content(ListReply(), "application/octet-stream");
      }
    });
    ASSERT_GT(server_.Start(), 0);
  }

  std::string ca_file() const { return dir_ / "ca.pem"; }
  std::string Url(const char* path) const { return server_.Url(path, "https"); }

  // The client's port stands for the connection: requests that came over the same one carry the
  // same port. Handlers call this on the server's threads, hence the lock; ports has to be a
  // member that mutex_ guards.
  void Note(std::vector<int>& ports, const httplib::Request& q) {
    std::lock_guard lock(mutex_);
    ports.push_back(q.remote_port);
  }
  // Repeated ports collapse, so noted ports 40001, 40001, 40002 count as two connections. The
  // vector comes by reference and is read only once the lock is held.
  std::set<int> Connections(const std::vector<int>& ports) {
    std::lock_guard lock(mutex_);
    return {ports.begin(), ports.end()};
  }

  platform_test::TempDir dir_;
  platform_test::PrivateCa ca_;
  // Built from ca_'s certificate and key, so ca_ has to stay declared above it.
  platform_test::LoopbackServer<httplib::SSLServer> server_{ca_.server.x509(), ca_.server.key()};
  std::mutex mutex_;
  std::vector<int> reads_, changes_;
  std::string accept_encoding_;
};

// One mix of authorities given to a client and the outcome it must lead to. The name becomes part
// of the test's name, so it has to be unique and free of spaces and punctuation.
struct TrustCase {
  const char* name;
  bool other_authority;  // an authority that did not sign the server's certificate
  bool its_authority;
  HttpOutcome outcome;
};

class TrustTest : public PrivateBackend, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(TrustTest, OnlyTheServersOwnAuthorityMakesItTrusted) {
  const TrustCase& c = GetParam();
  platform::Http http;
  if (c.other_authority) {
    // A null issuer makes it sign itself, so the file is a well-formed authority and loads without
    // error; it just has no tie to the server's certificate.
    platform_test::Certificate other("Another authority", nullptr, true);
    ASSERT_TRUE(other.WritePem(dir_ / "other.pem"));
    ASSERT_TRUE(http.TrustAuthorities(dir_ / "other.pem").ok());
  }
  if (c.its_authority) {
    ASSERT_TRUE(http.TrustAuthorities(ca_file()).ok());
  }
  auto exchange = http.Get(Url("/read"), 5s);
  ASSERT_TRUE(Finish(http, exchange));
  EXPECT_EQ(exchange->outcome(), c.outcome) << exchange->error();
  EXPECT_EQ(exchange->text(), c.outcome == HttpOutcome::Success ? "read" : "");
  // A refused handshake ends before any request is sent, so the handler notes no port at all.
  EXPECT_EQ(Connections(reads_).size(), c.outcome == HttpOutcome::Success ? 1u : 0u);
}

// The last row loads the unrelated authority first and the server's own second: an earlier one
// must not get in the way of a later one.
INSTANTIATE_TEST_SUITE_P(
    Authorities, TrustTest,
    ::testing::Values(TrustCase{"NoneAdded", false, false, HttpOutcome::NetworkError},
                      TrustCase{"AnotherOne", true, false, HttpOutcome::NetworkError},
                      TrustCase{"ItsOwn", false, true, HttpOutcome::Success},
                      TrustCase{"ItsOwnBesidesAnother", true, true, HttpOutcome::Success}),
    [](const auto& info) { return info.param.name; });

TEST_F(PrivateBackend, AnAuthorityFileThatCannotBeUsedIsAnErrorAndTrustsNothing) {
  {
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete on disk before they are read as authorities.
    std::ofstream(dir_ / "text.pem") << "not a certificate\n";
    std::ofstream(dir_ / "empty.pem");
  }
  platform::Http http;
  for (const std::string& path : {dir_ / "missing.pem", dir_ / "text.pem", dir_ / "empty.pem"}) {
    platform::Status trusted = http.TrustAuthorities(path);
    ASSERT_FALSE(trusted.ok()) << path;
    EXPECT_NE(trusted.error().message.find(path), std::string::npos) << trusted.error().message;
  }
  // The three failed loads must not have switched verification off: the same client still refuses
  // the server.
  auto exchange = http.Get(Url("/read"), 5s);
  ASSERT_TRUE(Finish(http, exchange));
  EXPECT_EQ(exchange->outcome(), HttpOutcome::NetworkError);
}

TEST_F(PrivateBackend, ReadsShareAConnectionAndChangesHaveOneEachOfTheirOwn) {
  platform::Http http;
  ASSERT_TRUE(http.TrustAuthorities(ca_file()).ok());
  platform::HttpOptions own;
  own.connection = Connection::kOwn;
  // A failed ASSERT returns from the lambda only, so the rest of the sequence still runs.
  auto read = [&] {
    auto exchange = http.Get(Url("/read"), 5s);
    ASSERT_TRUE(Finish(http, exchange));
    ASSERT_EQ(exchange->outcome(), HttpOutcome::Success) << exchange->error();
  };
  auto change = [&] {
    auto exchange = http.Post(Url("/change"), {{"ACTION", "SENDRESERVATION"}}, own);
    ASSERT_TRUE(Finish(http, exchange));
    ASSERT_EQ(exchange->outcome(), HttpOutcome::Success) << exchange->error();
  };
  // Reads stand on both sides of the changes, so the shared connection has to outlast them. The
  // server closes it after one idle second, which a long pause between these calls would exceed.
  read();
  read();
  change();
  read();
  change();
  read();

  // Four reads on one port and two changes on a port each make three connections for six
  // exchanges.
  const std::set<int> reads = Connections(reads_), changes = Connections(changes_);
  EXPECT_EQ(reads.size(), 1u);
  EXPECT_EQ(changes.size(), 2u);
  for (int port : changes) EXPECT_EQ(reads.count(port), 0u) << "a change on a read's connection";
  EXPECT_EQ(http.counters().connections, 3u);
  EXPECT_EQ(http.counters().exchanges, 6u);
}

TEST_F(PrivateBackend, ACompressedReplyReadsAsThePlainOne) {
  platform::Http http;
  ASSERT_TRUE(http.TrustAuthorities(ca_file()).ok());
  const std::string expected = ListReply();
  for (const char* path : {"/list?gzip=0", "/list?gzip=1"}) {
    SCOPED_TRACE(path);
    // The counters run on over the client's life, so each round looks at the difference from here.
    const platform::HttpCounters before = http.counters();
    auto exchange = http.Get(Url(path), 5s);
    ASSERT_TRUE(Finish(http, exchange));
    ASSERT_EQ(exchange->outcome(), HttpOutcome::Success) << exchange->error();
    std::string body = exchange->TakeText();
    EXPECT_EQ(body, expected);
    // Read in place: the JSON reader's padding is there past the decoded end too.
    EXPECT_GE(body.capacity() - body.size(), platform::kHttpBodyPadding);
    // The plain reply costs its full size plus headers, hence more than the body; the repeated
    // keys let gzip bring it below a fifth. body_bytes counts the decoded text, so it is the same
    // in both rounds.
    const std::uint64_t wire = http.counters().wire_bytes - before.wire_bytes;
    EXPECT_EQ(http.counters().body_bytes - before.body_bytes, expected.size());
    if (std::string_view(path).ends_with("1")) {
      EXPECT_LT(wire, expected.size() / 5);
    } else {
      EXPECT_GT(wire, expected.size());
    }
  }
  std::lock_guard lock(mutex_);
  EXPECT_NE(accept_encoding_.find("gzip"), std::string::npos) << accept_encoding_;
}

}  // namespace

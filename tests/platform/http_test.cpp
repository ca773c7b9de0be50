/*
 * Runs the HTTP client against a loopback server and checks what an exchange reports: outcome,
 * status, body, cache headers, error text and whether the request may have left. The fixture sets
 * up the routes before the server starts; their handlers run on the server's threads and share
 * recorded fields with the tests under one mutex. A test starts an exchange, drives the client
 * with Finish or its own Wait and Poll loop, and then reads the exchange and, under the lock, what
 * the server saw. Requests to /slow stay blocked until a test or TearDown releases them, which has
 * to happen before the server stops.
 */
#include "platform/http.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "tests/backend/dropping_backend.hpp"
#include "tests/platform/gzipped.hpp"
#include "tests/platform/http_wait.hpp"
#include "tests/platform/loopback_server.hpp"

namespace {

using platform::FormField;
using platform::HttpOutcome;
using platform_test::Finish;
using namespace std::chrono_literals;

// One part of a multipart form as the server decoded it, kept in order of arrival.
struct ReceivedPart {
  std::string name;
  std::string content_type;
  std::string value;
};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    httplib::Server& s = server_.server();
    s.set_keep_alive_max_count(1);  // idle kept-alive connections would hold up Stop()
    s.Get("/hello", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("hola", "text/plain");
    });
    s.Get("/status/(\\d+)", [](const httplib::Request& q, httplib::Response& r) {
      r.status = std::stoi(q.matches[1]);
      r.set_content(R"({"STATUS":0})", "application/json");
    });
    // Answers "(none)" for a missing header, so that absence can be told from an empty value.
    s.Get("/agent", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(q.has_header("User-Agent") ? q.get_header_value("User-Agent") : "(none)",
                    "text/plain");
    });
    s.Get("/large", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(LargeBody(), "application/octet-stream");
    });
    s.Get("/large-chunked", [](const httplib::Request&, httplib::Response& r) {
      // A chunked reply carries no Content-Length, so the client cannot know the size before the
      // bytes arrive.
      r.set_chunked_content_provider("application/octet-stream",
                                     [](size_t, httplib::DataSink& sink) {
                                       const std::string body = LargeBody();
                                       sink.write(body.data(), body.size());
                                       sink.done();
                                       return true;
                                     });
    });
    s.Get("/large-gzip", [](const httplib::Request&, httplib::Response& r) {
      r.set_header("Content-Encoding", "gzip");  // small on the wire, large once decoded
      // 3145745 equal bytes shrink to a few kilobytes, far below the 1 MiB cap used in the tests,
      // so only a count of decoded bytes can exceed it.
      r.set_content(platform_test::Gzipped(std::string(LargeBody().size(), 'x')),
                    "application/octet-stream");
    });
    // A tile whose server tells its version: "v1" last changed on Christmas Eve.
    s.Get("/validated", [this](const httplib::Request& q, httplib::Response& r) {
      {
        std::lock_guard lock(mutex_);
        if_modified_since_ = q.get_header_value("If-Modified-Since");
      }
      // Set before the check below, so a 304 carries the validators and the freshness too.
      r.set_header("ETag", "\"v1\"");
      r.set_header("Last-Modified", "Thu, 24 Dec 2026 10:00:00 GMT");
      r.set_header("Cache-Control", "public, max-age=600");
      // Only the ETag decides between 304 and 200. If-Modified-Since is merely recorded above, and
      // the test has to check it separately.
      if (q.get_header_value("If-None-Match") == "\"v1\"") {
        r.status = 304;
        return;
      }
      r.set_content("tile bytes", "image/png");
    });
    // Turns query parameters into reply headers, so each case picks its own freshness. A parameter
    // that is not given leaves its header out.
    s.Get("/fresh", [](const httplib::Request& q, httplib::Response& r) {
      for (const char* name : {"Cache-Control", "Expires"})
        if (q.has_param(name)) r.set_header(name, q.get_param_value(name));
      r.set_content("x", "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      std::unique_lock lock(mutex_);
      slow_entered_ = true;
      // The wait gives up the mutex while it sleeps, so other handlers and the test can go on.
      // released_ is not set back within a test, so later requests to /slow are answered at once.
      release_.wait(lock, [this] { return released_; });
      r.set_content("late", "text/plain");
    });
    s.Post("/form", [this](const httplib::Request& q, httplib::Response& r,
                           const httplib::ContentReader& reader) {
      std::lock_guard lock(mutex_);
      // Counted on arrival, before the body is read, and for forms of any type.
      ++posts_;
      expect_header_ = expect_header_ || q.has_header("Expect");
      if (q.is_multipart_form_data()) {
        reader(
            [this](const httplib::MultipartFormData& part) {
              parts_.push_back({part.name, part.content_type, {}});
              return true;
            },
            [this](const char* data, size_t size) {
              // The content of one part may come in several pieces, so each is appended to the
              // part opened last.
              parts_.back().value.append(data, size);
              return true;
            });
      }
      r.set_content("ok", "text/plain");
    });
    // A fatal failure here keeps the test body from running against a server that is not
    // listening.
    ASSERT_GT(server_.Start(), 0);
  }

  void TearDown() override {
    {
      // The flag changes under the mutex, so a handler cannot check the old value and then miss
      // the notification. Blocked handlers have to be let go before Stop(), because without this
      // they would not return.
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    release_.notify_all();
    server_.Stop();
  }

  // 3145745 bytes in a pattern that repeats every 251: 0, 138, 25 and so on. A lost or misplaced
  // block shows up unless it shifts the data by a multiple of 251.
  static std::string LargeBody() {
    std::string body(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7919) % 251);
    return body;
  }

  bool SlowEntered() {
    std::lock_guard lock(mutex_);
    return slow_entered_;
  }

  // Declared first and so destroyed last, after the fields its handlers use; TearDown therefore
  // has to stop it while they still exist.
  platform_test::LoopbackServer<> server_;
  platform::Http http_;
  // Guards the fields below it except the condition variable, since handlers write them on the
  // server's threads.
  std::mutex mutex_;
  std::condition_variable release_;
  bool released_ = false;
  bool slow_entered_ = false;
  int posts_ = 0;
  // Stays true once any form request has carried an Expect header.
  bool expect_header_ = false;
  std::vector<ReceivedPart> parts_;
  std::string if_modified_since_;
};

TEST_F(HttpTest, PostSendsTextPartsInTheOrderGiven) {
  std::vector<FormField> form = {{"ACTION", "GETSTATES"},
                                 {"CITY", "Isla de Cozumel"},
                                 {"BETA", "ñandú"},
                                 {"LONG", std::string(1100000, 'x')},  // past curl's Expect limit
                                 {"LENGUAGE", "NONE"}};
  auto exchange = http_.Post(server_.Url("/form"), form, 5s);
  ASSERT_TRUE(Finish(http_, exchange));
  EXPECT_EQ(exchange->outcome(), HttpOutcome::Success);
  EXPECT_EQ(exchange->text(), "ok");
  // The reply has arrived, but the fields were written on another thread, so they are still read
  // under the lock.
  std::lock_guard lock(mutex_);
  EXPECT_FALSE(expect_header_);
  // Has to be fatal: with fewer parts than fields, the loop below would read past the end of
  // parts_.
  ASSERT_EQ(parts_.size(), form.size());
  for (size_t i = 0; i < form.size(); ++i) {
    EXPECT_EQ(parts_[i].name, form[i].name) << "part " << i;
    EXPECT_EQ(parts_[i].value, form[i].value) << "part " << i;
    EXPECT_EQ(parts_[i].content_type, "text/plain; charset=utf-8") << "part " << i;
  }
}

// A frame may be slow; the request must not sit unsent on its connection until the next poll,
// where a server may already have let the silent connection go.
TEST_F(HttpTest, AStartedPostReachesTheServerBeforeAnyPoll) {
  auto exchange = http_.Post(server_.Url("/form"), {{"ACTION", "LOGIN"}}, 5s);
  bool arrived = false;
  // Up to 2 seconds pass without a call to Wait or Poll, so the request can only arrive if Post
  // itself sent it. The lock is taken anew in each round, after the sleep, to let the handler in.
  for (int i = 0; i < 200 && !arrived; ++i) {
    std::this_thread::sleep_for(10ms);
    std::lock_guard lock(mutex_);
    arrived = posts_ == 1;
  }
  EXPECT_TRUE(arrived);
  while (exchange->outcome() == platform::HttpOutcome::Pending) {
    http_.Wait(10ms);
    http_.Poll();
  }
  EXPECT_EQ(exchange->outcome(), platform::HttpOutcome::Success);
}

// The refusal is immediate: the handle comes back already done, without a poll, and the error
// names the offending field.
TEST_F(HttpTest, FormWithAnEmptyValueIsRefusedWithoutSending) {
  auto exchange = http_.Post(server_.Url("/form"), {{"ACTION", "LOGIN"}, {"USERNAME", ""}}, 5s);
  EXPECT_TRUE(exchange->done());
  EXPECT_EQ(exchange->outcome(), HttpOutcome::NetworkError);
  EXPECT_NE(exchange->error().find("USERNAME"), std::string::npos);
  EXPECT_EQ(http_.in_flight(), 0u);
  // A following request still goes out, and it is the only one the server saw.
  auto next = http_.Post(server_.Url("/form"), {{"ACTION", "LOGIN"}}, 5s);
  ASSERT_TRUE(Finish(http_, next));
  std::lock_guard lock(mutex_);
  EXPECT_EQ(posts_, 1);
}

struct StatusCase {
  const char* name;
  const char* path;
  HttpOutcome outcome;
  long status;
  // Found by GoogleTest through the argument's type, so a failure shows the path rather than the
  // raw bytes of the struct.
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.path; }
};

// HttpTest is a plain fixture, so the parameter comes from the interface class; TestWithParam
// would bring in a second Test base.
class HttpStatusTest : public HttpTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpStatusTest, OutcomeFollowsTheStatus) {
  auto exchange = http_.Get(server_.Url(GetParam().path), 5s);
  // Even a quick local reply does not complete an exchange by itself: it stays pending until the
  // client is driven.
  EXPECT_FALSE(exchange->done());
  ASSERT_TRUE(Finish(http_, exchange));
  EXPECT_EQ(exchange->outcome(), GetParam().outcome);
  EXPECT_EQ(exchange->status(), GetParam().status);
  EXPECT_EQ(exchange->error().empty(), GetParam().outcome == HttpOutcome::Success);
}

// The boundary is tested from both sides: 399 is still a success and 400 is the first error. The
// 404 comes from a path with no route. Names become part of the test's name, so they hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Statuses, HttpStatusTest,
    ::testing::Values(StatusCase{"Ok", "/hello", HttpOutcome::Success, 200},
                      StatusCase{"Created", "/status/201", HttpOutcome::Success, 201},
                      StatusCase{"LastBelow400", "/status/399", HttpOutcome::Success, 399},
                      StatusCase{"NotFound", "/nothing-here", HttpOutcome::HttpError, 404},
                      StatusCase{"First400", "/status/400", HttpOutcome::HttpError, 400},
                      StatusCase{"ServerError", "/status/500", HttpOutcome::HttpError, 500}),
    [](const auto& info) { return info.param.name; });

// An error status does not cost the caller the body, in contrast to a body past its cap, of which
// nothing is kept.
TEST_F(HttpTest, ServerErrorKeepsItsBodyReadable) {
  auto exchange = http_.Get(server_.Url("/status/500"), 5s);
  ASSERT_TRUE(Finish(http_, exchange));
  EXPECT_EQ(exchange->outcome(), HttpOutcome::HttpError);
  EXPECT_EQ(exchange->text(), R"({"STATUS":0})");
}

TEST_F(HttpTest, UserAgentIsSentOnceSetAndNoneBefore) {
  auto before = http_.Get(server_.Url("/agent"), 5s);
  ASSERT_TRUE(Finish(http_, before));
  EXPECT_EQ(before->text(), "(none)");
  // Applies to requests started from here on, with the same client.
  http_.SetUserAgent("Paseo/1.0.0");
  auto after = http_.Get(server_.Url("/agent"), 5s);
  ASSERT_TRUE(Finish(http_, after));
  EXPECT_EQ(after->text(), "Paseo/1.0.0");
}

TEST_F(HttpTest, ResponseLargerThanOneReadArrivesWhole) {
  auto exchange = http_.Get(server_.Url("/large"), 10s);
  ASSERT_TRUE(Finish(http_, exchange));
  ASSERT_EQ(exchange->outcome(), HttpOutcome::Success);
  std::string expected = LargeBody();
  // Fatal, because std::equal below takes the length from `expected` alone and would read past a
  // shorter body.
  ASSERT_EQ(exchange->bytes().size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), exchange->bytes().begin(),
                         [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

// A body past its cap ends the exchange, whether its length was told, not told, or only known
// once decoded; one within its cap arrives whole.
TEST_F(HttpTest, ABodyPastItsCapIsANetworkErrorAndNothingOfItIsKept) {
  struct Case {
    const char* path;
    std::size_t cap;
    bool over;
  } cases[] = {
      {"/large", 1u << 20, true},
      {"/large-chunked", 1u << 20, true},
      {"/large-gzip", 1u << 20, true},
      {"/large", LargeBody().size(), false},
      {"/large-gzip", LargeBody().size(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " cap " + std::to_string(c.cap));
    platform::HttpOptions options;
    options.body_cap = c.cap;
    auto exchange = http_.Get(server_.Url(c.path), options);
    ASSERT_TRUE(Finish(http_, exchange));
    EXPECT_EQ(exchange->body_over_cap(), c.over);
    if (c.over) {
      EXPECT_EQ(exchange->outcome(), HttpOutcome::NetworkError);
      EXPECT_TRUE(exchange->text().empty());
      EXPECT_NE(exchange->error().find("larger than " + std::to_string(c.cap)), std::string::npos)
          << exchange->error();
    } else {
      EXPECT_EQ(exchange->outcome(), HttpOutcome::Success) << exchange->error();
      EXPECT_EQ(exchange->bytes().size(), LargeBody().size());
    }
  }
}

TEST_F(HttpTest, AValidatedCopyIsAskedForAgainAndA304KeepsIt) {
  auto first = http_.Get(server_.Url("/validated"), 5s);
  ASSERT_TRUE(Finish(http_, first));
  ASSERT_EQ(first->outcome(), HttpOutcome::Success);
  EXPECT_FALSE(first->not_modified());
  EXPECT_EQ(first->etag(), "\"v1\"");
  EXPECT_EQ(first->last_modified(), "Thu, 24 Dec 2026 10:00:00 GMT");
  EXPECT_EQ(first->max_age(), 600);

  // The caller hands back the validators of the first reply. A 304 counts as a success with an
  // empty body, so a caller must look at not_modified() before replacing its copy with the text.
  platform::HttpOptions again;
  again.if_none_match = first->etag();
  again.if_modified_since = first->last_modified();
  auto second = http_.Get(server_.Url("/validated"), again);
  ASSERT_TRUE(Finish(http_, second));
  EXPECT_EQ(second->outcome(), HttpOutcome::Success);
  EXPECT_TRUE(second->not_modified());
  EXPECT_TRUE(second->text().empty());
  EXPECT_EQ(second->etag(), "\"v1\"");
  std::lock_guard lock(mutex_);
  EXPECT_EQ(if_modified_since_, "Thu, 24 Dec 2026 10:00:00 GMT");
}

// Cache-Control wins over Expires: with both given, max-age=5 yields 5 although Expires lies in
// 2100. no-store beats the max-age=60 beside it and yields 0, and an Expires in the past yields 0,
// not a negative age. A max-age that is not a number yields no value at all, as if nothing had
// been said.
TEST_F(HttpTest, FreshnessComesFromCacheControlElseExpires) {
  struct Case {
    const char* query;
    std::optional<std::int64_t> max_age;  // -1: some seconds in the future, not exactly known
  } cases[] = {
      {"", std::nullopt},
      {"?Cache-Control=max-age%3D60", 60},
      {"?Cache-Control=public,%20max-age%3D86400", 86400},
      {"?Cache-Control=no-cache", 0},
      {"?Cache-Control=no-store,%20max-age%3D60", 0},
      {"?Cache-Control=max-age%3Dsoon", std::nullopt},
      {"?Expires=Thu,%2001%20Jan%201970%2000:00:00%20GMT", 0},
      {"?Expires=Fri,%2001%20Jan%202100%2000:00:00%20GMT", -1},
      {"?Expires=Fri,%2001%20Jan%202100%2000:00:00%20GMT&Cache-Control=max-age%3D5", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    auto exchange = http_.Get(server_.Url(std::string("/fresh") + c.query), 5s);
    ASSERT_TRUE(Finish(http_, exchange));
    // The marker -1 belongs to this table and is not something the client returns. An empty
    // optional does not equal -1, so those cases take the exact comparison below.
    if (c.max_age == -1) {
      ASSERT_TRUE(exchange->max_age().has_value());
      // The seconds left until 2100 depend on the day of the run, so only a lower bound of one
      // year, 31536000 seconds, is checked.
      EXPECT_GT(*exchange->max_age(), 365ll * 24 * 3600);
    } else {
      EXPECT_EQ(exchange->max_age(), c.max_age);
    }
  }
}

TEST_F(HttpTest, ExchangeLongerThanItsTimeOutIsANetworkError) {
  auto exchange = http_.Get(server_.Url("/slow"), 200ms);
  ASSERT_TRUE(Finish(http_, exchange));
  EXPECT_EQ(exchange->outcome(), HttpOutcome::NetworkError);
  // Status 0 means that no response line arrived. The handler is still blocked at this point and
  // is let go in TearDown.
  EXPECT_EQ(exchange->status(), 0);
  EXPECT_NE(exchange->error().find("timed out"), std::string::npos) << exchange->error();
}

TEST_F(HttpTest, ReleasingTheHandleAbortsTheTransfer) {
  auto exchange = http_.Get(server_.Url("/slow"), 5s);
  // The client is driven until the handler has been entered, for about 5 seconds at most, so that
  // the release below hits a transfer the server is already working on.
  for (int i = 0; i < 500 && !SlowEntered(); ++i) {
    http_.Poll();
    http_.Wait(10ms);
  }
  ASSERT_TRUE(SlowEntered());
  EXPECT_EQ(http_.in_flight(), 1u);
  // Dropping the only handle takes the exchange out of flight at once, before any poll. The poll
  // and the request that follow show that the client still works after the abort.
  exchange.reset();
  EXPECT_EQ(http_.in_flight(), 0u);
  http_.Poll();
  auto next = http_.Get(server_.Url("/hello"), 5s);
  ASSERT_TRUE(Finish(http_, next));
  EXPECT_EQ(next->text(), "hola");
}

TEST_F(HttpTest, SeveralExchangesProceedTogether) {
  auto slow = http_.Get(server_.Url("/slow"), 5s);
  auto quick = http_.Get(server_.Url("/hello"), 5s);
  ASSERT_TRUE(Finish(http_, quick));
  // The quick reply has to finish while the slow one is held, so the two cannot have been run one
  // after the other.
  EXPECT_FALSE(slow->done());
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  release_.notify_all();
  ASSERT_TRUE(Finish(http_, slow));
  EXPECT_EQ(slow->text(), "late");
}

TEST_F(HttpTest, ShuttingTheClientDownEndsWhatIsInFlight) {
  // The client is a temporary and is destroyed at the end of this statement, while the handle
  // lives on. Its destruction has to finish the exchange, or a caller would wait for good on a
  // handle nobody drives any more.
  auto exchange = std::make_unique<platform::Http>()->Get(server_.Url("/slow"), 5s);
  EXPECT_TRUE(exchange->done());
  EXPECT_EQ(exchange->outcome(), HttpOutcome::NetworkError);
}

TEST(HttpRefusal, ClosedPortIsANetworkError) {
  platform_test::LoopbackServer<> closed;
  // Starting and stopping a server yields a port number that was free a moment ago, without fixing
  // one in the test.
  int port = closed.Start();
  ASSERT_GT(port, 0);
  closed.Stop();  // nothing listens there any more
  platform::Http http;
  auto exchange = http.Get("http://127.0.0.1:" + std::to_string(port) + "/", 5s);
  ASSERT_TRUE(Finish(http, exchange));
  EXPECT_EQ(exchange->outcome(), HttpOutcome::NetworkError);
  EXPECT_EQ(exchange->status(), 0);
  EXPECT_FALSE(exchange->error().empty());
}

// Whether the server may have acted on a request that got no reply: only a failure before the
// request could leave says it cannot have.
TEST_F(HttpTest, AFailureSaysWhetherTheRequestMayHaveBeenSent) {
  platform_test::LoopbackServer<> closed;
  const int closed_port = closed.Start();
  ASSERT_GT(closed_port, 0);
  closed.Stop();
  backend_test::DroppingBackend dropping;
  // Set before any request, so that the BOOK form is read by that server and then gets no reply.
  dropping.Drop("BOOK");
  struct Case {
    const char* name;
    // Each request is started by its own turn of the loop, not while the table is built. The
    // lambdas capture by reference, so the servers above have to outlive the table.
    std::function<platform::HttpHandle()> start;
    HttpOutcome outcome;
    bool maybe_sent;
  };
  const std::vector<Case> cases = {
      {"refused",
       [&] {
         return http_.Post("http://127.0.0.1:" + std::to_string(closed_port) + "/form",
                           {{"ACTION", "BOOK"}}, 5s);
       },
       HttpOutcome::NetworkError, false},
      {"form_that_cannot_be_encoded",
       [&] {
         return http_.Post(server_.Url("/form"), {{"ACTION", ""}}, 5s);
       },
       HttpOutcome::NetworkError, false},
      {"not_a_web_address",
       [&] {
         return http_.Post("gopher://127.0.0.1/", {{"A", "B"}}, 5s);
       },
       HttpOutcome::NetworkError, false},
      {"dropped_after_the_server_read_it",
       [&] {
         return http_.Post(dropping.base_url() + "BOOK", {{"ACTION", "BOOK"}}, 5s);
       },
       HttpOutcome::NetworkError, true},
      {"timed_out_while_the_server_held_it", [&] { return http_.Get(server_.Url("/slow"), 200ms); },
       HttpOutcome::NetworkError, true},
      {"answered_with_an_error", [&] { return http_.Get(server_.Url("/status/500"), 5s); },
       HttpOutcome::HttpError, true},
      {"answered",
       [&] {
         return http_.Post(server_.Url("/form"), {{"ACTION", "BOOK"}}, 5s);
       },
       HttpOutcome::Success, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HttpHandle exchange = c.start();
    // Until the outcome is known the answer is the cautious one. The refused connection shows the
    // change: true while in flight, false once it has ended without a connection.
    EXPECT_TRUE(exchange->done() || exchange->maybe_sent()) << "in flight counts as sent";
    ASSERT_TRUE(Finish(http_, exchange));
    EXPECT_EQ(exchange->outcome(), c.outcome) << exchange->error();
    EXPECT_EQ(exchange->maybe_sent(), c.maybe_sent) << exchange->error();
  }
  // One request, handled once: the client does not resend a form by itself after a dropped
  // connection, which could book twice.
  EXPECT_EQ(dropping.handled("BOOK"), 1);
}

// The scheme is refused before anything is fetched. A local file needs no network and could be
// read at once, so the empty text matters as much as the outcome.
TEST(HttpRefusal, OnlyWebAddressesAreFetched) {
  platform::Http http;
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
    auto exchange = http.Get(url, 1s);
    ASSERT_TRUE(Finish(http, exchange)) << url;
    EXPECT_EQ(exchange->outcome(), HttpOutcome::NetworkError) << url;
    EXPECT_TRUE(exchange->text().empty()) << url;
  }
}

}  // namespace

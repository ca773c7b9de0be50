// The development backend under a bounded load on loopback: eight clients at once, each sending
// its share of good requests mixed with oversized and malformed ones. Every bad request is
// refused with a failure reply, and no good one gets anything but its success.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devserver/server.hpp"

namespace soundness_test {
namespace {

// Together 8 x 200 = 1600 requests. Each client sends 20 bad ones (i = 5, 15, ... 195) and 180
// good ones.
constexpr int kClients = 8;
constexpr int kRequestsEach = 200;

using Fields = std::vector<std::pair<std::string, std::string>>;

struct GoodRequest {
  const char* action;
  Fields fields;  // between "ACTION" and "LENGUAGE"
};

httplib::MultipartFormDataItems Form(const std::string& action, const Fields& fields) {
  httplib::MultipartFormDataItems items = {{"ACTION", action, "", "text/plain"}};
  for (const auto& [name, value] : fields) items.push_back({name, value, "", "text/plain"});
  items.push_back({"LENGUAGE", "SPANISH", "", "text/plain"});
  return items;
}

// A reply that never came counts as no success. The body is tested by its prefix, as the HTTP
// status alone does not tell: a malformed form is refused with status 200 too.
bool IsSuccess(const httplib::Result& reply) {
  return reply && reply->status == 200 && reply->body.rfind("{\"STATUS\":0", 0) == 0;
}
// The comma after the 1 keeps a longer number, such as 10, from matching.
bool IsRefusal(const httplib::Result& reply, int status) {
  return reply && reply->status == status && reply->body.rfind("{\"STATUS\":1,", 0) == 0 &&
         reply->body.find("\"ErrorMessage\"") != std::string::npos;
}

class BackendLoadTest : public ::testing::Test {
 protected:
  BackendLoadTest() {
    devserver::Settings settings;  // the limits an app run gets, password hashing aside
    settings.hashing = devserver::PasswordHashing::FastForTests();
    server = std::make_unique<devserver::Server>(settings);
    // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor does
    // not allow.
    EXPECT_TRUE(server->Start().ok());
  }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", server->port());
    // A reply that stalls for ten seconds ends as an error and is counted, so the test does not
    // hang.
    client.set_read_timeout(10, 0);
    return client;
  }
  std::unique_ptr<devserver::Server> server;
};

TEST_F(BackendLoadTest, RefusesBadRequestsAndAnswersEveryGoodOneUnderLoad) {
  const Fields city = {{"CITY", "PLAYA DEL CARMEN"}, {"CITYID", "-1"}};
  {
    // The account must exist before the threads start, since LOGIN is among the good requests.
    httplib::Client setup = Client();
    ASSERT_TRUE(IsSuccess(
        setup.Post("/api/auth/REGISTER", Form("REGISTER", {{"USERNAME", "carga@example.com"},
                                                           {"PASSWORD", "ocho-letras"},
                                                           {"NAME", "Ana"},
                                                           {"LASTNAME", "Ruiz"},
                                                           {"PHONE", "9841234567"}}))));
  }
  auto with_city = [&](Fields fields) {
    fields.insert(fields.end(), city.begin(), city.end());
    return fields;
  };
  const std::vector<GoodRequest> good = {
      {"GETSTATES", {}},
      {"GETCATEGORIES", city},
      {"GETPLACESBYCATEGORY", with_city({{"CATEGORY_ID", "3"}})},
      {"QUERYPLACE", with_city({{"QUERY", "hotel"}})},
      {"GETPROMOS", city},
      {"LOGIN", {{"USERNAME", "carga@example.com"}, {"PASSWORD", "ocho-letras"}}},
  };
  // 1024 bytes past the default limit, which is the one the fixture's server runs with.
  const std::string oversize(devserver::Settings{}.body_limit + 1024, 'x');
  // Ends inside the value of ACTION, with no closing boundary.
  const std::string cut_short =
      "--B0undary\r\nContent-Disposition: form-data; name=\"ACTION\"\r\n\r\nGETST";

  std::atomic<int> good_sent{0}, good_failed{0}, bad_sent{0}, bad_accepted{0};
  std::mutex first_mutex;
  std::string first_problem;
  // Keeps only the first problem of any thread, for the messages of the final checks; the counters
  // hold the totals.
  auto note = [&](std::string problem) {
    std::lock_guard<std::mutex> lock(first_mutex);
    if (first_problem.empty()) first_problem = std::move(problem);
  };
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // The client number is copied because the loop goes on changing it. The rest is shared by
    // reference and outlives the threads, which are joined below.
    clients.emplace_back([&, c] {
      httplib::Client client = Client();
      for (int i = 0; i < kRequestsEach; ++i) {
        if (i % 10 == 5) {  // a bad one now and then, on the same connection
          ++bad_sent;
          // Alternates the two kinds and shifts them by client: at i = 5 client 0 sends the
          // oversized body and client 1 the cut one, and at i = 15 they swap.
          const bool big = (i / 10 + c) % 2 == 0;
          auto reply = client.Post("/api/auth/GETSTATES", big ? oversize : cut_short,
                                   "multipart/form-data; boundary=B0undary");
          if (!IsRefusal(reply, big ? 413 : 200)) {
            ++bad_accepted;
            note(std::string(big ? "oversize" : "malformed") + " request was not refused");
          }
          continue;
        }
        // Starting at its own number, each client is at another place in the list: at i = 0 client
        // 0 sends GETSTATES, client 1 GETCATEGORIES, and client 6 wraps round to GETSTATES.
        const GoodRequest& r = good[static_cast<std::size_t>(c + i) % good.size()];
        ++good_sent;
        auto reply =
            client.Post(("/api/auth/" + std::string(r.action)).c_str(), Form(r.action, r.fields));
        if (!IsSuccess(reply)) {
          ++good_failed;
          note(std::string(r.action) + ": " +
               (reply ? std::to_string(reply->status) + " " + reply->body.substr(0, 120)
                      : httplib::to_string(reply.error())));
        }
      }
    });
  }
  // After the joins the counters are final and first_problem can be read without its lock.
  for (std::thread& t : clients) t.join();

  EXPECT_EQ(good_sent + bad_sent, kClients * kRequestsEach);
  EXPECT_EQ(good_failed.load(), 0) << first_problem;
  EXPECT_EQ(bad_accepted.load(), 0) << first_problem;
  // Still serving once the load is over.
  httplib::Client after = Client();
  EXPECT_TRUE(IsSuccess(after.Post("/api/auth/GETSTATES", Form("GETSTATES", {}))));
}

}  // namespace
}  // namespace soundness_test

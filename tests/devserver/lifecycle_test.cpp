/*
 * Starts and stops servers in various settings and checks what holds across a server's life: its
 * addresses, the refusal to start twice, the demo data a seed produces, reuse of a stored
 * database, and behaviour under many or silent connections. Fingerprint joins catalogue replies
 * into one string so that the data of two servers can be compared, with Portless first removing
 * the address that differs between them. Most tests own their server; the shared one serves as a
 * reference.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/devserver/catalogue_helpers.hpp"

namespace devserver::testing {
namespace {

// A reply with the server's own address taken out, so two servers can be compared.
std::string Portless(const Server& server, const std::string& body) {
  std::string out = body;
  const std::string base = server.base_url();
  // The search resumes at the replaced spot, and since "BASE/" does not contain the address, the
  // loop ends.
  for (size_t at = out.find(base); at != std::string::npos; at = out.find(base, at)) {
    out.replace(at, base.size(), "BASE/");
  }
  return out;
}

// Sends one request per category and one per destination, in the order the server lists them, so a
// change in order alters the result as much as a change in content. Users are not part of it.
std::string Fingerprint(const Server& server) {
  std::string all;
  for (const auto& city : DestinationNames(server)) {
    for (const auto& category : CategoriesOf(server, city)) {
      all += Portless(server, PostAction(server, "GETPLACESBYCATEGORY",
                                         {{"CATEGORY_ID", std::to_string(category.id)},
                                          {"CITY", city},
                                          {"CITYID", "-1"}})
                                  .body);
    }
    all += Portless(server,
                    PostAction(server, "GETCATEGORIES", {{"CITY", city}, {"CITYID", "-1"}}).body);
  }
  return all;
}

// The tag separates tests and the process id separates runs that share the temporary directory.
std::string TempDb(const char* tag) {
  return (std::filesystem::temp_directory_path() /
          ("paseo-devserver-" + std::string(tag) + "-" + std::to_string(getpid()) + ".db"))
      .string();
}

TEST(Lifecycle, StartsOnAFreeLoopbackPortAndStopsTwiceSafely) {
  Server server(TestSettings());
  ASSERT_TRUE(server.Start().ok());
  EXPECT_GT(server.port(), 0);
  EXPECT_EQ(server.base_url(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_EQ(server.api_url(), server.base_url() + "api/auth/");
  EXPECT_EQ(server.geocode_url(), server.base_url() + "maps/api/geocode/json");
  // PostAction adds LENGUAGE, which this action must go without, so the status is 1; PostFields
  // sends just the fields given and gets 0.
  EXPECT_EQ(StatusOf(Json(PostAction(server, "TEST_VERSION", {}).body)), 1);  // no LENGUAGE
  EXPECT_EQ(StatusOf(Json(PostFields(server, "TEST_VERSION", {{"ACTION", "TEST_VERSION"}}).body)),
            0);
  // Start fails while the server runs and again after Stop below, so a Server object serves for
  // one run. A second Stop has no effect.
  EXPECT_FALSE(server.Start().ok());
  server.Stop();
  server.Stop();
  EXPECT_FALSE(server.running());
  EXPECT_FALSE(server.Start().ok());
  EXPECT_FALSE(PostFields(server, "TEST_VERSION", {{"ACTION", "TEST_VERSION"}}).delivered);
}

TEST(Lifecycle, RefusesAPortInUseAndADatabaseItCannotOpen) {
  const Server& running = SharedServer();
  Settings same_port = TestSettings();
  same_port.port = running.port();
  // A separate database copy leaves the port as the one thing the two servers compete for.
  same_port.db_path = SeededDatabaseCopy();
  EXPECT_FALSE(Server(same_port).Start().ok());

  Settings no_db = TestSettings();
  no_db.db_path = "/nonexistent-directory/x/paseo.db";
  EXPECT_FALSE(Server(no_db).Start().ok());
}

TEST(Lifecycle, ASeedAlwaysMakesTheSameDemoAndAnotherSeedAnother) {
  Server same(TestSettings());  // fresh in-memory database, seed kTestSeed
  ASSERT_TRUE(same.Start().ok());
  EXPECT_EQ(same.seed(), kTestSeed);
  // The servers listen on different ports, so the equality depends on Portless having removed
  // their addresses.
  EXPECT_EQ(Fingerprint(same), Fingerprint(SharedServer()));

  Settings other_seed = TestSettings();
  other_seed.seed = kTestSeed + 1;
  Server other(other_seed);
  ASSERT_TRUE(other.Start().ok());
  EXPECT_NE(Fingerprint(other), Fingerprint(same));
}

TEST(Lifecycle, SecondStartReusesTheDatabaseWhateverTheSeed) {
  const std::string path = TempDb("reuse");
  // A file left by an earlier run with the same process id would be reused, and seed 11 would then
  // have no effect.
  std::filesystem::remove(path);
  Settings first = TestSettings();
  first.db_path = path;
  first.seed = 11;
  std::string before;
  int64_t user = 0;
  {
    // Lives in its own block so that it is destroyed before the second server opens the same file.
    Server server(first);
    ASSERT_TRUE(server.Start().ok());
    before = Fingerprint(server);
    user = NewAnonymousUser(server);
  }
  Settings second = first;
  second.seed = 12;
  Server server(second);
  ASSERT_TRUE(server.Start().ok());
  // The seed stored with the data wins over the 12 in the settings; 12 would matter only for an
  // empty database.
  EXPECT_EQ(server.seed(), 11u);
  EXPECT_EQ(Fingerprint(server), before);
  // Users and their data survive too.
  Json favourites(PostAction(server, "GETFAVORITOS",
                             {{"USER_ID", std::to_string(user)},
                              {"CATEGORY_ID", "0"},
                              {"CITY", DestinationNames(server).front()},
                              {"CITYID", "-1"}})
                      .body);
  EXPECT_EQ(StatusOf(favourites), 0);
  // Stopped before the file is removed, so it is not deleted under a running server.
  server.Stop();
  std::filesystem::remove(path);
}

TEST(Lifecycle, PublicAddressSettingPrefixesEveryAddress) {
  Settings s = TestSettings();
  s.db_path = SeededDatabaseCopy();
  // Given without a final slash; base_url() adds it, and addresses inside replies begin with the
  // same prefix.
  s.public_url = "http://10.0.2.2:8080";
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  EXPECT_EQ(server.base_url(), "http://10.0.2.2:8080/");
  Json maps(PostAction(server, "GETMAPS", {{"CITY", "TULUM"}, {"CITYID", "-1"}}).body);
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
  EXPECT_EQ(
      Text(maps["MAPA"].at(0).value_unsafe(), "URL_MAP").rfind("http://10.0.2.2:8080/pictures/", 0),
      0u);
}

TEST(Lifecycle, ManyClientsAtOnceAreAllAnswered) {
  Settings s = TestSettings();
  s.db_path = SeededDatabaseCopy();
  // Far fewer workers than the 16 clients, so requests have to queue and still be answered.
  s.worker_threads = 2;
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  std::vector<std::thread> clients;
  std::atomic<int> answered{0};
  for (int i = 0; i < 16; ++i) {
    clients.emplace_back([&] {
      if (StatusOf(Json(PostAction(server, "GETSTATES", {}).body)) == 0) ++answered;
    });
  }
  // The threads use the server and the counter by reference, so they must finish before the count
  // is read and the server is destroyed.
  for (auto& c : clients) c.join();
  EXPECT_EQ(answered.load(), 16);
}

// A connection to the loopback port that has sent nothing yet; -1 when it cannot be made.
int ConnectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // Port and address must be in network byte order, hence htons and htonl.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Connections that are opened and then say nothing, or stop halfway through their headers, with
// the default limits: a good request is still answered while they hang, and a stop does not wait
// for them.
TEST(Lifecycle, IdleAndHalfSentConnectionsNeitherStarveNorHoldTheStop) {
  // Plain defaults instead of TestSettings, because the default limits are what is being tested;
  // only the password hashing and the database are replaced.
  Settings s = Settings{};
  s.hashing = PasswordHashing::FastForTests();
  s.db_path = SeededDatabaseCopy();
  auto server = std::make_unique<Server>(s);
  ASSERT_TRUE(server->Start().ok());
  std::vector<int> hanging;
  for (int i = 0; i < 12; ++i) {
    const int fd = ConnectTo(server->port());
    ASSERT_GE(fd, 0);
    // Odd connections send a request line and one header without the closing blank line, and even
    // ones stay silent, giving six of each kind.
    if (i % 2 == 1) {
      const char half[] = "POST /api/auth/GETSTATES HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      // One less than the array's size, to leave out the terminating zero byte.
      ASSERT_GT(::write(fd, half, sizeof half - 1), 0);
    }
    hanging.push_back(fd);
  }
  using Clock = std::chrono::steady_clock;
  const auto asked = Clock::now();
  EXPECT_EQ(StatusOf(Json(PostAction(*server, "GETSTATES", {}).body)), 0);
  // Bounds the wait while the twelve connections are still open, so a server that waited for them
  // to time out first would fail.
  EXPECT_LT(Clock::now() - asked, std::chrono::seconds(1));

  // New hanging connections, then the stop at once.
  for (int fd : hanging) ::close(fd);
  hanging.clear();
  for (int i = 0; i < 4; ++i) {
    const int fd = ConnectTo(server->port());
    ASSERT_GE(fd, 0);
    hanging.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // taken up by workers
  const auto stopping = Clock::now();
  server->Stop();
  EXPECT_LT(Clock::now() - stopping, std::chrono::seconds(1));
  // Closed only after the stop has been timed; closing earlier would free the workers and hide a
  // stop that waits for its clients.
  for (int fd : hanging) ::close(fd);
}

}  // namespace
}  // namespace devserver::testing

// After a visitor registers, signs in with mail and password through the screens, books a table
// with a phone number and signs in with Facebook, none of those secrets is anywhere in clear:
// not in any file of the data directory, not in the device log, not in the preferences.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "backend/request_system.hpp"
#include "core/singleton_manager.hpp"
#include "platform/facebook_sdk.hpp"
#include "platform/http.hpp"
#include "platform/json.hpp"
#include "tests/screens/account_fixture.hpp"

namespace soundness_test {
namespace {

constexpr const char* kMail = "secreta@example.com";
constexpr const char* kPassword = "clave-muy-secreta-77";
constexpr const char* kReservationPhone = "5550198237";
constexpr const char* kFacebookToken = "token-de-facebook-1f2e3d";

// The development backend embedded in the app keeps its database in the same directory; it is
// the server's, which must keep a booking's phone to confirm it, but never a password in clear.
bool IsBackendDatabase(const std::filesystem::path& path) {
  return path.filename().string().rfind("devserver.sqlite", 0) == 0;
}

class SecretsTest : public screens_test::AccountTest {
 protected:
  // Every file under the data directory holding `secret` as it is, and whether it is the
  // backend's own database.
  struct Found {
    std::string path;
    bool backend;
  };
  std::vector<Found> FilesHolding(const std::string& secret) const {
    std::vector<Found> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(options.data_dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      if (bytes.find(secret) != std::string::npos)
        found.push_back({entry.path().string(), IsBackendDatabase(entry.path())});
    }
    return found;
  }
  std::vector<std::string> LogLinesHolding(const std::string& secret) const {
    std::vector<std::string> found;
    for (const auto& line : shell->log().lines())
      if (line.text.find(secret) != std::string::npos) found.push_back(line.text);
    return found;
  }

  void BookATable() {
    core::DataManager& dm = DM();
    auto place = std::make_shared<core::Lugar>();
    place->id = BookablePlace();
    ASSERT_GT(place->id, 0);
    *dm.reservacion =
        core::Reservacion{place, "Ana", "Pérez", kReservationPhone, 2, "20:00", "15/8/2031"};
    core::SingletonManager::singleton->RS->SendReservation();
    ASSERT_TRUE(RunUntil([&] { return LogHas("Reservacion exitosa"); }));
  }

  // A place of the home's categories that takes reservations, asked of the backend directly.
  int BookablePlace() {
    auto& rs = *core::SingletonManager::singleton->RS;
    for (const core::CategoriaRef& categoria : DM().categorias) {
      const std::vector<platform::FormField> form = {
          {"ACTION", "GETPLACESBYCATEGORY"},
          {"CATEGORY_ID", std::to_string(categoria->id)},
          {"CITY", rs.getCurrentState()},
          {"CITYID", std::to_string(DM().selectedEstado->id)},
          {"LENGUAGE", "ENGLISH"}};
      platform::HttpHandle exchange = runtime->http().Post(
          backend().api_url() + "GETPLACESBYCATEGORY", form, std::chrono::seconds(5));
      while (!exchange->done()) {
        runtime->http().Wait(std::chrono::milliseconds(5));
        runtime->http().Poll();
      }
      const std::string body(exchange->text());
      auto reply = platform::JsonDocument::Parse(body);
      if (!reply.ok()) continue;
      for (const platform::JsonValue& p : reply->root()["LUGARES"].elements())
        if (p["CAN_RESERVE"].boolean().value_or(false))
          return static_cast<int>(p["ID"].int64().value_or(-1));
    }
    return -1;
  }
};

TEST_F(SecretsTest, NoPasswordTokenOrPhoneIsKeptOrLoggedInClear) {
  ASSERT_TRUE(OpenLoginScreen());
  ASSERT_TRUE(shell->log().AlsoWriteTo(options.data_dir + "/device.log").ok());
  ASSERT_EQ(Script("tap Canvas/Login/Register\n"
                   "wait-for Register 2\n"
                   "type Canvas/Register/Name Ana\n"
                   "type Canvas/Register/LastName Pérez\n"
                   "type Canvas/Register/Correo " +
                   std::string(kMail) +
                   "\n"
                   "type Canvas/Register/Phone 9841234567\n"
                   "type Canvas/Register/Password " +
                   kPassword + "\ntype Canvas/Register/ConfirmPassword " + kPassword +
                   "\ntap Canvas/Register/Send"),
            "");
  ASSERT_TRUE(WaitForView("Login"));
  ASSERT_EQ(Script("type Canvas/Login/Username " + std::string(kMail) +
                   "\ntype Canvas/Login/Password " + kPassword + "\ntap Canvas/Login/SignIn"),
            "");
  ASSERT_TRUE(WaitForView("MenuPrincipal"));
  EXPECT_EQ(Stored().password, kPassword);  // kept, but only in protected storage
  BookATable();
  ASSERT_EQ(Script("alert-ok"), "");  // the booking's confirmation

  Send("GoToLogin");
  ASSERT_TRUE(WaitForView("Login"));
  platform::FacebookLoginScript facebook;
  facebook.token = kFacebookToken;
  runtime->facebook().set_next_login(facebook);
  ASSERT_EQ(Script("tap Canvas/Login/Facebook"), "");
  ASSERT_TRUE(WaitForView("MenuPrincipal"));
  RunUntil([&] { return runtime->http().in_flight() == 0; }, 3);

  for (const char* secret : {kPassword, kFacebookToken}) {
    SCOPED_TRACE(secret);
    for (const Found& f : FilesHolding(secret)) ADD_FAILURE() << "in " << f.path;
    EXPECT_EQ(LogLinesHolding(secret), std::vector<std::string>{});
  }
  for (const Found& f : FilesHolding(kReservationPhone))
    if (!f.backend) ADD_FAILURE() << "the reservation phone is in " << f.path;
  EXPECT_EQ(LogLinesHolding(kReservationPhone), std::vector<std::string>{});
  for (const char* key : {"Username", "Password"}) {
    auto value = runtime->preferences().Get(key);
    ASSERT_TRUE(value.ok());
    EXPECT_FALSE(value->has_value()) << key << " is a plain preference";
  }
  // The log file and the scan saw the same lines: the scan found the file it meant to read.
  EXPECT_FALSE(FilesHolding("Reservacion exitosa").empty());
}

}  // namespace
}  // namespace soundness_test

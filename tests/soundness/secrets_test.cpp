// After a visitor registers, signs in with mail and password, books a table with a phone number
// through the reservation form and signs in with Facebook, all through the screens, none of those
// secrets is anywhere in clear: not in any file of the data directory, not in the device log, not
// in the preferences.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/simulated_facebook_sdk.hpp"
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

  // Through the restaurant's details and the reservation form, as the booking script does; the
  // calendar shows the month of the date the phone was given.
  std::string BookATable() {
    return Script(
        "tap-text Restaurants\n"
        "wait-for MenuCategory 5\n"
        "seconds 2\n"
        "tap-text \"Cochinita Pibil Don Julián\"\n"
        "wait-for DetallesNegocio 5\n"
        "seconds 1\n"
        "tap Canvas/DetallesNegocio/Scroll/Content/Reserve\n"
        "wait-for Reservacion 5\n"
        "frames 3\n"
        "type Canvas/Reservacion/Scroll/Content/Name Ana\n"
        "type Canvas/Reservacion/Scroll/Content/Lastname Ruiz\n"
        "type Canvas/Reservacion/Scroll/Content/Phone " +
        std::string(kReservationPhone) +
        "\n"
        "tap Canvas/Reservacion/Scroll/Content/Calendar/Grid/Day25\n"
        "scroll Canvas/Reservacion/Scroll -5\n"
        "tap Canvas/Reservacion/Scroll/Content/Hours/Btn8\n"
        "frames 3\n"
        "tap Canvas/Reservacion/Scroll/Content/Send\n"
        "wait-for MenuPrincipal 10\n"
        "expect-log Reservacion exitosa\n"
        "alert-ok");
  }
};

TEST_F(SecretsTest, NoPasswordTokenOrPhoneIsKeptOrLoggedInClear) {
  options.date = app::CalendarDate{2027, 1, 15};
  options.simulate_facebook = true;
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
  ASSERT_EQ(BookATable(), "");
  const auto booked = Requests("SENDRESERVATION");
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(Field(booked[0], "TELEFONO"), kReservationPhone);

  Send("GoToLogin");
  ASSERT_TRUE(WaitForView("Login"));
  platform::FacebookLoginScript facebook;
  facebook.token = kFacebookToken;
  runtime->simulated_facebook()->set_next_login(facebook);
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

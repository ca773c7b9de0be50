#pragma once
// The sign-in for devices of the Facebook provider, played by the development backend: the app
// asks for a code, the visitor (here a test or driver script, through the control endpoint)
// approves or refuses it, and the app polls until then. In memory only: codes and tokens last
// as long as the server.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct FacebookProfile {
  std::string id;
  std::string name;
  std::string email;
};

// A code still waiting for the visitor.
struct PendingFacebookCode {
  std::string user_code;
  std::string verification_uri;
};

// What a poll of a code finds.
enum class DevicePoll { kPending, kSlowDown, kExpired, kRefused, kApproved, kUnknown };

struct DevicePollResult {
  DevicePoll state = DevicePoll::kUnknown;
  std::string access_token;  // kApproved only
};

struct IssuedDeviceCode {
  std::string code;
  std::string user_code;
  double interval_s = 0;
  double expires_in_s = 0;
};

class DeviceLogins {
 public:
  using Clock = std::chrono::steady_clock;

  DeviceLogins(double interval_s, double lifetime_s)
      : interval_s_(interval_s), lifetime_s_(lifetime_s) {}

  IssuedDeviceCode Issue(std::string verification_uri, Clock::time_point now = Clock::now());
  // A poll sooner than the code's interval after the last one is told to slow down, and the
  // interval grows by its first value. An approved or refused code answers once, then is gone.
  DevicePollResult Poll(const std::string& code, Clock::time_point now = Clock::now());
  // False when no such code waits (unknown, expired, or already answered).
  bool Approve(const std::string& user_code, FacebookProfile profile,
               Clock::time_point now = Clock::now());
  bool Refuse(const std::string& user_code, Clock::time_point now = Clock::now());
  std::vector<PendingFacebookCode> Pending(Clock::time_point now = Clock::now()) const;
  std::optional<FacebookProfile> ProfileOf(const std::string& access_token) const;

 private:
  enum class Answer { kNone, kApproved, kRefused };
  struct Entry {
    std::string user_code;
    std::string verification_uri;
    Clock::time_point expires;
    Clock::time_point last_poll;
    double interval_s;
    Answer answer = Answer::kNone;
    FacebookProfile profile;
  };
  Entry* Waiting(const std::string& user_code, Clock::time_point now);

  mutable std::mutex mutex_;
  double interval_s_;
  double lifetime_s_;
  std::map<std::string, Entry> codes_;  // by device code
  std::map<std::string, FacebookProfile> tokens_;
};

// The provider's error subcodes for a device code, as its clients read them.
inline constexpr int kDevicePendingSubcode = 1349174;
inline constexpr int kDeviceSlowDownSubcode = 1349172;
inline constexpr int kDeviceExpiredSubcode = 1349152;
inline constexpr int kDeviceRefusedSubcode = 1349175;

}  // namespace devserver

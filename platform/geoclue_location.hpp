#pragma once
// The desktop's location service: GeoClue over D-Bus. A worker thread owns the bus connection and
// every call on it; the UI thread only posts starts and stops and reads what the worker last saw.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/location_service.hpp"

namespace platform {

class GeoClueLocation final : public LocationSource {
 public:
  // `bus_address` empty: the system bus. `desktop_id` names the app's desktop file, which
  // GeoClue's agent shows when it asks the user.
  explicit GeoClueLocation(std::string bus_address = {}, std::string desktop_id = "paseo");
  ~GeoClueLocation() override;
  GeoClueLocation(const GeoClueLocation&) = delete;
  GeoClueLocation& operator=(const GeoClueLocation&) = delete;

  // True until the worker has found no service on the bus, or the service refused the app.
  bool Available() const override;
  void Start(float desired_accuracy_m, float update_distance_m) override;
  void Stop() override;
  LocationStatus status() override;
  LocationPosition last_position() const override;

  // Blocks until the worker has looked for the service (for tests and the start-up log).
  bool WaitUntilProbed(int timeout_ms) const;
  // Why the service is not available, or the last call that failed; empty when none did.
  std::string last_error() const;

 private:
  enum class Probe { Unknown, Present, Absent };
  struct Command {
    bool start = false;
    float accuracy_m = 0;
    float distance_m = 0;
  };
  struct Bus;

  void Run();
  void HandleStart(Bus& bus, const Command& command);
  void HandleStop(Bus& bus);
  void ReadFix(Bus& bus, const std::string& location_path);
  void Fail(const std::string& error, bool refused);

  const std::string bus_address_;
  const std::string desktop_id_;
  mutable std::mutex mutex_;
  mutable std::condition_variable probed_;
  std::deque<Command> commands_;
  Probe probe_ = Probe::Unknown;
  bool refused_ = false;
  bool started_ = false;  // by the app; a fix arriving after a stop is not taken
  LocationStatus status_ = LocationStatus::Stopped;
  LocationPosition position_;
  std::string error_;
  bool quit_ = false;
  std::thread worker_;
};

}  // namespace platform

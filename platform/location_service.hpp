#pragma once
// The location service and the runtime permission prompt. By default the service is simulated:
// tests and the shell choose what it reports. A `LocationSource` put in it reads a real one.
// Either way the service records what the app asked.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LocationStatus { Stopped, Initializing, Running, Failed };

std::string_view LocationStatusName(LocationStatus status);

struct LocationPosition {
  double latitude = 0;  // degrees
  double longitude = 0;
};

struct LocationStart {
  float desired_accuracy_m;
  float update_distance_m;
};

// A real position provider behind `LocationService`. Its calls must return at once: the
// service is read on the UI thread, once a frame.
class LocationSource {
 public:
  virtual ~LocationSource() = default;
  // False when the provider is not there or has refused the app: the service counts as
  // switched off.
  virtual bool Available() const = 0;
  virtual void Start(float desired_accuracy_m, float update_distance_m) = 0;
  virtual void Stop() = 0;
  virtual LocationStatus status() = 0;
  virtual LocationPosition last_position() const = 0;
};

class LocationService {
 public:
  // Starting a stopped (or failed) service plays the start sequence from its beginning; starting
  // one that is already on is recorded and changes nothing. Nothing starts while the user has
  // switched the service off.
  void Start(float desired_accuracy_m, float update_distance_m);
  void Stop();
  // Each read after a start takes the next status of the sequence; the last one then stays.
  LocationStatus status();
  LocationPosition last_position() const;
  bool enabled_by_user() const;

  // What the device does, set by tests and the shell.
  void set_start_sequence(std::vector<LocationStatus> sequence);
  void set_position(LocationPosition position) { position_ = position; }
  void set_enabled_by_user(bool enabled) { enabled_by_user_ = enabled; }
  // From then on status and position come from `source`; none goes back to the simulation.
  void set_source(std::shared_ptr<LocationSource> source) { source_ = std::move(source); }
  bool has_source() const { return source_ != nullptr; }

  // What the app asked.
  const std::vector<LocationStart>& starts() const { return starts_; }
  int stops() const { return stops_; }

 private:
  std::vector<LocationStatus> sequence_ = {LocationStatus::Initializing, LocationStatus::Running};
  std::size_t next_ = 0;
  LocationStatus status_ = LocationStatus::Stopped;
  bool started_ = false;
  LocationPosition position_;
  bool enabled_by_user_ = true;
  std::vector<LocationStart> starts_;
  int stops_ = 0;
  std::shared_ptr<LocationSource> source_;
};

enum class PermissionAnswer { Grant, Deny, NoAnswer };

// Runtime permissions such as "android.permission.ACCESS_FINE_LOCATION".
class Permissions {
 public:
  bool HasPermission(std::string_view permission) const;
  // Shows the prompt; the visitor's answer (set beforehand) applies at once.
  void RequestPermission(std::string_view permission);

  void set_prompt_answer(PermissionAnswer answer) { answer_ = answer; }
  void Grant(std::string_view permission);
  void Revoke(std::string_view permission);

  const std::vector<std::string>& prompts() const { return prompts_; }

 private:
  PermissionAnswer answer_ = PermissionAnswer::Grant;
  std::vector<std::string> granted_;
  std::vector<std::string> prompts_;
};

}  // namespace platform

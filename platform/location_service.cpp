/*
 * Answers location and permission requests from scripted state or, for location, from an attached
 * source. Start arms the script and each status() read moves it one step, so the reads set its
 * pace; Stop disarms it. Permission prompts are settled at once by a preset answer that edits the
 * granted list.
 */
#include "platform/location_service.hpp"

#include <algorithm>

namespace platform {

std::string_view LocationStatusName(LocationStatus status) {
  switch (status) {
    case LocationStatus::Stopped:
      return "Stopped";
    case LocationStatus::Initializing:
      return "Initializing";
    case LocationStatus::Running:
      return "Running";
    case LocationStatus::Failed:
      return "Failed";
  }
  return "Unknown";
}

void LocationService::Start(float desired_accuracy_m, float update_distance_m) {
  starts_.push_back({desired_accuracy_m, update_distance_m});
  if (!enabled_by_user()) return;
  if (source_) {
    source_->Start(desired_accuracy_m, update_distance_m);
    return;
  }
  // Tests the stored status without advancing the script, so one that has reached Failed can be
  // started again.
  if (status_ == LocationStatus::Initializing || status_ == LocationStatus::Running) return;
  started_ = true;
  next_ = 0;
  status_ = LocationStatus::Initializing;
}

void LocationService::Stop() {
  ++stops_;
  if (source_) source_->Stop();
  started_ = false;
  status_ = LocationStatus::Stopped;
}

LocationPosition LocationService::last_position() const {
  return source_ ? source_->last_position() : position_;
}

bool LocationService::enabled_by_user() const {
  return enabled_by_user_ && (!source_ || source_->Available());
}

LocationStatus LocationService::status() {
  if (source_) return source_->status();
  if (started_ && !sequence_.empty()) {
    // With the default two entries, reads give Initializing, Running, Running: next_ stops at 2
    // and min() holds the index at 1. An empty sequence never gets here, so a started service
    // stays Initializing.
    status_ = sequence_[std::min(next_, sequence_.size() - 1)];
    if (next_ < sequence_.size()) ++next_;
  }
  return status_;
}

void LocationService::set_start_sequence(std::vector<LocationStatus> sequence) {
  sequence_ = std::move(sequence);
  next_ = 0;
}

bool Permissions::HasPermission(std::string_view permission) const {
  return std::find(granted_.begin(), granted_.end(), permission) != granted_.end();
}

void Permissions::RequestPermission(std::string_view permission) {
  prompts_.emplace_back(permission);
  // NoAnswer matches neither test and leaves the permission as it was.
  if (answer_ == PermissionAnswer::Grant) Grant(permission);
  if (answer_ == PermissionAnswer::Deny) Revoke(permission);
}

void Permissions::Grant(std::string_view permission) {
  if (!HasPermission(permission)) granted_.emplace_back(permission);
}

void Permissions::Revoke(std::string_view permission) {
  granted_.erase(std::remove(granted_.begin(), granted_.end(), permission), granted_.end());
}

}  // namespace platform

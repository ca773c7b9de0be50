#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/result.hpp"
#include "devserver/settings.hpp"

namespace devserver {

// Reads a fault from its control form: kind "delay" (value = milliseconds), "http" (value =
// status, 500 by default), "status", "malformed", "truncated", "close", "status-text", "html"
// or "bare"; count = how many replies to spoil (absent or 0: until cleared).
Result<Fault> ParseFault(std::string_view kind, std::string_view value, std::string_view count,
                         int max_delay_ms);

// Reads "TARGET:KIND[:VALUE[:COUNT]]" as given to --fault.
Result<FaultRule> ParseFaultRule(std::string_view text, int max_delay_ms);

std::string_view FaultKindName(FaultKind kind);

// The faults in force, one per target. Shared by the request threads.
class FaultTable {
 public:
  void Set(const std::string& target, const Fault& fault);
  void Clear(const std::string& target);
  void ClearAll();
  // The fault for this reply, if any; counts it against the fault's remaining replies.
  std::optional<Fault> Take(const std::string& target);
  std::vector<FaultRule> Snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Fault> faults_;
};

}  // namespace devserver

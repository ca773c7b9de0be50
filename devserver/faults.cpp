/*
 * Parses fault descriptions and keeps the faults in force, one per target. ParseFaultRule splits
 * the colon form and hands the pieces to ParseFault, which checks the ranges and builds the Fault.
 * FaultTable stores it under its target, and Take hands out a copy for each reply while counting
 * down. Every table method holds the mutex for its whole body.
 */
#include "devserver/faults.hpp"

#include "devserver/numbers.hpp"

namespace devserver {

namespace {

struct KindName {
  FaultKind kind;
  std::string_view name;
};

// Read in both directions, by FaultKindName and ParseFault, so a kind without a row here prints as
// "?" and cannot be parsed.
constexpr KindName kKinds[] = {
    {FaultKind::kDelay, "delay"},
    {FaultKind::kHttpStatus, "http"},
    {FaultKind::kFailureStatus, "status"},
    {FaultKind::kMalformedJson, "malformed"},
    {FaultKind::kTruncatedBody, "truncated"},
    {FaultKind::kCloseConnection, "close"},
    {FaultKind::kStatusAsText, "status-text"},
    {FaultKind::kHtmlPage, "html"},
    {FaultKind::kBareSuccess, "bare"},
};

}  // namespace

std::string_view FaultKindName(FaultKind kind) {
  for (const auto& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "?";
}

// Only delay and http look at the value; the other kinds ignore it. The delay ceiling comes from
// the caller, and both of its ends are allowed.
Result<Fault> ParseFault(std::string_view kind, std::string_view value, std::string_view count,
                         int max_delay_ms) {
  Fault fault;
  bool known = false;
  for (const auto& k : kKinds) {
    if (k.name == kind) {
      fault.kind = k.kind;
      known = true;
    }
  }
  if (!known) return Result<Fault>::Fail("unknown fault kind '" + std::string(kind) + "'");
  if (fault.kind == FaultKind::kDelay) {
    const auto ms = ParseWholeNumber(value);
    if (!ms || *ms < 0 || *ms > max_delay_ms) {
      return Result<Fault>::Fail("a delay needs milliseconds from 0 to " +
                                 std::to_string(max_delay_ms));
    }
    fault.delay_ms = *ms;
  } else if (fault.kind == FaultKind::kHttpStatus && !value.empty()) {
    // Reached only with a non-empty value, so "http" alone keeps the default status of Fault.
    const auto status = ParseWholeNumber(value);
    if (!status || *status < 400 || *status > 599) {
      return Result<Fault>::Fail("an HTTP fault needs a status from 400 to 599");
    }
    fault.http_status = *status;
  }
  if (!count.empty()) {
    const auto n = ParseWholeNumber(count);
    if (!n || *n < 0) return Result<Fault>::Fail("a fault count must be a whole number >= 0");
    // Zero is stored as -1 because Take counts down positive values only; -1 therefore lasts until
    // the fault is cleared or replaced.
    fault.remaining = *n == 0 ? -1 : *n;
  }
  return fault;
}

// Splits at every colon, so a target cannot contain one. "x:http::3" gives four parts with an
// empty value, which means the default status for three replies.
Result<FaultRule> ParseFaultRule(std::string_view text, int max_delay_ms) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t colon = text.find(':'); colon != std::string_view::npos;
       colon = text.find(':', start)) {
    parts.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  parts.push_back(text.substr(start));
  if (parts.size() < 2 || parts.size() > 4 || parts[0].empty()) {
    return Result<FaultRule>::Fail("a fault reads TARGET:KIND[:VALUE[:COUNT]]");
  }
  auto fault = ParseFault(parts[1], parts.size() > 2 ? parts[2] : "",
                          parts.size() > 3 ? parts[3] : "", max_delay_ms);
  if (!fault.ok()) return Result<FaultRule>::Fail(fault.error());
  return FaultRule{std::string(parts[0]), fault.value()};
}

void FaultTable::Set(const std::string& target, const Fault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_[target] = fault;
}

void FaultTable::Clear(const std::string& target) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.erase(target);
}

void FaultTable::ClearAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

// With remaining 2, the first call leaves 1 and the second reaches 0 and erases the entry, so
// exactly two replies are spoiled. The copy is made first because erasing destroys the stored
// fault.
std::optional<Fault> FaultTable::Take(const std::string& target) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = faults_.find(target);
  if (it == faults_.end()) return std::nullopt;
  Fault fault = it->second;
  if (it->second.remaining > 0 && --it->second.remaining == 0) faults_.erase(it);
  return fault;
}

std::vector<FaultRule> FaultTable::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<FaultRule> rules;
  for (const auto& [target, fault] : faults_) rules.push_back({target, fault});
  return rules;
}

}  // namespace devserver

#pragma once

#include <optional>
#include <string>
#include <utility>

namespace devserver {

// Outcome of a step that can fail; `error` says why in words fit for a log line.
struct Status {
  std::string error;
  bool ok() const { return error.empty(); }
  static Status Ok() { return {}; }
  static Status Fail(std::string why) { return {why.empty() ? "failed" : std::move(why)}; }
};

template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts implicitly
  static Result Fail(std::string why) { return Result(Status::Fail(std::move(why))); }

  bool ok() const { return value_.has_value(); }
  const std::string& error() const { return status_.error; }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  explicit Result(Status status) : status_(std::move(status)) {}
  std::optional<T> value_;
  Status status_;
};

}  // namespace devserver

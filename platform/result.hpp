#pragma once
// Errors as values for everything that crosses the platform seam: no exception leaves platform/.

#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Error {
  std::string message;
  // The content of a kept file is bad (not a failure to reach or write it): its owner may set
  // the file aside and start afresh (platform/damaged_file.hpp).
  bool damaged = false;
};

// Either a value or the reason there is none (an expected-like result).
template <class T, class E = Error>
class Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const E& error() const { return std::get<1>(state_); }

  T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

 private:
  std::variant<T, E> state_;
};

template <class T>
using Result = Expected<T, Error>;

// The outcome of an operation that yields nothing but may fail.
class Status {
 public:
  Status() = default;
  Status(Error error) : failed_(true), error_(std::move(error)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  bool failed_ = false;
  Error error_;
};

inline Error MakeError(std::string message) {
  return Error{std::move(message)};
}

inline Error MakeDamageError(std::string message) {
  return Error{std::move(message), true};
}

}  // namespace platform

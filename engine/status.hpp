#pragma once
// Errors that cross the engine's boundary are values, never exceptions.

#include <string>
#include <utility>

namespace engine {

struct Status {
  std::string error;  // empty when the operation succeeded

  bool ok() const { return error.empty(); }
  static Status Ok() { return {}; }
  static Status Fail(std::string message) { return {std::move(message)}; }
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/optional_text.hpp"

namespace core {

// The visitor; changed in place by the sign-in requests.
struct User {
  std::int32_t id = -1;
  OptionalText username = "NONE";
  OptionalText password = "NONE";
};

// A destination (a town the backend knows).
struct Estado {
  std::int32_t id = -1;
  OptionalText name = "NONE";
};

using UserRef = std::shared_ptr<User>;
using EstadoRef = std::shared_ptr<Estado>;
using EstadoList = std::vector<EstadoRef>;

}  // namespace core

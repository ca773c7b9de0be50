#pragma once

#include <cstdint>
#include <memory>

#include "core/catalogue_records.hpp"
#include "core/optional_text.hpp"

namespace core {

// The reservation being prepared; the form fills it in place.
struct Reservacion {
  LugarRef place;
  OptionalText nombre = "NONE";
  OptionalText apellido = "NONE";
  OptionalText telefono = "NONE";
  std::int32_t cantidadPersonas = -1;
  OptionalText hora;
  OptionalText fecha;
};

using ReservacionRef = std::shared_ptr<Reservacion>;

}  // namespace core

#pragma once

#include <cstdint>
#include <memory>

#include "core/catalogue_records.hpp"
#include "core/text.hpp"

namespace core {

// The reservation being prepared; the form fills it in place.
struct Reservacion {
  LugarRef place;
  Text nombre = "NONE";
  Text apellido = "NONE";
  Text telefono = "NONE";
  std::int32_t cantidadPersonas = -1;
  Text hora;
  Text fecha;
};

using ReservacionRef = std::shared_ptr<Reservacion>;

}  // namespace core

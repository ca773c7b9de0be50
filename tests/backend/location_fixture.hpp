#pragma once
// The request fixture for the destination detection: a position, the permission granted, the
// development backend's geocoder, and the detection's own log lines.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/device.hpp"
#include "tests/backend/request_fixture.hpp"

namespace backend_test {

using Lines = std::vector<std::string>;

inline constexpr const char* kFine = "android.permission.ACCESS_FINE_LOCATION";
inline const std::string kStart = "LogTest: Inicio de proceso";
inline const std::string kWaiting = "LogTest: Inicializando servicio de localizacion...";

class LocationTest : public RequestTest {
 public:
  LocationTest() {
    phone.settings.geocoding_url = Backend().base_url();
    phone.device.permissions.Grant(kFine);
    dm->ciudadActual = "OLD";
  }

  // The detection's own lines, with the reply that "Data: " carries left out.
  Lines DetectionLines() const {
    Lines lines;
    for (const std::string& line : phone.log.texts()) {
      if (line.rfind("LogTest: Data: ", 0) == 0) {
        lines.push_back("LogTest: Data: ...");
      } else if (line.rfind("LogTest: ", 0) == 0 || line == "4") {
        lines.push_back(line);
      }
    }
    return lines;
  }
};

inline Lines Waits(int n) {
  return Lines(static_cast<std::size_t>(n), kWaiting);
}

inline Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The lines of a detection that reached the geocoder, after the service's waits: `readable`
// when the reply was JSON, `walked` when the walk over it went to its end.
inline Lines Lookup(std::vector<std::string> found, bool readable = true, bool walked = true) {
  Lines lines = {"LogTest: Inicio de solicitud", "LogTest: Configuracion de timeout",
                 "LogTest: Envio de request"};
  if (readable) {
    lines.push_back("LogTest: Captura de respuesta");
    for (std::size_t i = 0; i < found.size(); ++i) lines.push_back("4");
    if (walked) lines.push_back("LogTest: Data: ...");
  }
  const std::string city = found.empty() ? "NONE" : found.back();
  lines.insert(lines.end(), {"LogTest: Fin de solicitud", "LogTest: Ciudad: " + city,
                             "LogTest: Fin de proceso"});
  return lines;
}

}  // namespace backend_test

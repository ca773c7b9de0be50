/*
 * Builds the JSON text of a places reply by appending to one string, with no JSON library. Each
 * value is computed from the place's id, so the same count gives the same bytes on each run.
 * Member and Literal end what they write with a comma, which PlacesByCategoryReply then overwrites
 * or removes where a list ends.
 */
#include "bench/places_reply.hpp"

#include <cstdio>
#include <string_view>

namespace bench {

namespace {

// Indexed by id % 4, like the two tables below, so each needs at least four entries.
constexpr std::string_view kHours[] = {
    "Lunes a viernes de 9:00 a 19:00",
    "Lunes a domingo de 8:00 a 22:00",
    "Martes a sábado de 13:00 a 23:30; domingo de 13:00 a 18:00",
    "Abierto las 24 horas",
};
constexpr std::string_view kPackages[] = {"BRO", "PLA", "ORO", "NONE"};
constexpr std::string_view kDress[] = {"NONE", "Casual", "Formal", "Playa"};

// Writes the value between quotes without escaping, so it must hold no quote, backslash or control
// character.
void Member(std::string& out, std::string_view key, std::string_view value) {
  out += '"';
  out += key;
  out += "\":\"";
  out += value;
  out += "\",";
}

// For numbers and booleans, which JSON writes without quotes.
void Literal(std::string& out, std::string_view key, std::string_view value) {
  out += '"';
  out += key;
  out += "\":";
  out += value;
  out += ',';
}

// Text beyond 199 bytes is cut off. A format with a single %d ignores b.
std::string Printf(const char* format, int a, int b = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

}  // namespace

std::string PlacesByCategoryReply(int count) {
  std::string out = R"({"STATUS":0,"LUGARES":[)";
  // The count must not be negative: the cast would turn it into a huge size.
  out.reserve(static_cast<std::size_t>(count) * 900);
  for (int id = 1; id <= count; ++id) {
    const bool restaurant = id % 3 == 0;
    const bool tour = id % 7 == 0;
    out += '{';
    Literal(out, "ID", std::to_string(id));
    Member(out, "NOMBRE", Printf("Lugar de prueba %d", id));
    Member(out, "URL", Printf("http://127.0.0.1:8080/pictures/place-%d.jpg", id));
    Member(out, "URL_MENU",
           restaurant ? Printf("http://127.0.0.1:8080/pictures/menu-%d.jpg", id) : "");
    Literal(out, "COST", std::to_string(id % 5));
    Member(out, "WEBPAGE", Printf("www.lugar-de-prueba-%d.example.com", id));
    Member(out, "HORARIO", kHours[id % 4]);
    Member(out, "TELEFONO1", id % 2 ? Printf("+52 984 %03d %04d", id % 1000, id % 10000) : "");
    // The moduli differ from those of the first telephone, so the two numbers part for larger ids:
    // id 1005 gives 005 1005 above and 008 1005 here.
    Member(out, "TELEFONO2", id % 5 == 0 ? Printf("+52 984 %03d %04d", id % 997, id % 9973) : "");
    Member(out, "CODIGOVESTIMENTA", kDress[id % 4]);
    Member(out, "RANGOPRECIOS", restaurant ? "$200 - $450 MXN" : "NONE");
    Member(out, "DIRECCION",
           Printf("Calle %d Norte #%d & Av. Constituyentes, Col. Centro", id % 40, id % 900));
    Member(out, "DESCRIPCION",
           Printf("En el lugar %d te esperan vistas increíbles, atención en español e inglés y el "
                  "ambiente relajado de Playa del Carmen.",
                  id));
    Literal(out, "ISRECOMENDED", id % 4 == 0 ? "true" : "false");
    Literal(out, "ISPROMOTION", id % 6 == 0 ? "true" : "false");
    Literal(out, "ISRESTAURANT", restaurant ? "true" : "false");
    Literal(out, "CAN_RESERVE", restaurant ? "true" : "false");
    Member(out, "MAPS_URL",
           Printf("https://www.google.com/maps/search/?api=1&query=20.%06d,-87.%06d", id * 37,
                  id * 53 % 1000000));
    Member(out, "PAQUETE", kPackages[id % 4]);
    // Padding to six digits keeps the fraction's place value: id 1 gives 20.000037, not 20.37.
    Member(out, "LATITUD", Printf("20.%06d", id * 37 % 1000000));
    Member(out, "LONGITUD", Printf("-87.%06d", id * 53 % 1000000));
    Literal(out, "ISTOUR", tour ? "true" : "false");
    Member(out, "DESCRIPTIONTOUR",
           tour ? Printf("Recorrido guiado número %d por la selva", id) : "NONE");
    Member(out, "HEADERTOURS", "Naturaleza viva en Playa del Carmen");
    Member(out, "THEIRTOURS", tour ? "Cenotes, ruinas y playa" : "NONE");
    // Turns the last member's comma into the closing brace.
    out.back() = '}';
    out += ',';
  }
  // With no places there is no trailing comma, and this would remove the opening bracket.
  if (count > 0) out.pop_back();
  out += "]}";
  return out;
}

}  // namespace bench

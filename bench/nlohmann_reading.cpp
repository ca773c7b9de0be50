/*
 * Parses the whole reply into a nlohmann::json tree, then walks it. ReadPlacesWithNlohmann checks
 * the status and calls ReadPlace for each array element, which looks members up by name and hands
 * each to the reading that fits its field. The readings take a pointer, null for a missing member,
 * so gaps and unexpected kinds become defaults.
 */
#include "bench/nlohmann_reading.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/member_readings.hpp"

namespace bench {

namespace {

using nlohmann::json;

// The result points into the parsed tree, so it must not outlive the root held by
// ReadPlacesWithNlohmann.
const json* Find(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Booleans and numbers become text too: true gives "True" and 1.0 gives "1", as to_chars writes
// the shortest form that reads back the same. Arrays and objects come out as compact JSON.
core::OptionalText Text(const json* v) {
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (v->is_string()) return core::OptionalText(v->get_ref<const std::string&>());
  if (v->is_boolean()) return v->get<bool>() ? "True" : "False";
  char buf[32];
  char* end = buf;
  // Unsigned is tested first because is_number_integer also holds for unsigned values, and one
  // above the int64 range would change in the signed branch.
  if (v->is_number_unsigned()) {
    end = std::to_chars(buf, buf + sizeof buf, v->get<std::uint64_t>()).ptr;
  } else if (v->is_number_integer()) {
    end = std::to_chars(buf, buf + sizeof buf, v->get<std::int64_t>()).ptr;
  } else if (v->is_number_float()) {
    end = std::to_chars(buf, buf + sizeof buf, v->get<double>()).ptr;
  } else {
    return core::OptionalText(v->dump());
  }
  return std::string_view(buf, end - buf);
}

// Clamps before the cast, since casting a double outside the int32 range is undefined. NaN passes
// both comparisons and becomes 0; 3.9 gives 3 and -3.9 gives -3.
std::int32_t Truncate(double d) {
  if (d >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (d <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return std::isnan(d) ? 0 : static_cast<std::int32_t>(d);
}

std::int32_t Whole(const json* v) {
  if (v == nullptr) return 0;
  if (v->is_number()) return Truncate(v->get<double>());
  if (v->is_string()) {
    return Truncate(backend::ParseDecimalText(v->get_ref<const std::string&>()).value_or(0));
  }
  return 0;
}

// Text is true unless it is empty or spells "false" in any case once trimmed: " False " is false,
// "0" is true. A number is true whatever its value.
bool Flag(const json* v) {
  if (v == nullptr || v->is_null()) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_string()) {
    std::string word = v->get<std::string>();
    if (word.empty()) return false;
    const auto first = word.find_first_not_of(" \t\n\v\f\r");
    const auto last = word.find_last_not_of(" \t\n\v\f\r");
    // Text of whitespace alone has no first character, and substr at npos would throw.
    word = first == std::string::npos ? std::string() : word.substr(first, last - first + 1);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word != "false";
  }
  return true;
}

double Decimal(const json* v) {
  if (v == nullptr) return 0;
  if (v->is_number()) return v->get<double>();
  if (v->is_string())
    return backend::ParseDecimalText(v->get_ref<const std::string&>()).value_or(0);
  return 0;
}

core::PAQUETE Package(const json* v) {
  if (v == nullptr || !v->is_string()) return core::PAQUETE::NONE;
  const auto& s = v->get_ref<const std::string&>();
  if (s == "BRO") return core::PAQUETE::BRONCE;
  if (s == "PLA") return core::PAQUETE::PLATA;
  if (s == "ORO") return core::PAQUETE::ORO;
  return core::PAQUETE::NONE;
}

// An element that is not an object still yields a place, holding the readings' defaults, so the
// list grows by one per array element.
core::LugarRef ReadPlace(const json& o) {
  auto p = std::make_shared<core::Lugar>();
  const bool object = o.is_object();
  auto m = [&](const char* key) { return object ? Find(o, key) : nullptr; };
  p->id = Whole(m("ID"));
  p->name = Text(m("NOMBRE"));
  p->url_photo = Text(m("URL"));
  p->url_menu = Text(m("URL_MENU"));
  p->cost = Whole(m("COST"));
  p->webpage = Text(m("WEBPAGE"));
  p->horario = Text(m("HORARIO"));
  p->telefono1 = Text(m("TELEFONO1"));
  p->telefono2 = Text(m("TELEFONO2"));
  p->codigoVestimenta = Text(m("CODIGOVESTIMENTA"));
  p->rangoPrecios = Text(m("RANGOPRECIOS"));
  p->direccionCompleta = Text(m("DIRECCION"));
  p->direccion = Text(m("DIRECCION"));
  p->descripcion = Text(m("DESCRIPCION"));
  p->isRecomended = Flag(m("ISRECOMENDED"));
  p->isPromotion = Flag(m("ISPROMOTION"));
  p->isRestaurant = Flag(m("ISRESTAURANT"));
  p->can_reserve = Flag(m("CAN_RESERVE"));
  p->maps_url = Text(m("MAPS_URL"));
  p->paquete = Package(m("PAQUETE"));
  p->lat = Text(m("LATITUD"));
  p->lon = Text(m("LONGITUD"));
  p->latitud = Decimal(m("LATITUD"));
  p->longitud = Decimal(m("LONGITUD"));
  p->isTour = Flag(m("ISTOUR"));
  p->DescriptionTour = Text(m("DESCRIPTIONTOUR"));
  p->HeaderTour = Text(m("HEADERTOURS"));
  p->TheirTours = Text(m("THEIRTOURS"));
  return p;
}

}  // namespace

bool ReadPlacesWithNlohmann(std::string_view reply, core::LugarList& lugares) {
  const json root = json::parse(reply.begin(), reply.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return false;
  const json* status = Find(root, "STATUS");
  if (status == nullptr || !status->is_number() || status->get<double>() != 0) return true;
  // Cleared only once the status is known to be 0, so a reply with another status leaves the old
  // list as it was.
  lugares.clear();
  const json* array = Find(root, "LUGARES");
  if (array == nullptr || !array->is_array()) return true;
  lugares.reserve(array->size());
  for (const json& element : *array) lugares.push_back(ReadPlace(element));
  return true;
}

}  // namespace bench

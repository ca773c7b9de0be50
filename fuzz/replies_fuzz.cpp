// The record readers of the requests' replies, each tried on every value of a JSON text: a
// reply whose members are missing, mistyped or nested elsewhere must still read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/content_requests.hpp"
#include "backend/geocoding.hpp"
#include "backend/maps_request.hpp"
#include "backend/place_reading.hpp"
#include "fuzz/check.hpp"
#include "platform/json.hpp"

namespace {

using backend::PlaceMembers;
using platform::JsonValue;

constexpr PlaceMembers kPlaceMembers[] = {PlaceMembers::kCatalogue, PlaceMembers::kNoMapsLink,
                                          PlaceMembers::kSearch};

void CheckUpperCase(std::string_view name) {
  const std::string upper = backend::UpperCaseName(name);
  FUZZ_CHECK(upper.size() == name.size());
  FUZZ_CHECK(backend::UpperCaseName(upper) == upper);
}

void ReadRecords(const JsonValue& value) {
  for (PlaceMembers members : kPlaceMembers) {
    FUZZ_CHECK(backend::ReadLugar(value, members) != nullptr);
    core::LugarList lugares(3);  // a list the screen had filled before
    backend::ReadLugares(value, members, lugares);
    FUZZ_CHECK(lugares.size() == (value.is_array() ? value.size() : 0));
    for (const core::LugarRef& lugar : lugares) FUZZ_CHECK(lugar != nullptr);
  }
  FUZZ_CHECK(backend::ReadCategoria(value) != nullptr);
  FUZZ_CHECK(backend::ReadSubcategoria(value) != nullptr);
  FUZZ_CHECK(backend::ReadCarrusel(value) != nullptr);
  FUZZ_CHECK(backend::ReadPublicidad(value) != nullptr);
  FUZZ_CHECK(backend::ReadPromo(value) != nullptr);
  FUZZ_CHECK(backend::ReadTouristCategoria(value) != nullptr);
  FUZZ_CHECK(backend::ReadTouristLugar(value) != nullptr);
  FUZZ_CHECK(backend::ReadMapa(value) != nullptr);
}

// Scalars all read as the same empty records, so only the root and containers are read.
void ReadEverything(const JsonValue& value) {
  if (value.is_object() || value.is_array()) ReadRecords(value);
  if (auto s = value.string(); s.ok()) CheckUpperCase(*s);

  for (const JsonValue& element : value.elements()) ReadEverything(element);
  for (const auto& member : value.members()) {
    CheckUpperCase(member.key);
    ReadEverything(member.value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = platform::JsonDocument::Parse(text);
  if (!document.ok()) return 0;
  const JsonValue root = document->root();
  ReadRecords(root);
  ReadRecords(root.member("missing"));
  ReadEverything(root);

  const backend::LocalityWalk walk = backend::WalkLocalities(root);
  if (!root.is_object()) FUZZ_CHECK(walk.matches.empty() && !walk.complete);
  for (const std::string& match : walk.matches) FUZZ_CHECK(backend::UpperCaseName(match) == match);
  return 0;
}

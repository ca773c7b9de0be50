// The development backend's multipart form reader. The input's first line is the request's
// Content-Type; the rest is the body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devserver/form_reader.hpp"
#include "fuzz/check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view content_type = input.substr(0, newline);
  const std::string_view body =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  devserver::FormLimits limits;
  limits.max_fields = 8;
  limits.max_header_bytes = 256;
  auto form = devserver::ReadMultipartForm(content_type, body, limits);
  if (!form.ok()) {
    FUZZ_CHECK(!form.error().empty());
    return 0;
  }
  FUZZ_CHECK(devserver::MultipartBoundary(content_type).ok());
  FUZZ_CHECK(!form->fields.empty() && form->fields.size() <= limits.max_fields);
  std::size_t bytes = 0;
  for (const devserver::FormField& field : form->fields) {
    FUZZ_CHECK(!field.name.empty());
    FUZZ_CHECK(form->Find(field.name) == &field);  // names are unique
    bytes += field.name.size() + field.value.size();
  }
  FUZZ_CHECK(bytes <= body.size());

  // The fields written back as a plain form read back as the same fields.
  const std::string delimiter = "--" + devserver::MultipartBoundary(content_type).value();
  std::string written;
  for (const devserver::FormField& field : form->fields) {
    written += delimiter + "\r\nContent-Disposition: form-data; name=\"";
    for (char c : field.name) {
      if (c == '"' || c == '\\') written += '\\';
      written += c;
    }
    written += "\"\r\n\r\n" + field.value + "\r\n";
  }
  written += delimiter + "--\r\n";
  limits.max_header_bytes = 4 * 256 + 64;  // escaping may lengthen a name
  auto again = devserver::ReadMultipartForm(content_type, written, limits);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again->fields.size() == form->fields.size());
  for (std::size_t i = 0; i < form->fields.size(); ++i) {
    FUZZ_CHECK(again->fields[i].name == form->fields[i].name);
    FUZZ_CHECK(again->fields[i].value == form->fields[i].value);
  }
  return 0;
}

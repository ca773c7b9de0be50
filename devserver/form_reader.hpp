#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/result.hpp"

namespace devserver {

struct FormField {
  std::string name;
  std::string value;
};

// A multipart form with its fields in the order the client sent them.
struct Form {
  std::vector<FormField> fields;
  const FormField* Find(std::string_view name) const;
};

struct FormLimits {
  size_t max_fields = 64;
  size_t max_header_bytes = 4096;  // per part
};

// The boundary of a "multipart/form-data" content type; fails for any other type.
Result<std::string> MultipartBoundary(std::string_view content_type);

// Reads a whole multipart/form-data body (RFC 7578). Every malformed input is refused with a
// reason: no boundary, a missing or repeated field name, a part cut short, text that is not UTF-8.
Result<Form> ReadMultipartForm(std::string_view content_type, std::string_view body,
                               const FormLimits& limits = {});

}  // namespace devserver

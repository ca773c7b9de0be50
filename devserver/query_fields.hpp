#pragma once

#include <optional>
#include <string>
#include <vector>

#include "devserver/form_reader.hpp"

namespace devserver {

// The query of a request target ("/path?a=1&b=2") as fields in their order, decoded.
std::vector<FormField> QueryFields(const std::string& target);

std::optional<std::string> FindField(const std::vector<FormField>& fields, const std::string& name);

}  // namespace devserver

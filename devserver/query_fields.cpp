/*
 * Splits a request target's query into name and value pairs and finds a value by name; pairs are
 * cut at '&' and '=' before decoding, so an escaped %26 or %3D stays inside its text.
 */
#include "devserver/query_fields.hpp"

namespace devserver {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%4A" gives 4 * 16 + 10 = 74, the letter J; a '%' without two hex digits after it, as in "50%",
// is kept as it stands.
std::string Decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<FormField> QueryFields(const std::string& target) {
  std::vector<FormField> fields;
  const size_t q = target.find('?');
  if (q == std::string::npos) return fields;
  std::string_view rest = std::string_view(target).substr(q + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    // Without '=' the whole pair is the name and the value is empty; "a=b=c" gives the value
    // "b=c".
    fields.push_back({Decode(pair.substr(0, eq)),
                      eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1))});
  }
  return fields;
}

// The first of several equal names wins; nullopt means absent, unlike an empty value.
std::optional<std::string> FindField(const std::vector<FormField>& fields,
                                     const std::string& name) {
  for (const auto& f : fields) {
    if (f.name == name) return f.value;
  }
  return std::nullopt;
}

}  // namespace devserver

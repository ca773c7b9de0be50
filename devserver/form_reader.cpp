/*
 * Reads a multipart/form-data body into named text fields. ReadMultipartForm takes the boundary
 * from the content type, then walks the body from delimiter to delimiter, giving each part's
 * header block to PartName and copying its value into the Form. SplitParameters serves both the
 * content type and the part headers. The first malformed piece ends the reading with a failure, so
 * no partly filled form is returned.
 */
#include "devserver/form_reader.hpp"

#include <algorithm>
#include <cctype>

#include "devserver/utf8.hpp"

namespace devserver {

namespace {

constexpr std::string_view kCrlf = "\r\n";

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts matter: tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

struct Parameter {
  std::string name;
  std::string value;
};

// Splits `type; a=b; c="d"` into the leading token and its parameters.
Result<std::vector<Parameter>> SplitParameters(std::string_view text, std::string& leading) {
  std::vector<Parameter> params;
  const size_t semi = text.find(';');
  leading = std::string(Trim(text.substr(0, semi)));
  size_t i = semi == std::string_view::npos ? text.size() : semi + 1;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ';')) ++i;
    if (i >= text.size()) break;
    const size_t eq = text.find('=', i);
    if (eq == std::string_view::npos) return Result<std::vector<Parameter>>::Fail("bad parameter");
    Parameter p;
    p.name = std::string(Trim(text.substr(i, eq - i)));
    i = eq + 1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        const char c = text[i++];
        if (c == '\\' && i < text.size()) {
          p.value += text[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          p.value += c;
        }
      }
      if (!closed) return Result<std::vector<Parameter>>::Fail("unclosed quote in parameter");
    } else {
      const size_t end = std::min(text.find(';', i), text.size());
      p.value = std::string(Trim(text.substr(i, end - i)));
      i = end;
    }
    params.push_back(std::move(p));
  }
  return params;
}

// The pointer refers into the given vector, so it is valid only while that vector lives. The first
// match wins if a name is repeated.
const Parameter* FindParameter(const std::vector<Parameter>& params, std::string_view name) {
  for (const auto& p : params) {
    if (EqualsIgnoreCase(p.name, name)) return &p;
  }
  return nullptr;
}

// The field name of one part, from its header block.
Result<std::string> PartName(std::string_view headers) {
  std::string name;
  bool found = false;
  while (!headers.empty()) {
    const size_t end = headers.find(kCrlf);
    const std::string_view line = headers.substr(0, end);
    headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      return Result<std::string>::Fail("bad part header line");
    }
    if (!EqualsIgnoreCase(Trim(line.substr(0, colon)), "Content-Disposition")) continue;
    if (found) return Result<std::string>::Fail("part has two Content-Disposition headers");
    std::string disposition;
    auto params = SplitParameters(line.substr(colon + 1), disposition);
    if (!params.ok()) return Result<std::string>::Fail(params.error());
    if (!EqualsIgnoreCase(disposition, "form-data")) {
      return Result<std::string>::Fail("part is not form-data");
    }
    const Parameter* p = FindParameter(params.value(), "name");
    if (p == nullptr || p->value.empty()) return Result<std::string>::Fail("part has no name");
    name = p->value;
    found = true;
  }
  if (!found) return Result<std::string>::Fail("part has no Content-Disposition header");
  return name;
}

}  // namespace

const FormField* Form::Find(std::string_view name) const {
  for (const auto& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

Result<std::string> MultipartBoundary(std::string_view content_type) {
  std::string type;
  auto params = SplitParameters(content_type, type);
  if (!params.ok()) return Result<std::string>::Fail("bad Content-Type: " + params.error());
  if (!EqualsIgnoreCase(type, "multipart/form-data")) {
    return Result<std::string>::Fail("the form is not multipart/form-data");
  }
  const Parameter* b = FindParameter(params.value(), "boundary");
  // Multipart boundaries may be at most 70 characters long.
  if (b == nullptr || b->value.empty() || b->value.size() > 70) {
    return Result<std::string>::Fail("the multipart form has no usable boundary");
  }
  return b->value;
}

Result<Form> ReadMultipartForm(std::string_view content_type, std::string_view body,
                               const FormLimits& limits) {
  auto boundary = MultipartBoundary(content_type);
  if (!boundary.ok()) return Result<Form>::Fail(boundary.error());
  const std::string delimiter = "--" + boundary.value();
  // The line break before a delimiter belongs to the delimiter, not to the value, so searching for
  // both together leaves it out of the field.
  const std::string next_delimiter = std::string(kCrlf) + delimiter;

  // A preamble before the first delimiter is allowed and ignored.
  size_t pos = 0;
  // The first delimiter may open the body without a line break before it; anywhere later it must
  // start a line. After a preamble, only the line break is skipped here, since the delimiter
  // itself is skipped below for both cases.
  if (body.substr(0, delimiter.size()) != delimiter) {
    pos = body.find(next_delimiter);
    if (pos == std::string_view::npos) return Result<Form>::Fail("no multipart boundary in body");
    pos += kCrlf.size();
  }
  pos += delimiter.size();

  Form form;
  // At the top of each turn, pos is just past a delimiter. With boundary X, a body starting
  // "--X\r\n" enters with pos 3 and its headers start at 5. Since pos moves only over text already
  // matched, it never passes the end of the body and substr cannot throw.
  for (;;) {
    // Whatever follows the close delimiter is ignored.
    if (body.substr(pos, 2) == "--") break;  // close delimiter
    while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
    if (body.substr(pos, 2) != kCrlf) return Result<Form>::Fail("bad multipart delimiter line");
    pos += 2;
    const size_t headers_end = body.find("\r\n\r\n", pos);
    if (headers_end == std::string_view::npos) {
      return Result<Form>::Fail("multipart part headers are cut short");
    }
    // Measured without the blank line that ends the headers.
    if (headers_end - pos > limits.max_header_bytes) {
      return Result<Form>::Fail("multipart part headers are too long");
    }
    auto name = PartName(body.substr(pos, headers_end - pos));
    if (!name.ok()) return Result<Form>::Fail(name.error());
    const size_t value_begin = headers_end + 4;
    // An empty value is found at value_begin itself and gives an empty field, which is accepted.
    const size_t value_end = body.find(next_delimiter, value_begin);
    if (value_end == std::string_view::npos)
      return Result<Form>::Fail("multipart part is cut short");
    const std::string_view value = body.substr(value_begin, value_end - value_begin);
    if (!IsValidUtf8(name.value()) || !IsValidUtf8(value)) {
      return Result<Form>::Fail("form field is not UTF-8 text");
    }
    if (form.Find(name.value()) != nullptr) {
      return Result<Form>::Fail("form field " + name.value() + " is given twice");
    }
    // Tested before the push, so exactly max_fields fields are accepted and the next one is
    // refused.
    if (form.fields.size() >= limits.max_fields) return Result<Form>::Fail("too many form fields");
    form.fields.push_back({std::move(name.value()), std::string(value)});
    pos = value_end + next_delimiter.size();
  }
  if (form.fields.empty()) return Result<Form>::Fail("the multipart form has no fields");
  return form;
}

}  // namespace devserver

/*
 * Turns the members of a JSON reply into texts, 32-bit whole numbers, flags and decimals. The
 * inline readers in the header take the commonest JSON kind themselves and pass the rest to the
 * functions in namespace readings. Texts that hold numbers go through ParseDecimalText, which
 * trims them, takes off the sign, then tries ShortDecimal and, failing that, the fuller
 * PlainNumber. No state is kept between calls, and a text that does not parse as a number ends up
 * as 0 in the record.
 */
#include "backend/member_readings.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace backend {

namespace {

// The range '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage return. The
// test ignores the locale, and a non-breaking space is not a blank.
bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// `lower` must already be in lower case, since only `text` is folded, and only its letters A to Z.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// The bounds are tested before the cast because converting a double outside the target range is
// undefined. So 3e9 gives 2147483647 and -2.9 gives -2.
std::int32_t TruncateToInt32(double value) {
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  // NaN compares false with both bounds and would otherwise reach the cast.
  if (std::isnan(value)) return 0;
  if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (value <= kMin) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);  // the cast truncates toward zero
}

// Checks digits[,digits]*[.digits][(e|E)[sign]digits]. `grouped` tells whether a ',' was seen.
bool IsPlainNumber(std::string_view text, bool& grouped) {
  std::size_t i = 0;
  std::size_t mantissa_digits = 0;
  grouped = false;
  // The size of the groups is not checked: "1,2" passes as a grouped number and later reads as 12.
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      ++mantissa_digits;
    } else if (text[i] == ',' && mantissa_digits > 0) {
      grouped = true;
    } else {
      break;
    }
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++mantissa_digits;
  }
  // Digits on either side of the mark are enough, so ".5" and "5." pass while ".", "e5" and an
  // empty text do not.
  if (mantissa_digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == text.size();
}

std::optional<double> FromChars(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // A partial match is refused, and so is a value out of double's range: "1e999" gives nullopt.
  if (ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Coordinates are short decimals: digits with a mark among them. Up to 15 digits form an exact
// whole number and every power of ten up to 10^22 is exact, so one division rounds correctly,
// giving what from_chars gives, only sooner.
std::optional<double> ShortDecimal(std::string_view text) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr std::size_t kNoMark = std::string_view::npos;
  const std::size_t n = text.size();
  // Fifteen digits and one mark are the longest text handled here, which also keeps `whole` far
  // from overflowing.
  if (n > 16) return std::nullopt;
  std::uint64_t whole = 0;
  std::size_t mark = kNoMark;
  for (std::size_t i = 0; i < n; ++i) {
    // Characters below '0' wrap round to large unsigned values, so the single test `digit < 10`
    // rules out both sides.
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit < 10) {
      whole = whole * 10 + digit;
    } else if (text[i] == '.' && mark == kNoMark) {
      mark = i;
    } else {
      return std::nullopt;
    }
  }
  const std::size_t digits = mark == kNoMark ? n : n - 1;
  if (digits == 0 || digits > 15) return std::nullopt;
  // For "19.4326", `whole` is 194326, `mark` is 2 and n is 7, so the divisor is kPowers[4] and the
  // result 19.4326. With at most 15 digits the index stays within the table.
  return static_cast<double>(whole) / kPowers[mark == kNoMark ? 0 : n - 1 - mark];
}

// Any text that IsPlainNumber accepts, through from_chars.
std::optional<double> PlainNumber(std::string_view text) {
  bool grouped = false;
  if (!IsPlainNumber(text, grouped)) return std::nullopt;
  if (!grouped) return FromChars(text);
  std::string digits;
  for (char c : text) {
    if (c != ',') digits.push_back(c);
  }
  return FromChars(digits);
}

}  // namespace

std::optional<double> ParseDecimalText(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  // Neither parser below accepts a sign, so one is taken off here and a second, as in "--5", makes
  // the text invalid.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::optional<double> value = ShortDecimal(text);
  // An empty result from ShortDecimal only means the text is not in its short form: "1,250" and
  // "2e3" are read here.
  if (!value) value = PlainNumber(text);
  if (value && negative) *value = -*value;
  return value;
}

core::OptionalText ReadText(const platform::JsonValue& member) {
  if (auto s = member.string(); s.ok()) return core::OptionalText(*s);
  if (!member.ok() || member.is_null()) return std::nullopt;
  if (auto b = member.boolean(); b.ok()) return *b ? "True" : "False";
  char buffer[32];
  if (auto i = member.int64(); i.ok()) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *i).ptr;
    return std::string_view(buffer, end - buffer);
  }
  if (member.is_double()) {
    // The shortest text that reads back as the same double.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *member.number()).ptr;
    return std::string_view(buffer, end - buffer);
  }
  // Numbers above the signed 64-bit range, objects and arrays: as written.
  return core::OptionalText(member.text());
}

namespace readings {

// Reached once the member has proved not to be a 64-bit integer. A text is cut like a number,
// "12.9" giving 12.
std::int32_t WholeNumberOfOther(const platform::JsonValue& member) {
  if (auto d = member.number(); d.ok()) return TruncateToInt32(*d);
  if (auto s = member.string(); s.ok()) {
    return TruncateToInt32(ParseDecimalText(*s).value_or(0));
  }
  return 0;
}

bool FlagOfOther(const platform::JsonValue& member) {
  if (auto s = member.string(); s.ok()) {
    const std::string_view word = Trim(*s);
    if (EqualsIgnoringCase(word, "true")) return true;
    if (EqualsIgnoringCase(word, "false")) return false;
    // Emptiness is judged on the untrimmed text, so one made only of blanks counts as true.
    return !s->empty();
  }
  return member.ok() && !member.is_null();
}

double DecimalOfText(const platform::JsonValue& member) {
  if (auto s = member.string(); s.ok()) return ParseDecimalText(*s).value_or(0);
  return 0;
}

}  // namespace readings

}  // namespace backend

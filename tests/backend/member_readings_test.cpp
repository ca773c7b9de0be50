/*
 * Pins how loosely typed JSON members are read as text, whole numbers, flags, decimals and package
 * levels. Each table gives a JSON fragment and the value it must yield; Holder wraps the fragment
 * in an object and the test reads it back through the member "v". Wrong types, null and missing
 * members give a default rather than an error. Two further tests compare faster or cheaper paths
 * with a reference: text read into an arena against plain text, and short decimals against
 * std::from_chars.
 */
#include "backend/member_readings.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/json.hpp"

namespace backend {
namespace {

// Each case puts `json` under the member "v" of an object; `json` empty means the member is
// missing.
struct Case {
  const char* name;
  const char* json;
};

platform::JsonDocument Holder(const char* json) {
  // An empty C string leaves the member out altogether. An empty JSON string is a different case
  // and is written R"("")", quotes included.
  const std::string text = *json ? std::string("{\"v\":") + json + "}" : std::string("{}");
  auto doc = platform::JsonDocument::Parse(text);
  EXPECT_TRUE(doc.ok()) << text;
  return std::move(doc.value());
}

// The tables brace the name and JSON separately because they initialise the Case base, and the
// expected value follows.
struct TextCase : Case {
  std::optional<std::string> text;  // nullopt: absent
};

TEST(MemberReadings, Text) {
  // Numbers come out in their shortest form, so 57.0 reads as 57, and integers above the int64
  // range keep all their digits. Booleans are capitalised, objects and arrays become compact JSON,
  // and only null and missing members are absent; an empty string is present.
  const TextCase cases[] = {
      {{"string", R"("Casa Azul")"}, "Casa Azul"},
      {{"empty_string", R"("")"}, ""},
      {{"escapes", R"("a\"b\u00e9")"}, "a\"b\xC3\xA9"},
      {{"long_string", R"("https://example.com/pictures/some-long-address.jpg")"},
       "https://example.com/pictures/some-long-address.jpg"},
      {{"integer", "57"}, "57"},
      {{"negative_integer", "-12"}, "-12"},
      {{"double_whole", "57.0"}, "57"},
      {{"double", "19.4326"}, "19.4326"},
      {{"double_shortest", "0.1"}, "0.1"},
      {{"exponent", "1e21"}, "1e+21"},
      {{"above_int64", "18446744073709551615"}, "18446744073709551615"},
      {{"true", "true"}, "True"},
      {{"false", "false"}, "False"},
      {{"null", "null"}, std::nullopt},
      {{"missing", ""}, std::nullopt},
      {{"object", R"({"a": 1})"}, R"({"a":1})"},
      {{"array", "[1, 2]"}, "[1,2]"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = Holder(c.json);
    const core::OptionalText got = ReadText(doc.root()["v"]);
    if (c.text) {
      EXPECT_EQ(got, *c.text);
    } else {
      // Absent is not the same as empty, so has_value is checked instead of comparing with "".
      EXPECT_FALSE(got.has_value()) << got;
    }
  }
}

TEST(MemberReadings, TextIntoAnArenaReadsAsTextDoes) {
  // The two alphabet strings sit on either side of the inline limit: 14 characters are stored in
  // the field itself, 15 are kept in the arena.
  const Case cases[] = {
      {"short_string", R"("Casa Azul")"},
      {"longest_inline", R"("abcdefghijklmn")"},
      {"shortest_kept", R"("abcdefghijklmno")"},
      {"long_string", R"("https://example.com/pictures/some-long-address.jpg")"},
      {"escapes", R"("a\"b\u00e9 and enough characters to be long")"},
      {"number", "19.4326"},
      {"flag", "true"},
      {"null", "null"},
      {"missing", ""},
      {"array", R"([1, 2, "a long enough string inside"])"},
  };
  // Declared outside the loops because fields may borrow their characters from it; it has to
  // outlive each of them.
  core::TextArena arena;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = Holder(c.json);
    const platform::JsonValue v = doc.root()["v"];
    // What the field held before must not matter, so every value is read over an empty text, a
    // long owned one and, marked by nullptr, a borrowed one.
    const char* const befores[] = {"", "a text that was on the heap before", nullptr};
    for (const char* before : befores) {
      core::OptionalText field = before;
      if (before == nullptr) field.AssignIn("a text that was borrowed before", arena);
      ReadTextIn(field, v, arena);
      EXPECT_EQ(field, ReadText(v));
      // Only JSON strings longer than 14 characters are borrowed. The array also gives a long
      // text, but that text is made while reading, so the field owns it.
      EXPECT_EQ(field.borrowed(), v.is_string() && field.size() > 14);
    }
  }
}

TEST(MemberReadings, ShortDecimalTextsReadAsFromCharsReadsThem) {
  // Hand-picked edges: marks at either end, zeros in front, negative zero, digit counts around 15
  // and 16, and 9007199254740993, which is 2^53 + 1 and has no exact double.
  std::vector<std::string> texts = {
      "0.1",
      "0.3",
      "5.",
      ".5",
      "0",
      "-0.0",
      "00.10",
      "1.000000000000001",
      "999999999999999",
      "123456789012345",
      "1234567890123456",
      "9007199254740993",
      "12345678901234.5",
      ".000000000000001",
      "-87.123456789012",
      "+20.5",
      "  -1.25  ",
  };
  char buffer[32];
  for (int i = 0; i < 2000; ++i) {
    // Gives coordinate-like texts with whole parts from 20 to 109 and six decimals, odd ones
    // negative: i = 0 makes 20.000000 and i = 1 makes -21.007919.
    std::snprintf(buffer, sizeof buffer, "%s%d.%06d", i % 2 ? "-" : "", 20 + i % 90,
                  (i * 7919) % 1000000);
    texts.emplace_back(buffer);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped for the
    // reference. For "  -1.25  " the range is 2 to 7, which keeps the minus.
    std::size_t begin = text.find_first_not_of(" +");
    const std::size_t end = text.find_last_not_of(' ') + 1;
    double expected = 0;
    std::from_chars(text.data() + begin, text.data() + end, expected);
    const auto doc = Holder(("\"" + text + "\"").c_str());
    const double got = ReadDecimal(doc.root()["v"]);
    // Exact equality on purpose: a result off by one unit in the last place is a failure here.
    EXPECT_EQ(got, expected);
    // Negative zero equals zero, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(got), std::signbit(expected));
  }
}

struct WholeCase : Case {
  std::int32_t value;
};

TEST(MemberReadings, WholeNumber) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2, in text as well. Values
  // beyond the int32 range stop at its nearest end: 3000000000 gives 2147483647. Text must be a
  // number as a whole, so "12abc" gives 0 and not 12, while blanks, a plus sign and group commas
  // are accepted.
  const WholeCase cases[] = {
      {{"integer", "57"}, 57},
      {{"negative", "-3"}, -3},
      {{"double_whole", "57.0"}, 57},
      {{"one_point_zero", "1.0"}, 1},
      {{"truncates_up", "2.9"}, 2},
      {{"truncates_toward_zero", "-2.9"}, -2},
      {{"text", R"("42")"}, 42},
      {{"text_decimal", R"("42.8")"}, 42},
      {{"text_negative_decimal", R"("-42.8")"}, -42},
      {{"text_blanks_sign", R"("  +7 ")"}, 7},
      {{"text_exponent", R"("1.5e2")"}, 150},
      {{"text_grouped", R"("1,234")"}, 1234},
      {{"text_not_number", R"("abc")"}, 0},
      {{"text_empty", R"("")"}, 0},
      {{"text_trailing_junk", R"("12abc")"}, 0},
      {{"above_range_holds_max", "3000000000"}, kMax},
      {{"below_range_holds_min", "-3000000000"}, kMin},
      {{"uint64_holds_max", "18446744073709551615"}, kMax},
      {{"huge_double_holds_max", "1e300"}, kMax},
      {{"text_above_range", R"("99999999999")"}, kMax},
      {{"int32_max", "2147483647"}, kMax},
      {{"int32_min", "-2147483648"}, kMin},
      {{"true", "true"}, 0},
      {{"null", "null"}, 0},
      {{"missing", ""}, 0},
      {{"object", "{}"}, 0},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = Holder(c.json);
    EXPECT_EQ(ReadWholeNumber(doc.root()["v"]), c.value);
  }
}

struct FlagCase : Case {
  bool value;
};

TEST(MemberReadings, Flag) {
  // Nearly everything present counts as true, including the number 0, the text "0" and an empty
  // object. False comes from JSON false, the word false in any letter case with or without blanks
  // around it, an empty text, null, or a missing member. A text of blanks only is true, unlike the
  // empty one.
  const FlagCase cases[] = {
      {{"true", "true"}, true},
      {{"false", "false"}, false},
      {{"text_true", R"("true")"}, true},
      {{"text_True", R"("True")"}, true},
      {{"text_FALSE", R"("FALSE")"}, false},
      {{"text_False_blanks", R"(" \tFalse\n")"}, false},
      {{"text_true_blanks", R"("  tRuE ")"}, true},
      {{"number_zero", "0"}, true},
      {{"number_one", "1"}, true},
      {{"number_double", "0.0"}, true},
      {{"text_zero", R"("0")"}, true},
      {{"text_other", R"("yes")"}, true},
      {{"text_blanks_only", R"("  ")"}, true},
      {{"text_empty", R"("")"}, false},
      {{"null", "null"}, false},
      {{"missing", ""}, false},
      {{"object", "{}"}, true},
      {{"array", "[]"}, true},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = Holder(c.json);
    EXPECT_EQ(ReadFlag(doc.root()["v"]), c.value);
  }
}

struct DecimalCase : Case {
  double value;
};

TEST(MemberReadings, Decimal) {
  // A comma groups digits and is never a decimal mark, so "19,4" reads as 194. It may not lead or
  // follow the point: ",5" and "1.2,3" give 0. Text for infinity, NaN or hex is refused too, and
  // "1e400" gives 0 where the whole-number reading would hold an oversized value at its limit.
  const DecimalCase cases[] = {
      {{"number", "19.4326"}, 19.4326},
      {{"integer", "-99"}, -99},
      {{"text", R"("19.4326")"}, 19.4326},
      {{"text_negative", R"("-99.1332")"}, -99.1332},
      {{"text_plus", R"("+2.5")"}, 2.5},
      {{"text_blanks", R"("  2.5\t")"}, 2.5},
      {{"text_exponent", R"("1.5E-3")"}, 0.0015},
      {{"text_exponent_sign", R"("2e+2")"}, 200},
      {{"text_grouped", R"("1,234,567.5")"}, 1234567.5},
      {{"text_leading_mark", R"(".5")"}, 0.5},
      {{"text_trailing_mark", R"("5.")"}, 5},
      {{"text_not_number", R"("norte")"}, 0},
      {{"text_comma_decimal", R"("19,4")"}, 194},
      {{"text_leading_group", R"(",5")"}, 0},
      {{"text_group_after_mark", R"("1.2,3")"}, 0},
      {{"text_two_signs", R"("--1")"}, 0},
      {{"text_inner_blank", R"("1 2")"}, 0},
      {{"text_inf", R"("inf")"}, 0},
      {{"text_nan", R"("nan")"}, 0},
      {{"text_hex", R"("0x10")"}, 0},
      {{"text_bare_exponent", R"("1e")"}, 0},
      {{"text_sign_only", R"("-")"}, 0},
      {{"text_out_of_range", R"("1e400")"}, 0},
      {{"text_empty", R"("")"}, 0},
      {{"true", "true"}, 0},
      {{"null", "null"}, 0},
      {{"missing", ""}, 0},
  };
  for (const DecimalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = Holder(c.json);
    EXPECT_DOUBLE_EQ(ReadDecimal(doc.root()["v"]), c.value);
  }
}

struct PackageCase : Case {
  core::PAQUETE value;
};

TEST(MemberReadings, Package) {
  using core::PAQUETE;
  // The code must match exactly: lower case, a blank in front or a number all give NONE, the same
  // as a missing member.
  const PackageCase cases[] = {
      {{"bronce", R"("BRO")"}, PAQUETE::BRONCE},
      {{"plata", R"("PLA")"}, PAQUETE::PLATA},
      {{"oro", R"("ORO")"}, PAQUETE::ORO},
      {{"lower_case", R"("oro")"}, PAQUETE::NONE},
      {{"other_word", R"("GOLD")"}, PAQUETE::NONE},
      {{"blanks", R"(" ORO")"}, PAQUETE::NONE},
      {{"number", "3"}, PAQUETE::NONE},
      {{"null", "null"}, PAQUETE::NONE},
      {{"missing", ""}, PAQUETE::NONE},
  };
  for (const PackageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = Holder(c.json);
    EXPECT_EQ(ReadPackage(doc.root()["v"]), c.value);
  }
}

}  // namespace
}  // namespace backend

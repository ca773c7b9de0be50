/*
 * Checks JsonWriter's output as exact text, covering order, commas and escaping, and then by
 * parsing it back with the tests' own Json reader. The exact text catches layout changes, and the
 * round trip shows that the values survive.
 */
#include "devserver/json_writer.hpp"

#include <gtest/gtest.h>

#include "tests/devserver/test_support.hpp"

namespace devserver {
namespace {

TEST(JsonWriter, MembersComeOutInWrittenOrderWithCommas) {
  JsonWriter json;
  json.BeginObject().Member("STATUS", 0).Key("LUGARES").BeginArray();
  json.BeginObject().Member("ID", 3).Member("ISTOUR", true).EndObject();
  // An empty object after a filled one: a comma is due between them but none inside.
  json.BeginObject().EndObject();
  json.EndArray().Member("Z", "last").EndObject();
  EXPECT_EQ(json.text(), R"({"STATUS":0,"LUGARES":[{"ID":3,"ISTOUR":true},{}],"Z":"last"})");
}

struct EscapeCase {
  const char* name;
  std::string in;
  std::string out;
};

TEST(JsonWriter, EscapesWhatJsonRequiresAndKeepsUtf8) {
  // The length 3 is given explicitly for the control characters. "a\xFF" and "b" are separate
  // literals because "b" would otherwise be read as another hex digit. A cut sequence yields one
  // U+FFFD per stray byte, so 0xE2 0x82 becomes two.
  const EscapeCase cases[] = {
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"control characters", std::string("\n\t\x01", 3), R"("\n\t\u0001")"},
      {"accents stay as UTF-8", "Peña Ñandú", "\"Peña Ñandú\""},
      {"stray byte becomes U+FFFD",
       "a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"cut sequence becomes U+FFFD", "\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonEscaped(c.in), c.out) << c.name;
}

TEST(JsonWriter, OutputParsesBackToTheSameValues) {
  JsonWriter json;
  json.BeginObject().Member("s", "x\"\\\n/ñ").Key("d").Double(20.5031).Key("n").Null();
  // The lowest 32-bit integer, written and read back as 64-bit.
  json.Member("neg", int64_t{-2147483648LL}).EndObject();
  testing::Json parsed(json.Take());
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(testing::Text(parsed.root(), "s"), "x\"\\\n/ñ");
  EXPECT_DOUBLE_EQ(parsed["d"].get_double().value_unsafe(), 20.5031);
  EXPECT_TRUE(parsed["n"].is_null());
  EXPECT_EQ(testing::Number(parsed.root(), "neg"), -2147483648LL);
}

}  // namespace
}  // namespace devserver

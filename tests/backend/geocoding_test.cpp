/*
 * Tests the pure steps of a reverse geocoding lookup, with no network involved: turning a
 * coordinate into text, building the request address, picking the localities out of a JSON reply,
 * and upper-casing a place name. Each test is a table of inputs and exact expected results. The
 * reply cases are assembled by two macros and run as one named test each, and their expected names
 * are already in the upper case that the walk produces.
 */
#include "backend/geocoding.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace backend {
namespace {

TEST(FormatCoordinate, GeneralFormatWithSevenSignificantDigits) {
  struct Case {
    float degrees;
    const char* text;
  };
  // Seven digits count from the first non-zero one, on both sides of the point: 123.456789 becomes
  // 123.4568 and 1234567.8 loses its fraction. Trailing zeros go, so -179.99999 rounds to -180,
  // and very small values switch to exponent form, as 1e-05.
  const Case cases[] = {
      {20.6296f, "20.6296"},
      {-87.0739f, "-87.0739"},
      {123.456789f, "123.4568"},
      {20.50927f, "20.50927"},
      {0.0f, "0"},
      {-0.5f, "-0.5"},
      {0.00001f, "1e-05"},
      {90.0f, "90"},
      {-179.99999f, "-180"},
      {1234567.8f, "1234568"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCoordinate(c.degrees), c.text) << c.degrees;
}

// The address must have a single slash before the path whether or not the service ends in one. The
// key is percent-encoded, so "a&b=c d" stays one value, a%26b%3Dc%20d, while the comma between the
// coordinates stays literal.
TEST(GeocodeAddress, LatlngThenKeyUnderTheLookupPath) {
  struct Case {
    const char* name;
    const char* service;
    const char* key;
    const char* address;
  };
  const Case cases[] = {
      {"plain", "https://maps.googleapis.com", "paseo-dev-key",
       "https://maps.googleapis.com/maps/api/geocode/json?latlng=20.5,-87.2&key=paseo-dev-key"},
      {"service with a slash", "http://127.0.0.1:8080/", "k",
       "http://127.0.0.1:8080/maps/api/geocode/json?latlng=20.5,-87.2&key=k"},
      {"key cannot add query keys", "http://h", "a&b=c d",
       "http://h/maps/api/geocode/json?latlng=20.5,-87.2&key=a%26b%3Dc%20d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GeocodeAddress(c.service, "20.5", "-87.2", c.key), c.address) << c.name;
  }
}

// Matches are listed in reply order. A false complete means the walk met something of the wrong
// shape and stopped, but what it had found by then still counts.
struct WalkCase {
  const char* name;
  const char* reply;
  std::vector<std::string> matches;
  bool complete;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

class WalkLocalitiesTest : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkLocalitiesTest, FindsTheLocalities) {
  const WalkCase& c = GetParam();
  auto doc = platform::JsonDocument::Parse(c.reply);
  // A reply that fails to parse ends the test here, before the document is used, so each case must
  // be valid JSON even when its shape is wrong.
  ASSERT_TRUE(doc.ok());
  const LocalityWalk walk = WalkLocalities(doc->root());
  EXPECT_EQ(walk.matches, c.matches);
  EXPECT_EQ(walk.complete, c.complete);
}

// Both arguments are pasted in as raw JSON, so strings bring their own escaped quotes. That is
// what lets a case pass the bare number 5 as a name or null as a type.
#define COMPONENT(name, types) "{\"long_name\":" name ",\"types\":[" types "]}"
#define REPLY(components) "{\"results\":[{\"address_components\":[" components "]}]}"

// Missing or empty results count as a complete walk with no match, unlike a root that is not an
// object. In the last case the 7 between two components ends the walk, so TULUM is kept and
// BACALAR is never reached.
INSTANTIATE_TEST_SUITE_P(
    Replies, WalkLocalitiesTest,
    testing::Values(
        WalkCase{"one_locality",
                 REPLY(COMPONENT("\"Cozumel\"", "\"locality\",\"political\"") "," COMPONENT(
                     "\"Mexico\"", "\"country\"")),
                 {"COZUMEL"},
                 true},
        WalkCase{"two_localities_in_order",
                 REPLY(COMPONENT("\"Tulum\"", "\"locality\"") "," COMPONENT(
                     "\"Bacalar\"", "\"political\",\"locality\"")),
                 {"TULUM", "BACALAR"},
                 true},
        WalkCase{"escaped_accent",
                 REPLY(COMPONENT("\"Canc\\u00fan\"", "\"locality\"")),
                 {"CANCÚN"},
                 true},
        WalkCase{"escaped_quote_and_backslash",
                 REPLY(COMPONENT("\"Say \\\"hi\\\" \\\\ o\"", "\"locality\"")),
                 {"SAY \"HI\" \\ O"},
                 true},
        WalkCase{"raw_utf8_accents",
                 REPLY(COMPONENT("\"Bahía Ñandú\"", "\"locality\"")),
                 {"BAHÍA ÑANDÚ"},
                 true},
        WalkCase{"number_name", REPLY(COMPONENT("5", "\"locality\"")), {"5"}, true},
        WalkCase{"type_case_matters", REPLY(COMPONENT("\"Tulum\"", "\"Locality\"")), {}, true},
        WalkCase{"non_string_types_skipped",
                 REPLY(COMPONENT("\"Tulum\"", "1,null,{\"locality\":1},\"locality\"")),
                 {"TULUM"},
                 true},
        WalkCase{"no_results_member", "{\"status\":\"ZERO_RESULTS\"}", {}, true},
        WalkCase{"empty_results", "{\"results\":[],\"status\":\"ZERO_RESULTS\"}", {}, true},
        WalkCase{"only_first_result_read",
                 "{\"results\":[{\"address_components\":[]},{\"address_components\":[" COMPONENT(
                     "\"Tulum\"", "\"locality\"") "]}]}",
                 {},
                 true},
        WalkCase{
            "root_not_an_object", "[" REPLY(COMPONENT("\"Tulum\"", "\"locality\"")) "]", {}, false},
        WalkCase{"component_not_an_object_stops_the_walk",
                 REPLY(COMPONENT("\"Tulum\"", "\"locality\"") ",7," COMPONENT("\"Bacalar\"",
                                                                              "\"locality\"")),
                 {"TULUM"},
                 false}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

#undef REPLY
#undef COMPONENT

TEST(UpperCaseName, AsciiAndLatin1Letters) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  // Letters outside Latin-1 stay as they are even inside a word, so "łódź" becomes "łÓDź"; ÿ does
  // change, though its capital lies outside that range. The last two cases hold broken UTF-8: a
  // lead byte with nothing or no continuation after it is copied unchanged, and the text that
  // follows is still converted.
  const Case cases[] = {
      {"ascii", "playa del Carmen 2", "PLAYA DEL CARMEN 2"},
      {"latin1 lower", "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"},
      {"latin1 upper kept", "ÀÉÑÜ", "ÀÉÑÜ"},
      {"y diaeresis", "ÿ", "Ÿ"},
      {"sharp s and division kept", "ß÷", "ß÷"},
      {"outside latin1 kept", "łódź", "łÓDź"},
      {"lone lead byte at end", "a\xC3", "A\xC3"},
      {"lead byte without continuation", "\xC3(a", "\xC3(A"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperCaseName(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace backend

/*
 * Checks the JSON reader from three sides: which texts parse, what values report about their kind
 * and content, and how long views into a document stay valid. Parse gives a document or an error;
 * root() gives its top value, from which member(), at() and [] step to others. A failed lookup
 * yields a value that carries the error, so a chain needs no check at each step. Values and
 * strings are views into the document, which may be moved but has to stay alive while they are
 * used.
 */
#include "platform/json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::JsonDocument;
using platform::JsonError;
using platform::JsonValue;

struct ParseCase {
  const char* name;
  const char* text;
  bool parses;
  // GoogleTest finds this by argument lookup and prints the JSON text in a failure instead of the
  // struct's raw bytes.
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.text; }
};

class JsonParseTest : public ::testing::TestWithParam<ParseCase> {};

// The whole text has to be one document: "{}{}" fails although its first two characters would
// parse alone, and a blank text fails because it holds no value.
TEST_P(JsonParseTest, ParsesOnlyWholeValidDocuments) {
  auto document = JsonDocument::Parse(GetParam().text);
  EXPECT_EQ(document.ok(), GetParam().parses);
  if (!document.ok()) {
    EXPECT_EQ(document.error(), JsonError::ParseError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonParseTest,
    ::testing::Values(
        ParseCase{"EmptyObject", "{}", true},
        ParseCase{"Reply", R"({"STATUS":0,"ESTADOS":[{"NOMBRE":"COZUMEL"}]})", true},
        ParseCase{"BareArray", "[1,2]", true}, ParseCase{"BareString", R"("x")", true},
        ParseCase{"Spaces", " \n{ \"a\" : 1 }\t", true}, ParseCase{"Empty", "", false},
        ParseCase{"Blank", "   ", false}, ParseCase{"Unclosed", R"({"a":1)", false},
        ParseCase{"TrailingComma", R"({"a":1,})", false}, ParseCase{"TwoDocuments", "{}{}", false},
        ParseCase{"HtmlErrorPage", "<html><body>502</body></html>", false},
        ParseCase{"BadLiteral", R"({"a":nul})", false}, ParseCase{"SingleQuotes", "{'a':1}", false},
        ParseCase{"BadEscape", R"({"a":"\q"})", false},
        ParseCase{"CutInString", R"({"a":"abc)", false}),
    [](const auto& info) { return info.param.name; });

constexpr const char* kDocument = R"({
  "int": 1, "double": 1.0, "exp": 1e2, "neg": -7, "frac": 0.5,
  "big": 18446744073709551615,
  "text": "Canc\u00fan \"centro\"", "empty": "", "number_text": "0",
  "yes": true, "no": false, "nothing": null,
  "list": [10, "b", {"c": 3}], "object": {"k": 2, "j": [1]}
})";

class JsonValueTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so tests can dereference document_
  // without checking it. It is optional because there is no document until the parse has
  // succeeded.
  void SetUp() override {
    auto parsed = JsonDocument::Parse(kDocument);
    ASSERT_TRUE(parsed.ok());
    document_.emplace(std::move(*parsed));
  }
  JsonValue Member(const char* key) const { return document_->root().member(key); }
  std::optional<JsonDocument> document_;
};

struct TypeCase {
  const char* key;
  const char* kinds;  // one letter per true test: o a s i d b n
  // Kept apart from the letters because "big" is a number while neither is_int() nor is_double()
  // holds for it.
  bool number;
};

TEST_F(JsonValueTest, TypeTestsTellEveryKindApart) {
  const TypeCase cases[] = {
      {"int", "i", true},   {"double", "d", true},  {"exp", "d", true},
      {"neg", "i", true},   {"frac", "d", true},    {"big", "", true},  // beyond int64
      {"text", "s", false}, {"empty", "s", false},  {"number_text", "s", false},
      {"yes", "b", false},  {"no", "b", false},     {"nothing", "n", false},
      {"list", "a", false}, {"object", "o", false}, {"missing", "", false},
  };
  // The letters are gathered in a fixed order, so a value that answers to two kinds fails as well:
  // an integer also taken for a double would give "id" instead of "i". A missing member must
  // answer to none, not even null.
  for (const TypeCase& c : cases) {
    JsonValue v = Member(c.key);
    std::string kinds;
    if (v.is_object()) kinds += 'o';
    if (v.is_array()) kinds += 'a';
    if (v.is_string()) kinds += 's';
    if (v.is_int()) kinds += 'i';
    if (v.is_double()) kinds += 'd';
    if (v.is_bool()) kinds += 'b';
    if (v.is_null()) kinds += 'n';
    EXPECT_EQ(kinds, c.kinds) << c.key;
    EXPECT_EQ(v.is_number(), c.number) << c.key;
  }
}

// equals() looks at the value and not at how the number was written, so 1.0 equals 1 and 1e2
// equals 100. Text, booleans and failed lookups equal no number here, not even 0.
TEST_F(JsonValueTest, NumbersCompareByValue) {
  EXPECT_TRUE(Member("int").equals(1));
  EXPECT_TRUE(Member("double").equals(1));
  EXPECT_TRUE(Member("exp").equals(100));
  EXPECT_FALSE(Member("int").equals(0));
  EXPECT_FALSE(Member("number_text").equals(0));  // the number as text is not a number
  EXPECT_FALSE(Member("yes").equals(1));
  EXPECT_FALSE(Member("missing").equals(0));
  // A double cannot hold 2^64 - 1 exactly; both sides round to 2^64.
  EXPECT_DOUBLE_EQ(*Member("big").number(), 18446744073709551615.0);
}

// int64() is stricter than equals(): "double" is 1.0 and equals 1, yet reading it as a whole
// number is WrongType. number() accepts both spellings.
TEST_F(JsonValueTest, WholeNumberReadRefusesFractionsAndText) {
  EXPECT_EQ(*Member("neg").int64(), -7);
  EXPECT_EQ(Member("double").int64().error(), JsonError::WrongType);
  EXPECT_EQ(Member("number_text").int64().error(), JsonError::WrongType);
  EXPECT_EQ(*Member("double").number(), 1.0);
  EXPECT_EQ(*Member("frac").number(), 0.5);
}

TEST_F(JsonValueTest, ReadsOfTheWrongKindAreErrors) {
  EXPECT_EQ(Member("int").string().error(), JsonError::WrongType);
  EXPECT_EQ(Member("text").number().error(), JsonError::WrongType);
  // A JSON null is not read as false; callers have to test for it themselves.
  EXPECT_EQ(Member("nothing").boolean().error(), JsonError::WrongType);
  EXPECT_EQ(*Member("no").boolean(), false);
  EXPECT_EQ(*Member("text").string(), "Cancún \"centro\"");
  EXPECT_EQ(*Member("empty").string(), "");
}

// Each case breaks a chain at a different step. In root["absent"].at(0)["x"] the first step fails,
// and the later ones pass MissingMember on instead of replacing it with NotAnArray or NotAnObject.
TEST_F(JsonValueTest, LookupErrorsNameTheFirstFailure) {
  struct Case {
    const char* name;
    JsonValue value;
    JsonError error;
  };
  JsonValue root = document_->root();
  const Case cases[] = {
      {"missing member", root.member("absent"), JsonError::MissingMember},
      {"member of an array", root["list"]["c"], JsonError::NotAnObject},
      {"member of a number", root["int"]["x"], JsonError::NotAnObject},
      {"index of an object", root["object"].at(0), JsonError::NotAnArray},
      {"index past the end", root["list"].at(3), JsonError::OutOfRange},
      {"error carried down a chain", root["absent"].at(0)["x"], JsonError::MissingMember},
      {"chain through an array", root["list"].at(2)["d"], JsonError::MissingMember},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.value.ok()) << c.name;
    EXPECT_EQ(c.value.error(), c.error) << c.name;
    // Reading a failed value repeats the lookup's own error, not WrongType, so the cause is still
    // known at the end of the chain.
    EXPECT_EQ(c.value.string().error(), c.error) << c.name;
    // This is what tells an absent member from one that is present and null.
    EXPECT_FALSE(c.value.is_null()) << c.name;
    EXPECT_EQ(c.value.size(), 0u) << c.name;
  }
  // The same path as the last case with a key that exists, which shows that the failure there came
  // from the key alone.
  EXPECT_EQ(*root["list"].at(2)["c"].int64(), 3);
}

TEST_F(JsonValueTest, TextKeepsQuotesAndEscapes) {
  EXPECT_EQ(Member("text").text(), "\"Cancún \\\"centro\\\"\"");
  EXPECT_EQ(Member("object").text(), R"({"k":2,"j":[1]})");
  EXPECT_EQ(Member("nothing").text(), "null");
  EXPECT_EQ(Member("missing").text(), "");
}

TEST_F(JsonValueTest, IterationVisitsEveryEntryInOrder) {
  std::string seen;
  for (JsonValue element : Member("list").elements()) seen += element.text() + ";";
  EXPECT_EQ(seen, R"(10;"b";{"c":3};)");
  seen.clear();
  for (auto [key, value] : Member("object").members())
    seen += std::string(key) + "=" + value.text() + ";";
  EXPECT_EQ(seen, "k=2;j=[1];");
  EXPECT_EQ(Member("list").size(), 3u);
  EXPECT_EQ(Member("object").size(), 2u);
  int visits = 0;
  // Looping over a string or a failed lookup yields no usable entry, so the count stays at zero.
  for (JsonValue element : Member("text").elements()) visits += element.ok();
  for (auto member : Member("missing").members()) visits += member.value.ok();
  EXPECT_EQ(visits, 0);
}

TEST(JsonDocumentLife, ViewsSurviveMovingTheDocument) {
  std::string text = R"({"places":[)";
  for (int i = 0; i < 10000; ++i)
    text += (i ? "," : "") + std::string(R"({"ID":)") + std::to_string(i) + R"(,"NOMBRE":"p)" +
            std::to_string(i) + R"("})";
  text += "]}";
  auto parsed = JsonDocument::Parse(text);
  ASSERT_TRUE(parsed.ok());
  // Taken before the move on purpose: the view has to stay valid when the document changes hands.
  std::string_view first = *parsed->root()["places"].at(0)["NOMBRE"].string();
  JsonDocument moved = std::move(*parsed);
  // Overwriting with the same length leaves the string's size alone, so a view still pointing into
  // it would read x's instead of "p0".
  text.assign(text.size(), 'x');  // the document must not point into the source text
  EXPECT_EQ(first, "p0");
  std::int64_t sum = 0;
  std::size_t count = 0;
  for (JsonValue place : moved.root()["places"].elements()) {
    sum += *place["ID"].int64();
    ++count;
  }
  EXPECT_EQ(count, 10000u);
  // The IDs run from 0 to 9999 and add up to 49995000; together with the count this catches an
  // element that is skipped or visited twice.
  EXPECT_EQ(sum, 9999LL * 10000 / 2);
}

TEST(JsonDocumentLife, TwoDocumentsDoNotShareStorage) {
  auto a = JsonDocument::Parse(R"({"v":"first"})");
  auto b = JsonDocument::Parse(R"({"v":"second"})");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(*a->root()["v"].string(), "first");
  EXPECT_EQ(*b->root()["v"].string(), "second");
}

// Each passing document dies at the end of its loop turn, which frees its buffers for the next
// parse. The middle text fails to parse, so the path that gives buffers back after an error is
// covered too.
TEST(JsonDocumentLife, AReleasedDocumentsBuffersServeTheNextWithoutTouchingLiveOnes) {
  auto kept = JsonDocument::Parse(R"({"v":"kept"})");
  ASSERT_TRUE(kept.ok());
  const std::string_view v = *kept->root()["v"].string();
  for (const char* text : {R"({"v":"one"})", "not json", R"({"v":"three","w":[1,2,3]})"}) {
    auto passing = JsonDocument::Parse(text);
    EXPECT_EQ(v, "kept");
  }
  auto next = JsonDocument::Parse(R"({"v":"next"})");
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(*next->root()["v"].string(), "next");
  EXPECT_EQ(*kept->root()["v"].string(), "kept");
  EXPECT_EQ(v, "kept");
}

// Iterators step over whole values: numbers take two tape words, arrays and objects their whole
// nesting, empty ones included.
TEST(JsonWalk, MembersAndElementsStepOverValuesOfEveryKind) {
  // "last" sits behind a value of each kind, so a wrong step over one of them loses it or yields a
  // false key. The nested "a", "k" and "b" style keys must not show up among the root's eleven.
  auto parsed = JsonDocument::Parse(
      R"({"i": -3, "u": 18446744073709551615, "d": 2.5, "s": "x", "t": true, "f": false,
          "n": null, "ea": [], "eo": {}, "deep": [[1, {"a": [2, 3]}], {"b": {}}], "last": 7})");
  ASSERT_TRUE(parsed.ok());
  const JsonValue root = parsed->root();
  std::string keys;
  for (auto [key, value] : root.members()) keys += std::string(key) + ",";
  EXPECT_EQ(keys, "i,u,d,s,t,f,n,ea,eo,deep,last,");
  EXPECT_EQ(root.size(), 11u);
  EXPECT_EQ(*root["last"].int64(), 7);
  EXPECT_EQ(root["ea"].size(), 0u);
  EXPECT_EQ(root["eo"].size(), 0u);
  EXPECT_EQ(root["u"].int64().error(), JsonError::WrongType);

  std::string kinds;
  // Eight elements give eight letters: three numbers, two containers as dots, a string, a dot for
  // null and a number. The last valid index is therefore 7, and 8 is out of range.
  auto arr = JsonDocument::Parse(R"([1, 1.5, 18446744073709551615, [], {"k": [1]}, "s", null, 9])");
  ASSERT_TRUE(arr.ok());
  for (JsonValue v : arr->root().elements())
    kinds += v.is_number() ? 'n' : v.is_string() ? 's' : '.';
  EXPECT_EQ(kinds, "nnn..s.n");
  EXPECT_EQ(*arr->root().at(7).int64(), 9);
  EXPECT_EQ(*arr->root().at(4)["k"].at(0).int64(), 1);
  EXPECT_EQ(arr->root().at(8).error(), JsonError::OutOfRange);
}

TEST(JsonWalk, LookupComparesUnescapedKeysAndTakesTheFirstOfTwo) {
  auto parsed = JsonDocument::Parse(R"({"a\u0062": 1, "ab": 2, "": 3, "a": 4})");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(*parsed->root()["ab"].int64(), 1);
  EXPECT_EQ(*parsed->root()[""].int64(), 3);
  EXPECT_EQ(*parsed->root()["a"].int64(), 4);
  EXPECT_EQ(parsed->root()["abc"].error(), JsonError::MissingMember);
}

}  // namespace

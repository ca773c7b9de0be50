/*
 * Feeds hand-written bodies to ReadMultipartForm and checks that it returns the fields in the
 * order sent or fails with a fitting message. A table drives one parameterized test, where a row
 * pairs a content type and body with either the expected fields or a fragment of the error. Part
 * builds well-formed sections, while rows that need a broken or unusual section spell out the
 * bytes themselves. A separate test passes explicit limits and tries values on both sides of them.
 */
#include "devserver/form_reader.hpp"

#include <gtest/gtest.h>

namespace devserver {
namespace {

// The boundary must stay the same as the one written into Part and the table's bodies.
constexpr const char* kType = "multipart/form-data; boundary=XyZ";

// The trailing line break belongs to the delimiter that follows, not to the value, so parts can be
// joined directly and closed with "--XyZ--". The name is not escaped, which is why the row with a
// quote in its name writes its own section.
std::string Part(const std::string& name, const std::string& value) {
  return "--XyZ\r\nContent-Disposition: form-data; name=\"" + name +
         "\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + value + "\r\n";
}

struct Case {
  const char* name;
  std::string content_type;
  std::string body;
  std::vector<FormField> fields;  // expected when `error` is empty
  std::string error;              // a part of the expected failure text
};

// GoogleTest finds this by argument-dependent lookup and prints the short name in place of the raw
// structure.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ReadMultipartFormTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReadMultipartFormTest, ReadsInOrderOrRefuses) {
  const Case& c = GetParam();
  auto form = ReadMultipartForm(c.content_type, c.body);
  // An empty `error` selects the success path. For a failure only a fragment is compared, so
  // messages may be reworded as long as the fragment stays.
  if (!c.error.empty()) {
    ASSERT_FALSE(form.ok());
    EXPECT_NE(form.error().find(c.error), std::string::npos) << form.error();
    return;
  }
  ASSERT_TRUE(form.ok()) << form.error();
  // Must stop the test on a mismatch, since the loop below indexes both lists by the expected
  // size.
  ASSERT_EQ(form->fields.size(), c.fields.size());
  for (size_t i = 0; i < c.fields.size(); ++i) {
    EXPECT_EQ(form->fields[i].name, c.fields[i].name) << i;
    EXPECT_EQ(form->fields[i].value, c.fields[i].value) << i;
  }
}

// Some rows turn on single bytes. A line break inside a value is kept because no delimiter follows
// it. In "NotUtf8", 0xC3 announces a second byte but "(" is not a continuation byte; in
// "OverlongUtf8", 0xC0 0xAF spells "/" in two bytes where one is enough. A boundary of 71
// characters is refused, and an empty value is accepted although an empty name is not.
const Case kCases[] = {
    {"FieldsKeepTheirOrder",
     kType,
     Part("ACTION", "LOGIN") + Part("USERNAME", "ana@example.mx") + Part("LENGUAGE", "SPANISH") +
         "--XyZ--\r\n",
     {{"ACTION", "LOGIN"}, {"USERNAME", "ana@example.mx"}, {"LENGUAGE", "SPANISH"}},
     ""},
    {"Utf8AndLineBreaksInValues",
     kType,
     Part("NOMBRE", "Peña\r\nÑandú & #3") + "--XyZ--",
     {{"NOMBRE", "Peña\r\nÑandú & #3"}},
     ""},
    {"QuotedBoundaryAndCaseOfType",
     "Multipart/Form-Data; charset=x; boundary=\"XyZ\"",
     Part("A", "1") + "--XyZ--",
     {{"A", "1"}},
     ""},
    {"PreambleAndEpilogueIgnored",
     kType,
     "junk before\r\n" + Part("A", "1") + "--XyZ--\r\nafter",
     {{"A", "1"}},
     ""},
    {"UnquotedNameAndOtherHeaders",
     kType,
     "--XyZ\r\nX-Other: 1\r\ncontent-disposition: form-data; name=A\r\n\r\nv\r\n--XyZ--",
     {{"A", "v"}},
     ""},
    {"EscapedQuoteInName",
     kType,
     "--XyZ\r\nContent-Disposition: form-data; name=\"a\\\"b\"\r\n\r\nv\r\n--XyZ--",
     {{"a\"b", "v"}},
     ""},
    {"EmptyValueIsKept", kType, Part("A", "") + "--XyZ--", {{"A", ""}}, ""},
    {"NotMultipart", "application/x-www-form-urlencoded", "a=b", {}, "not multipart"},
    {"NoContentType", "", "", {}, "not multipart"},
    {"NoBoundary", "multipart/form-data", Part("A", "1"), {}, "boundary"},
    {"BoundaryTooLong",
     "multipart/form-data; boundary=" + std::string(71, 'b'),
     "",
     {},
     "boundary"},
    {"BodyWithoutBoundary", kType, "hello", {}, "no multipart boundary"},
    {"NoFields", kType, "--XyZ--\r\n", {}, "no fields"},
    {"CutInHeaders",
     kType,
     "--XyZ\r\nContent-Disposition: form-data; name=\"A\"\r\n",
     {},
     "cut short"},
    {"CutInValue",
     kType,
     "--XyZ\r\nContent-Disposition: form-data; name=\"A\"\r\n\r\nvalue",
     {},
     "cut short"},
    {"NoCloseDelimiter", kType, Part("A", "1"), {}, "cut short"},
    {"GarbageAfterDelimiter", kType, "--XyZjunk\r\n" + Part("A", "1") + "--XyZ--", {}, "delimiter"},
    {"MissingDisposition",
     kType,
     "--XyZ\r\nContent-Type: text/plain\r\n\r\nv\r\n--XyZ--",
     {},
     "Content-Disposition"},
    {"NotFormData",
     kType,
     "--XyZ\r\nContent-Disposition: attachment; name=A\r\n\r\nv\r\n--XyZ--",
     {},
     "not form-data"},
    {"NoName", kType, "--XyZ\r\nContent-Disposition: form-data\r\n\r\nv\r\n--XyZ--", {}, "no name"},
    {"EmptyName",
     kType,
     "--XyZ\r\nContent-Disposition: form-data; name=\"\"\r\n\r\nv\r\n--XyZ--",
     {},
     "no name"},
    {"UnclosedQuote",
     kType,
     "--XyZ\r\nContent-Disposition: form-data; name=\"A\r\n\r\nv\r\n--XyZ--",
     {},
     "quote"},
    {"HeaderLineWithoutColon", kType, "--XyZ\r\nbroken\r\n\r\nv\r\n--XyZ--", {}, "header"},
    {"RepeatedField", kType, Part("A", "1") + Part("A", "2") + "--XyZ--", {}, "twice"},
    {"NotUtf8", kType, Part("A", "\xC3(") + "--XyZ--", {}, "UTF-8"},
    {"OverlongUtf8", kType, Part("A", "\xC0\xAF") + "--XyZ--", {}, "UTF-8"},
};

// Row names become part of the test names, so they must be unique and made of letters and digits,
// without spaces.
INSTANTIATE_TEST_SUITE_P(Forms, ReadMultipartFormTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadMultipartFormLimits, RefusesTooManyFieldsAndLongHeaders) {
  std::string many;
  for (int i = 0; i < 5; ++i) many += Part("F" + std::to_string(i), "v");
  many += "--XyZ--";
  // The first limit is the number of fields and is inclusive: five fields pass with 5 and fail
  // with 4.
  EXPECT_TRUE(ReadMultipartForm(kType, many, {5, 4096}).ok());
  EXPECT_FALSE(ReadMultipartForm(kType, many, {4, 4096}).ok());

  // The X line alone is 203 characters, over the limit of 100 used below, while the whole header
  // stays well under 1000.
  const std::string long_header =
      "--XyZ\r\nContent-Disposition: form-data; name=\"A\"\r\nX: " + std::string(200, 'x') +
      "\r\n\r\nv\r\n--XyZ--";
  EXPECT_TRUE(ReadMultipartForm(kType, long_header, {64, 1000}).ok());
  EXPECT_FALSE(ReadMultipartForm(kType, long_header, {64, 100}).ok());
}

}  // namespace
}  // namespace devserver

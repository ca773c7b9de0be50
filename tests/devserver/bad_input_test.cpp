/*
 * Sends the dev server damaged requests and checks that each gets a JSON failure reply.
 * DamagedFormTest runs once per name in Actions(): it posts the action's good form, then copies
 * with one thing wrong each. The BadRequests tests go below the form helpers, with raw bodies,
 * wrong content types and wrong addresses. IsFailure decides what counts as a proper refusal of a
 * posted form.
 */
#include <gtest/gtest.h>

#include <set>

#include "devserver/protocol.hpp"
#include "tests/devserver/good_forms.hpp"

namespace devserver::testing {
namespace {

// Fields that must hold a whole number, over all actions. A numeric field left out of this set
// still gets the other kinds of damage, but no malformed numbers.
const std::set<std::string> kNumberFields = {
    "USER_ID",  "CATEGORY_ID", "SUBCATEGORY_ID",  "PLACEID",  "LUGAR_ID",
    "PLACE_ID", "CITYID",      "PUBLICIDAD_TYPE", "PERSONAS", "AGE"};

// A failure reply: HTTP 200, "STATUS" 1 and a non-empty "ErrorMessage".
::testing::AssertionResult IsFailure(const HttpReply& reply) {
  // The HTTP status is not looked at here, so a caller that cares compares it itself; this lets
  // the 413 reply pass as a failure too.
  Json json(reply.body);
  if (!reply.delivered) return ::testing::AssertionFailure() << "no reply";
  if (StatusOf(json) != 1) return ::testing::AssertionFailure() << reply.body;
  const std::string message = Text(json.root(), "ErrorMessage");
  // An ErrorMessage that is not a string reads as this marker, so it is refused along with an
  // empty one.
  if (message.empty() || message == "<not a string>") {
    return ::testing::AssertionFailure() << "no ErrorMessage in " << reply.body;
  }
  return ::testing::AssertionSuccess();
}

class DamagedFormTest : public ::testing::TestWithParam<std::string> {
 protected:
  const Server& server = SharedServer();

  // Builds a new form on each call, so one kind of damage never carries over into the next.
  Fields Form() const { return GoodForm(GetParam()); }
};

TEST_P(DamagedFormTest, GoodFormSucceedsAndEveryDamagedCopyFails) {
  const std::string& action = GetParam();
  // The good form has to succeed first, or the failures below could come from a form that was
  // never valid.
  EXPECT_EQ(StatusOf(Json(PostFields(server, action, Form()).body)), 0);
  const size_t n = Form().size();
  for (size_t i = 0; i < n; ++i) {
    Fields missing = Form();
    const std::string name = missing[i].first;
    missing.erase(missing.begin() + static_cast<long>(i));
    EXPECT_TRUE(IsFailure(PostFields(server, action, missing))) << "without " << name;

    Fields empty = Form();
    empty[i].second.clear();
    EXPECT_TRUE(IsFailure(PostFields(server, action, empty))) << "empty " << name;

    // The last field has no neighbour after it, so n fields give n - 1 swaps.
    if (i + 1 < n) {
      Fields swapped = Form();
      std::swap(swapped[i], swapped[i + 1]);
      EXPECT_TRUE(IsFailure(PostFields(server, action, swapped))) << "swapped at " << name;
    }
    if (kNumberFields.count(name)) {
      // In turn: trailing letters, a fraction, a leading blank, hexadecimal, and a value above the
      // 32-bit maximum of 2147483647. A parser that stops at the first odd character would take
      // "12abc" as 12.
      for (const char* bad : {"12abc", "1.5", " 3", "0x10", "99999999999"}) {
        Fields wrong = Form();
        wrong[i].second = bad;
        EXPECT_TRUE(IsFailure(PostFields(server, action, wrong))) << name << "=" << bad;
      }
    }
  }
  Fields extra = Form();
  extra.emplace_back("EXTRA", "1");
  EXPECT_TRUE(IsFailure(PostFields(server, action, extra)));

  Fields other_action = Form();
  // The first field is the action's name, so the body now disagrees with the address. GETSTATES
  // itself needs another name, or nothing would change.
  other_action[0].second = action == "GETSTATES" ? "GETMAPS" : "GETSTATES";
  EXPECT_TRUE(IsFailure(PostFields(server, action, other_action)));

  // Only some actions take a language, and theirs is the form's last field. The server knows the
  // names ENGLISH and SPANISH used elsewhere in these tests, so "ESPAÑOL" must be refused and not
  // replaced by a default.
  if (FindAction(action)->language) {
    Fields language = Form();
    language.back().second = "ESPAÑOL";
    EXPECT_TRUE(IsFailure(PostFields(server, action, language)));
  }
}

std::vector<std::string> AllActionNames() {
  std::vector<std::string> names;
  for (const auto& spec : Actions()) names.emplace_back(spec.name);
  return names;
}

// The action names serve as test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Actions, DamagedFormTest, ::testing::ValuesIn(AllActionNames()),
                         [](const auto& info) { return info.param; });

struct RawCase {
  const char* name;
  std::string path;
  std::string body;
  std::string content_type;
  // The status expected; a refused form is still answered with 200, and the failure shows only in
  // the JSON.
  int http_status;
};

// The oversized body is 70 * 1024 = 71680 bytes and is the one case answered with 413, yet it must
// carry the same JSON failure as the rest.
TEST(BadRequests, EveryBadBodyGetsTheFailureStatus) {
  const Server& server = SharedServer();
  const std::string boundary = "multipart/form-data; boundary=B0undary";
  const RawCase cases[] = {
      {"unknown action", "/api/auth/DELETEEVERYTHING",
       "--B0undary\r\nContent-Disposition: form-data; name=\"ACTION\"\r\n\r\nDELETEEVERYTHING\r\n"
       "--B0undary--",
       boundary, 200},
      {"action name in the wrong case", "/api/auth/getstates",
       "--B0undary\r\nContent-Disposition: form-data; name=\"ACTION\"\r\n\r\ngetstates\r\n"
       "--B0undary--",
       boundary, 200},
      {"url-encoded form", "/api/auth/GETSTATES", "ACTION=GETSTATES&LENGUAGE=SPANISH",
       "application/x-www-form-urlencoded", 200},
      {"json body", "/api/auth/GETSTATES", "{\"ACTION\":\"GETSTATES\"}", "application/json", 200},
      {"empty body", "/api/auth/GETSTATES", "", "text/plain", 200},
      {"multipart cut short", "/api/auth/GETSTATES",
       "--B0undary\r\nContent-Disposition: form-data; name=\"ACTION\"\r\n\r\nGETST", boundary, 200},
      {"multipart without boundary", "/api/auth/GETSTATES", "--B0undary--", "multipart/form-data",
       200},
      {"body over the limit", "/api/auth/GETSTATES", std::string(70 * 1024, 'x'), boundary, 413},
  };
  for (const RawCase& c : cases) {
    const HttpReply reply = PostRaw(server, c.path, c.body, c.content_type);
    EXPECT_EQ(reply.status, c.http_status) << c.name;
    EXPECT_TRUE(IsFailure(reply)) << c.name;
  }
}

// Here the HTTP status must itself be an error, 400 or above, with STATUS 1 in the JSON. The paths
// cover reading an action with GET, an address that does not exist, a step out of the pictures
// directory, and pictures of the wrong type or name.
TEST(BadRequests, WrongMethodsAndAddressesGetJsonFailures) {
  const Server& server = SharedServer();
  for (const char* path :
       {"/api/auth/GETSTATES", "/api/GETSTATES", "/nothing/here", "/pictures/../demo.db",
        "/pictures/place-1.gif", "/pictures/no-such-picture.jpg"}) {
    const HttpReply reply = Get(server, path);
    EXPECT_GE(reply.status, 400) << path;
    EXPECT_EQ(StatusOf(Json(reply.body)), 1) << path;
  }
}

}  // namespace
}  // namespace devserver::testing

/*
 * Checks a posted form against a table of actions and turns it into an ActionRequest. FindAction
 * picks the table row by name, CheckForm demands exactly that row's fields in that order, and
 * Field then gives access to the accepted values by name. The two reply functions build the plain
 * JSON answers, with STATUS 1 for failure and 0 for success.
 */
#include "devserver/protocol.hpp"

#include "devserver/actions.hpp"
#include "devserver/json_writer.hpp"

namespace devserver {

// Returns a reference into this request, or to a static empty string when the name is unknown, so
// the result is never dangling while the request lives. The caller cannot tell an unknown name
// from an empty value.
const std::string& ActionRequest::Field(std::string_view name) const {
  for (const auto& f : fields) {
    if (f.name == name) return f.value;
  }
  static const std::string kNone;
  return kNone;
}

// Each row holds the action's name, its own fields in the order they must arrive, whether LENGUAGE
// follows them, and the handler. The table is built at the first call and never changed, so the
// span and pointers to its rows stay valid.
std::span<const ActionSpec> Actions() {
  // The 19 actions of the app's table, then the four it names directly.
  static const std::vector<ActionSpec> kActions = {
      {"LOGIN", {"USERNAME", "PASSWORD"}, true, Login},
      {"REGISTER", {"USERNAME", "PASSWORD", "NAME", "LASTNAME", "PHONE"}, true, Register},
      {"GETCATEGORIES", {"CITY", "CITYID"}, true, GetCategories},
      {"GETSUBCATEGORIES", {"CATEGORY_ID", "CITY", "CITYID"}, true, GetSubcategories},
      {"GETPLACESBYCATEGORY", {"CATEGORY_ID", "CITY", "CITYID"}, true, GetPlacesByCategory},
      {"GETPLACESBYSUBCATEGORY",
       {"SUBCATEGORY_ID", "CITY", "CITYID"},
       true,
       GetPlacesBySubcategory},
      {"GETSTATES", {}, true, GetStates},
      {"GETCARROUSEL", {"LUGAR_ID", "CITY", "CITYID"}, true, GetCarrusel},
      {"GETPUBLICIDAD", {"PUBLICIDAD_TYPE"}, true, GetPublicidad},
      {"ADDFAVORITOS", {"USER_ID", "LUGAR_ID", "ACTUAL_STATUS"}, true, AddFavoritos},
      {"GETFAVORITOS", {"USER_ID", "CATEGORY_ID", "CITY", "CITYID"}, true, GetFavoritos},
      {"SENDRESERVATION",
       {"USER_ID", "PLACE_ID", "NOMBRE", "APELLIDO", "TELEFONO", "PERSONAS", "FECHA", "HORA"},
       true,
       SendReservation},
      {"GETPROMOS", {"CITY", "CITYID"}, true, GetPromos},
      {"QUERYPLACE", {"QUERY", "CITY", "CITYID"}, true, QueryPlace},
      {"GETCATEGORIESINFOTOURIST", {"CITY", "CITYID"}, true, GetCategoriesInfoTourist},
      {"GETPLACESBYCATEGORYINFOTOURIST",
       {"CATEGORY_ID", "CITY", "CITYID"},
       true,
       GetPlacesByCategoryInfoTourist},
      {"LOGINFB", {"FBID"}, true, LoginFacebook},
      {"GETMAPS", {"CITY", "CITYID"}, true, GetMaps},
      {"GETPLACE", {"PLACEID"}, true, GetPlace},
      {"TEST_VERSION", {}, false, VersionTest},
      {"NEWREGISTERLOGIN", {"DEVICE_ID", "AGE", "NATION", "GENDER"}, true, NewLogin},
      {"RecoverPassword", {"USERNAME", "PASSWORD"}, true, RecoverPassword},
      {"GETPLACESBYPROMOTION", {"CATEGORY_ID", "CITY", "CITYID"}, true, GetRecommended},
  };
  return kActions;
}

// The comparison is exact, so "RecoverPassword" matches only in mixed case. Returns null when no
// row has the name.
const ActionSpec* FindAction(std::string_view name) {
  for (const auto& spec : Actions()) {
    if (name == spec.name) return &spec;
  }
  return nullptr;
}

Result<ActionRequest> CheckForm(const ActionSpec& spec, const Form& form) {
  using R = Result<ActionRequest>;
  // For GETMAPS this becomes ACTION, CITY, CITYID, LENGUAGE; for TEST_VERSION it is ACTION alone.
  std::vector<std::string> expected = {"ACTION"};
  for (const char* f : spec.fields) expected.emplace_back(f);
  if (spec.language) expected.emplace_back("LENGUAGE");

  const auto& got = form.fields;
  // The emptiness test comes first because the lines below read got[0].
  if (got.empty() || got[0].name != "ACTION") return R::Fail("the first field must be ACTION");
  if (got[0].value != spec.name) {
    return R::Fail("ACTION " + got[0].value + " does not match the address " + spec.name);
  }
  for (size_t i = 1; i < expected.size(); ++i) {
    if (i >= got.size()) return R::Fail("missing field " + expected[i]);
    if (got[i].name != expected[i]) {
      // Tells a misplaced field from an absent one. If GETMAPS arrives with CITYID before CITY,
      // the message says that CITY is out of order and field 2 is CITYID.
      const bool elsewhere = form.Find(expected[i]) != nullptr;
      return R::Fail(elsewhere ? "field " + expected[i] + " is out of order (field " +
                                     std::to_string(i + 1) + " is " + got[i].name + ")"
                               : "missing field " + expected[i]);
    }
    if (got[i].value.empty()) return R::Fail("empty field " + expected[i]);
  }
  // The loop has matched every expected field, so the first surplus one stands at index
  // expected.size().
  if (got.size() > expected.size()) {
    return R::Fail("unexpected field " + got[expected.size()].name);
  }
  ActionRequest request;
  request.action = spec.name;
  if (spec.language) {
    // The sizes are equal by now, so the last field is LENGUAGE. NONE leaves the request's default
    // language in place.
    const std::string& lang = got.back().value;
    if (lang == "SPANISH") {
      request.language = Language::kSpanish;
    } else if (lang == "ENGLISH") {
      request.language = Language::kEnglish;
    } else if (lang != "NONE") {
      return R::Fail("LENGUAGE must be SPANISH, ENGLISH or NONE");
    }
  }
  // Leaves out ACTION at the front and LENGUAGE at the end; for GETMAPS it copies elements 1 and
  // 2.
  request.fields.assign(got.begin() + 1, got.begin() + 1 + static_cast<long>(spec.fields.size()));
  return request;
}

// Goes through JsonWriter because the message may quote field names and values from the request,
// which need escaping.
std::string FailureReply(std::string_view message) {
  JsonWriter json;
  json.BeginObject().Member("STATUS", 1).Member("ErrorMessage", message).EndObject();
  return json.Take();
}

std::string SuccessReply() {
  return "{\"STATUS\":0}";
}

}  // namespace devserver

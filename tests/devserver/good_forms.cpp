/*
 * Builds, for an action's name, a form that the shared server can answer with success. Ids looks
 * up identifiers by querying that server and registers a user, GoodFields places them in the
 * fields an action needs, and GoodForm puts ACTION in front and LENGUAGE at the end where the
 * action's specification asks for it. The lookup happens once per process, on first use, and its
 * results are shared by later calls.
 */
#include "tests/devserver/good_forms.hpp"

#include <unistd.h>

#include <atomic>

#include "devserver/protocol.hpp"
#include "tests/devserver/catalogue_helpers.hpp"

namespace devserver::testing {

const DemoIds& Ids() {
  // Initialising a function-local static is thread-safe, so the requests below are sent once even
  // if several threads ask first; later calls return the same object.
  static const DemoIds ids = [] {
    const Server& server = SharedServer();
    DemoIds d;
    d.city = DestinationNames(server).front();
    for (const auto& c : CategoriesOf(server, d.city)) {
      if (c.is_map) continue;
      // Zero means "not found yet", so the first match is kept. The subcategory is taken in the
      // same step so that it belongs to this parent; front() needs the parent to have at least
      // one.
      if (c.has_subcategories && d.parent_category == 0) {
        d.parent_category = c.id;
        d.subcategory = SubcategoriesOf(server, d.city, c.id).front();
      }
      if (!c.has_subcategories && d.plain_category == 0) d.plain_category = c.id;
      for (const auto& p : PlacesOfCategory(server, d.city, c.id)) {
        if (d.place == 0) d.place = p.id;
        // Whether a place can be reserved is read from its own GETPLACE reply, so `place` and
        // `bookable_place` may differ.
        Json one(PostAction(server, "GETPLACE", {{"PLACEID", std::to_string(p.id)}}).body);
        if (d.bookable_place == 0 && Flag(one["LUGAR"], "CAN_RESERVE")) d.bookable_place = p.id;
      }
    }
    Json tourist(
        PostAction(server, "GETCATEGORIESINFOTOURIST", {{"CITY", d.city}, {"CITYID", "-1"}}).body);
    d.tourist_category = Number(tourist["CATEGORIAS"].at(0).value_unsafe(), "ID");
    // The process id keeps separate test processes from registering the same address.
    d.mail = "formas" + std::to_string(getpid()) + "@paseo.example";
    d.password = "clave-segura-1";
    PostAction(server, "REGISTER",
               {{"USERNAME", d.mail},
                {"PASSWORD", d.password},
                {"NAME", "Ana"},
                {"LASTNAME", "Peña"},
                {"PHONE", "1"}});
    // Must follow REGISTER with the same mail and password; the user's number is taken from this
    // reply.
    Json login(PostAction(server, "LOGIN", {{"USERNAME", d.mail}, {"PASSWORD", d.password}}).body);
    d.user = Number(login.root(), "ID");
    return d;
  }();
  return ids;
}

Fields GoodFields(const std::string& action) {
  // Goes up on each call, whatever the action, so forms that create users differ every time: the
  // third call would use "forms-3" as a device id. Atomic because tests may build forms from
  // several threads.
  static std::atomic<int> serial{0};
  // The first call therefore runs the whole lookup, even for an action that needs no fields.
  const DemoIds& d = Ids();
  const std::string n = std::to_string(++serial);
  const Fields city = {{"CITY", d.city}, {"CITYID", "-1"}};
  // Works on its own copy and appends CITY and CITYID after the action's own fields.
  auto with_city = [&](Fields fields) {
    fields.insert(fields.end(), city.begin(), city.end());
    return fields;
  };
  auto id = [](int64_t v) { return std::to_string(v); };
  if (action == "TEST_VERSION" || action == "GETSTATES") return {};
  if (action == "LOGIN") return {{"USERNAME", d.mail}, {"PASSWORD", d.password}};
  if (action == "NEWREGISTERLOGIN") {
    return {{"DEVICE_ID", "forms-" + n}, {"AGE", "30"}, {"NATION", "Canadá"}, {"GENDER", "Other"}};
  }
  if (action == "LOGINFB") return {{"FBID", "77" + n}};
  if (action == "REGISTER") {
    return {{"USERNAME", "alta" + n + "-" + std::to_string(getpid()) + "@paseo.example"},
            {"PASSWORD", "clave-segura-2"},
            {"NAME", "Luis"},
            {"LASTNAME", "Núñez"},
            {"PHONE", "984 111 2222"}};
  }
  if (action == "RecoverPassword") return {{"USERNAME", d.mail}, {"PASSWORD", "clave-nueva-3"}};
  if (action == "GETCATEGORIES" || action == "GETPROMOS" || action == "GETMAPS" ||
      action == "GETCATEGORIESINFOTOURIST") {
    return city;
  }
  if (action == "GETSUBCATEGORIES" || action == "GETPLACESBYPROMOTION") {
    return with_city({{"CATEGORY_ID", id(d.parent_category)}});
  }
  if (action == "GETPLACESBYCATEGORY") return with_city({{"CATEGORY_ID", id(d.plain_category)}});
  if (action == "GETPLACESBYSUBCATEGORY") {
    return with_city({{"SUBCATEGORY_ID", id(d.subcategory)}});
  }
  if (action == "QUERYPLACE") return with_city({{"QUERY", "caf"}});
  if (action == "GETPLACE") return {{"PLACEID", id(d.place)}};
  if (action == "GETFAVORITOS") {
    return with_city({{"USER_ID", id(d.user)}, {"CATEGORY_ID", "0"}});
  }
  if (action == "ADDFAVORITOS") {
    return {{"USER_ID", id(d.user)}, {"LUGAR_ID", id(d.place)}, {"ACTUAL_STATUS", "True"}};
  }
  if (action == "GETCARROUSEL") return with_city({{"LUGAR_ID", id(d.place)}});
  if (action == "GETPUBLICIDAD") return {{"PUBLICIDAD_TYPE", "1"}};
  if (action == "GETPLACESBYCATEGORYINFOTOURIST") {
    return with_city({{"CATEGORY_ID", id(d.tourist_category)}});
  }
  if (action == "SENDRESERVATION") {
    return {{"USER_ID", id(d.user)},
            {"PLACE_ID", id(d.bookable_place)},
            {"NOMBRE", "Ana"},
            {"APELLIDO", "Peña"},
            {"TELEFONO", "984 000 0000"},
            {"PERSONAS", "4"},
            {"FECHA", "5/3/2031"},
            {"HORA", "14:00"}};
  }
  // An unknown action ends here with no fields, the same result as for actions that need none.
  return {};
}

}  // namespace devserver::testing

namespace devserver::testing {

Fields GoodForm(const std::string& action, const std::string& language) {
  Fields form = {{"ACTION", action}};
  const Fields own = GoodFields(action);
  form.insert(form.end(), own.begin(), own.end());
  // Null for an action without a specification; the form then goes out without LENGUAGE.
  const ActionSpec* spec = FindAction(action);
  if (spec != nullptr && spec->language) form.emplace_back("LENGUAGE", language);
  return form;
}

}  // namespace devserver::testing

/*
 * Books places through SENDRESERVATION and checks the status of each reply and the mails that
 * result. FindPlaces first looks up one place that takes reservations and one that does not, then
 * the test registers a user and logs in to get the id that the bookings need. A table of good and
 * bad forms is posted for that user, and the outbox is counted afterwards. The server is shared by
 * the process, so the count is limited to this user's address.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/devserver/catalogue_helpers.hpp"

namespace devserver::testing {
namespace {

// The first place of the first destination that takes reservations, and one that does not.
struct Bookable {
  int64_t yes = 0, no = 0;
};

// Walks every category of the first destination and keeps the first id of each kind. An id left at
// 0 means that no such place was found, which the test asserts against before using it.
Bookable FindPlaces(const Server& server) {
  Bookable found;
  const std::string city = DestinationNames(server).front();
  for (const auto& category : CategoriesOf(server, city)) {
    Json places(
        PostAction(server, "GETPLACESBYCATEGORY",
                   {{"CATEGORY_ID", std::to_string(category.id)}, {"CITY", city}, {"CITYID", "-1"}})
            .body);
    for (auto p : Array(places["LUGARES"])) {
      if (Flag(p, "CAN_RESERVE") && found.yes == 0) found.yes = Number(p, "ID");
      if (!Flag(p, "CAN_RESERVE") && found.no == 0) found.no = Number(p, "ID");
    }
  }
  return found;
}

struct Case {
  const char* name;
  const char* place;  // "yes", "no" or a literal id
  const char* people;
  const char* date;
  int status;
};

TEST(SendReservation, StoresGoodBookingsAndRefusesBadOnes) {
  Server& server = SharedServer();
  const Bookable places = FindPlaces(server);
  ASSERT_NE(places.yes, 0);
  ASSERT_NE(places.no, 0);
  // The process id makes the address differ between test processes.
  const std::string mail = "reserva" + std::to_string(getpid()) + "@paseo.example";
  ASSERT_EQ(StatusOf(Json(PostAction(server, "REGISTER",
                                     {{"USERNAME", mail},
                                      {"PASSWORD", "clave-123"},
                                      {"NAME", "Ana"},
                                      {"LASTNAME", "Peña"},
                                      {"PHONE", "1"}})
                              .body)),
            0);
  // The bookings are made under the id that LOGIN returns, since REGISTER is checked here for its
  // status only.
  const std::string user = std::to_string(
      Number(Json(PostAction(server, "LOGIN", {{"USERNAME", mail}, {"PASSWORD", "clave-123"}}).body)
                 .root(),
             "ID"));
  // Dates are day/month/year, so "1/13/2030" fails for its month 13, and 29 February passes in
  // 2028 but not in 2029. For the number of people, 12 is accepted while 0 and 13 are refused.
  // Each bad row differs from the first good one in a single field, so a refusal points to that
  // field.
  const Case cases[] = {
      {"Good", "yes", "2", "7/1/2030", 0},
      {"TwelvePeopleLeapDay", "yes", "12", "29/2/2028", 0},
      {"PlaceTakesNoReservations", "no", "2", "7/1/2030", 1},
      {"UnknownPlace", "999999", "2", "7/1/2030", 1},
      {"NobodyComing", "yes", "0", "7/1/2030", 1},
      {"TooMany", "yes", "13", "7/1/2030", 1},
      {"PeopleNotANumber", "yes", "dos", "7/1/2030", 1},
      {"NoLeapDay", "yes", "2", "29/2/2029", 1},
      {"MonthFirst", "yes", "2", "1/13/2030", 1},
      {"IsoDate", "yes", "2", "2030-01-07", 1},
  };
  for (const Case& c : cases) {
    // The std::string makes this compare text; two const char pointers would compare addresses.
    const std::string place = c.place == std::string("yes")  ? std::to_string(places.yes)
                              : c.place == std::string("no") ? std::to_string(places.no)
                                                             : c.place;
    Json reply(PostAction(server, "SENDRESERVATION",
                          {{"USER_ID", user},
                           {"PLACE_ID", place},
                           {"NOMBRE", "Ana"},
                           {"APELLIDO", "Peña"},
                           {"TELEFONO", "984 000 0000"},
                           {"PERSONAS", c.people},
                           {"FECHA", c.date},
                           {"HORA", "20:00"}},
                          "SPANISH")
                   .body);
    EXPECT_EQ(StatusOf(reply), c.status) << c.name;
  }
  int confirmations = 0;
  // Adds 1 for each mail to this user. The total of 2 also shows that neither registering nor the
  // eight refused bookings sent one.
  for (const auto& m : server.Outbox()) confirmations += m.to == mail;
  EXPECT_EQ(confirmations, 2);  // the two good bookings

  // The place, people and date are those of an accepted booking, so the refusal comes from the
  // user id -1.
  Json guest(PostAction(server, "SENDRESERVATION",
                        {{"USER_ID", "-1"},
                         {"PLACE_ID", std::to_string(places.yes)},
                         {"NOMBRE", "A"},
                         {"APELLIDO", "B"},
                         {"TELEFONO", "1"},
                         {"PERSONAS", "2"},
                         {"FECHA", "7/1/2030"},
                         {"HORA", "20:00"}})
                 .body);
  EXPECT_EQ(StatusOf(guest), 1);
}

}  // namespace
}  // namespace devserver::testing

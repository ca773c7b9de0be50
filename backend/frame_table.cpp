// Which steps of the frame each request takes. One row per operation; the requests themselves
// never repeat these choices. "changes": the request may change something at the backend, so
// it goes on a connection of its own and is never sent twice.

#include <array>

#include "backend/request_frame.hpp"

namespace backend {
namespace {

using O = Operation;
// One-letter flags keep each row of the table on a single line under its column heading. Rows that
// stop after six flags leave the remaining members of FrameRow at their defaults; VersionTest
// spells two more out as false.
constexpr bool y = true;
constexpr bool n = false;

// clang-format off
constexpr std::array<FrameRow, 23> kRows = {{
  // operation                          name                              action                            check flag count addr body error changes
  {O::VersionTest,                    "VersionTest",                    kActionTestVersion,                 n, y, n, n, y, n, n,       false, false},
  {O::Login,                          "Login",                          "LOGIN",                            y, y, n, y, n, y, y},
  {O::NewLogin,                       "NewLogin",                       kActionNewLogin,                    y, y, n, y, n, y, y},
  {O::LoginFacebook,                  "LoginFacebook",                  "LOGINFB",                          y, y, n, y, y, y, y},
  {O::Register,                       "Register",                       "REGISTER",                         y, y, n, y, y, y, y},
  {O::RecoverPassword,                "RecoverPassword",                kActionRecoverPassword,             y, y, n, y, n, y, y},
  {O::GetStates,                      "GetStates",                      "GETSTATES",                        y, y, n, y, n, y, n},
  {O::GetCategories,                  "GetCategories",                  "GETCATEGORIES",                    y, y, n, n, y, y, n},
  {O::GetSubcategories,               "GetSubcategories",               "GETSUBCATEGORIES",                 y, y, n, y, y, y, n},
  {O::GetPlacesByCategory,            "GetPlacesByCategory",            "GETPLACESBYCATEGORY",              y, y, n, y, n, y, n},
  {O::GetPlacesBySubcategory,         "GetPlacesBySubcategory",         "GETPLACESBYSUBCATEGORY",           y, y, n, y, y, y, n},
  {O::GetRecommended,                 "GetRecommended",                 kActionGetRecommended,              y, y, n, y, y, y, n},
  {O::QueryPlace,                     "QueryPlace",                     "QUERYPLACE",                       y, y, n, y, y, y, n},
  {O::GetPlace,                       "GetPlace",                       "GETPLACE",                         y, y, n, y, y, n, n},
  {O::GetFavoritos,                   "GetFavoritos",                   "GETFAVORITOS",                     y, y, n, n, y, y, n},
  {O::AddFavoritos,                   "AddFavoritos",                   "ADDFAVORITOS",                     y, y, n, y, y, y, y},
  {O::GetCarrusel,                    "GetCarrusel",                    "GETCARROUSEL",                     y, y, n, y, y, y, n},
  {O::GetPublicidad,                  "GetPublicidad",                  "GETPUBLICIDAD",                    y, n, n, y, y, n, n},
  {O::GetPromos,                      "GetPromos",                      "GETPROMOS",                        y, y, n, y, y, y, n},
  {O::GetCategoriesInfoTourist,       "GetCategoriesInfoTourist",       "GETCATEGORIESINFOTOURIST",         y, y, n, n, y, n, n},
  {O::GetPlacesByCategoryInfoTourist, "GetPlacesByCategoryInfoTourist", "GETPLACESBYCATEGORYINFOTOURIST",   y, y, y, n, n, n, n},
  {O::SendReservation,                "SendReservation",                "SENDRESERVATION",                  y, y, n, y, y, y, y},
  {O::GetMaps,                        "GetMaps",                        "GETMAPS",                          y, y, n, y, y, y, n},
}};
// clang-format on

constexpr bool RowsInEnumOrder() {
  // Compares each row's operation with its position. Swapping the Login and NewLogin rows, or
  // dropping one from the middle, makes a position disagree and the function return false.
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (static_cast<std::size_t>(kRows[i].operation) != i) return false;
  return true;
}
// Runs at compile time, so a misplaced row stops the build instead of giving a request another
// operation's settings. A new operation needs its own row at the matching position and a larger
// array size.
static_assert(RowsInEnumOrder(), "RowOf indexes the table by operation");

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const FrameRow> FrameTable() {
  return kRows;
}

// Direct indexing without a search or a range check: the argument must be an operation that has a
// row. GetStates, for example, has the value 6 and gets the seventh row. The reference stays valid
// for the whole program.
const FrameRow& RowOf(Operation operation) {
  return kRows[static_cast<std::size_t>(operation)];
}

std::string_view OutcomeName(RequestOutcome outcome) {
  switch (outcome) {
    case RequestOutcome::Refused:
      return "Refused";
    case RequestOutcome::NetworkError:
      return "NetworkError";
    case RequestOutcome::Unanswered:
      return "Unanswered";
    case RequestOutcome::TimedOut:
      return "TimedOut";
    case RequestOutcome::HttpError:
      return "HttpError";
    case RequestOutcome::Unreadable:
      return "Unreadable";
    case RequestOutcome::Failed:
      return "Failed";
    case RequestOutcome::Succeeded:
      return "Succeeded";
    case RequestOutcome::NoStatus:
      break;
  }
  return "NoStatus";
}

bool OutcomeUnknown(RequestOutcome outcome) {
  switch (outcome) {
    case RequestOutcome::Unanswered:
    case RequestOutcome::TimedOut:
    case RequestOutcome::HttpError:
    case RequestOutcome::Unreadable:
    case RequestOutcome::NoStatus:
      return true;
    case RequestOutcome::Refused:
    case RequestOutcome::NetworkError:
    case RequestOutcome::Failed:
    case RequestOutcome::Succeeded:
      break;
  }
  return false;
}

// Puts the form together in a fixed order: the row's action, the caller's fields in the order
// given, then the language if the row asks for it. Two caller fields on a row with sendsLanguage
// set make four fields in all. The caller's fields are neither checked nor merged, so one named
// "ACTION" would appear beside the row's own.
std::vector<platform::FormField> BuildForm(const FrameRow& row,
                                           const std::vector<platform::FormField>& fields,
                                           std::string_view lenguage) {
  std::vector<platform::FormField> form;
  // The two extra places are for ACTION and LENGUAGE, so the vector does not have to grow while it
  // is filled.
  form.reserve(fields.size() + 2);
  form.push_back({"ACTION", std::string(row.action)});
  form.insert(form.end(), fields.begin(), fields.end());
  // The key is sent with exactly this spelling. When the row does not send the language, the
  // `lenguage` argument is ignored.
  if (row.sendsLanguage) form.push_back({"LENGUAGE", std::string(lenguage)});
  return form;
}

}  // namespace backend

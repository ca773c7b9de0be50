/*
 * Lists the backend requests that the walk test sends, one row per case, with what to expect of
 * each. A row's first lambda sends the request through t.rs; its second, where there is one, reads
 * the state that should be left in t.dm, t.rs, the preferences or the test's own lists. Both reach
 * that state through the WalkTest they are handed and capture nothing, so the table keeps nothing
 * between runs. Where a request is given a list to fill, the check must read that same list.
 * WalkRows() is how other files reach the table.
 */
#include "tests/soundness/fault_walk_rows.hpp"

namespace soundness_test {
namespace {

using backend::Operation;

// Fields are matched by position. Trailing ones may be left out, but one in the middle needs an
// explicit nullptr: "recover_password" passes three in a row to reach its ninth field, and
// "reservation" is the one row that goes on to a tenth. A null check, as in "favourite_add", means
// the row names no state to look at.
const Row kRows[] = {
    {"version_check", Operation::VersionTest, [](WalkTest& t) { t.rs->VersionTest(); }, nullptr,
     Redraw::None,
     [](const WalkTest& t) { return !t.phone.preferences.Get("Marker")->has_value(); }},
    {"login", Operation::Login, [](WalkTest& t) { t.rs->Login(t.ids.mail, kPassword); },
     "Logeado exitosamente", Redraw::None,
     [](const WalkTest& t) {
       // The order matters: dm->user is followed only once Holds() is true. Comparing the username
       // ties the result to the account that was sent.
       return t.Holds("LoginSuccess") && t.dm->user->username == t.ids.mail;
     },
     nullptr, "Error"},
    {"new_login", Operation::NewLogin, [](WalkTest& t) { t.rs->NewLogin("30", "MX", "F"); },
     "Logeado exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.rs->signInKind == backend::SignInKind::ANONYMOUS; }},
    {"login_facebook", Operation::LoginFacebook,
     [](WalkTest& t) { t.rs->LoginFacebook("10150000000000777"); }, "Logeado exitosamente",
     Redraw::None,
     [](const WalkTest& t) { return t.rs->signInKind == backend::SignInKind::FACEBOOK; }},
    {"register", Operation::Register,
     [](WalkTest& t) {
       // FreshMail() is called at each send, so a row that is sent again asks for an address anew,
       // unlike the login row with its fixed t.ids.mail.
       t.rs->Register(t.FreshMail(), kPassword, "Ana", "Ruiz", "9841234567", t.dataCheck);
     },
     "Registrado exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.Holds("RegisterSuccess"); }},
    {"recover_password", Operation::RecoverPassword,
     [](WalkTest& t) { t.rs->RecoverPassword(t.ids.mail, "otra-clave-1"); }, nullptr, Redraw::None,
     nullptr, nullptr, nullptr, "Password recovery"},
    {"states", Operation::GetStates, [](WalkTest& t) { t.rs->GetStates(); },
     "Get estados exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.Refilled(t.dm->allEstados); }},
    {"categories", Operation::GetCategories, [](WalkTest& t) { t.rs->GetCategories(false); },
     "Get cateogries exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.Refilled(t.dm->categorias) && t.dm->needUpdateCategories; }},
    {"subcategories", Operation::GetSubcategories,
     [](WalkTest& t) {
       // The list to fill lives inside t.categoria, so the category is handed over together with
       // it.
       t.rs->GetSubcategories(t.ids.parent_category, {t.categoria, t.categoria->subcategorias});
     },
     "Get subcateogries exitosamente", Redraw::None,
     [](const WalkTest& t) {
       // Both must hold: a filled list without the flag, or the flag without the list, fails the
       // row.
       return t.Refilled(t.categoria->subcategorias) && t.dm->needUpdateSubategories;
     }},
    {"places_by_category", Operation::GetPlacesByCategory,
     [](WalkTest& t) {
       // One of the two rows with Redraw::AfterAnyReply, the other being "tourist_places". The
       // place requests that follow take the same kind of arguments but are marked OnSuccess, so
       // don't copy the value from one to the other.
       t.rs->GetPlacesByCategory(t.ids.plain_category, {&t.screen, t.lugares}, t.Call());
     },
     "Get places by cateogries exitosamente", Redraw::AfterAnyReply,
     [](const WalkTest& t) { return t.Refilled(t.lugares); }},
    {"places_by_subcategory", Operation::GetPlacesBySubcategory,
     [](WalkTest& t) {
       t.rs->GetPlacesBySubcategory(t.ids.subcategory, {&t.screen, t.lugares}, t.Call());
     },
     "Get places by subcateogries exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.lugares); }},
    {"recommended", Operation::GetRecommended,
     [](WalkTest& t) {
       // Takes the same category id as "places_by_category" but shares its text with
       // "places_by_subcategory". The text alone therefore doesn't tell which request ran; the
       // operation does.
       t.rs->GetRecommended(t.ids.plain_category, {&t.screen, t.lugares}, t.Call());
     },
     "Get places by subcateogries exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.lugares); }},
    {"search", Operation::QueryPlace,
     [](WalkTest& t) {
       t.rs->QueryPlace("hotel", {&t.screen, t.lugares}, t.Call());
     },
     "Get favortios by category exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.lugares); }},
    {"one_place", Operation::GetPlace, [](WalkTest& t) { t.rs->GetPlace(t.ids.place); },
     "Get place by id exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.Replaced(t.dm->selectedLugar); }},
    {"favourites", Operation::GetFavoritos,
     [](WalkTest& t) {
       t.rs->GetFavoritos("0", {&t.screen, t.lugares}, t.Call());
     },
     "Get favortios by category exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.lugares) && t.dm->needUpdateFavoritos; }},
    {"favourite_add", Operation::AddFavoritos,
     [](WalkTest& t) { t.rs->AddFavoritos(t.ids.place, true); }, "Add favortios exitosamente",
     Redraw::None, nullptr},
    {"favourite_toggle", Operation::AddFavoritos,
     [](WalkTest& t) {
       // Shares Operation::AddFavoritos with the row above, so an operation doesn't identify a
       // single row. The callback ignores its bool and only counts: a mark followed by its undo
       // adds 2 to t.screen.calls. The check wants exactly one favourite left, so it depends on
       // how many the test starts with.
       t.rs->ToggleFavorito(t.favourite, false, {&t.screen, [&t](bool) { ++t.screen.calls; }});
     },
     "Add favortios exitosamente", Redraw::MarkThenUndo,
     [](const WalkTest& t) { return t.dm->LugaresFavoritos.size() == 1; }, "Favorites"},
    {"carousel", Operation::GetCarrusel, [](WalkTest& t) { t.rs->GetCarrusel(t.ids.place); },
     "Get estados exitosamente", Redraw::None,
     [](const WalkTest& t) {
       // Replaced() is asked here, as for selectedLugar and currentPublicidad, where the rows that
       // fill a list ask Refilled(). The banner row has no flag to go with it.
       return t.Replaced(t.dm->currentCarrusel) && t.dm->needUpdateCarrusel;
     }},
    {"banner", Operation::GetPublicidad, [](WalkTest& t) { t.rs->GetPublicidad(1); }, nullptr,
     Redraw::None, [](const WalkTest& t) { return t.Replaced(t.dm->currentPublicidad); }},
    {"promotions", Operation::GetPromos,
     [](WalkTest& t) {
       // This callback is handed the promotions, so it is written out in place of t.Call() and
       // counts the call itself. No list is passed in: the check reads the one in t.dm.
       t.rs->GetPromos({&t.screen, [&t](core::PromoList&) { ++t.screen.calls; }});
     },
     "Get Promos exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.dm->promos); }},
    {"tourist_categories", Operation::GetCategoriesInfoTourist,
     [](WalkTest& t) { t.rs->GetCategoriesInfoTourist(t.Call()); }, "Get cateogries exitosamente",
     Redraw::OnSuccess, [](const WalkTest& t) { return t.Refilled(t.dm->infoTouristCategorias); }},
    {"tourist_places", Operation::GetPlacesByCategoryInfoTourist,
     [](WalkTest& t) {
       // Works like "subcategories": the list belongs to t.tourist, which is passed along with it,
       // and the check reads the list through the same object.
       t.rs->GetPlacesByCategoryInfoTourist(t.ids.tourist_category, {t.tourist, t.tourist->lugares},
                                            t.Call());
     },
     nullptr, Redraw::AfterAnyReply,
     [](const WalkTest& t) { return t.Refilled(t.tourist->lugares); }},
    // Sent again after a failure that may have booked it: a second booking, confirmed.
    {"reservation", Operation::SendReservation,
     [](WalkTest& t) { t.rs->SendReservation({}, true); }, "Reservacion exitosa", Redraw::None,
     [](const WalkTest& t) { return t.Holds("GoToMenuPrincipal"); }, "Reservation not sent",
     nullptr, "Confirmation", "Reservation not confirmed"},
    {"maps", Operation::GetMaps, [](WalkTest& t) { t.rs->GetMaps(t.Call()); },
     "Get maps exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.dm->mapas); }},
};

}  // namespace

// The span copies nothing. It points into an array with static storage, so it and references to
// its rows stay valid after the call, and its length follows the table when a row is added.
std::span<const Row> WalkRows() {
  return kRows;
}

}  // namespace soundness_test

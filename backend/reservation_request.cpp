/*
 * Sends the store's reservation through the request frame and reports the result in an alert in
 * the visitor's language. The form is copied from the store when the request is built; the
 * callbacks run later and look up the singleton and the language afresh. A success shows the
 * confirmation and leaves for the main menu, while a refusal or any other outcome shows the
 * not-sent text.
 */
#include "backend/reservation_request.hpp"

#include <string>
#include <utility>

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/alert_dialog.hpp"

namespace backend {

std::string ReservationDate(int day, int month, int year) {
  return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
}

AlertText ReservationConfirmed(localization::LENGUAJE lenguaje) {
  // Every language other than Spanish gets the English text, including NONE.
  if (lenguaje == localization::LENGUAJE::SPANISH)
    return {"Confirmación", "Favor de esperar confirmación por mail"};
  return {"Confirmation", "Please wait for e-mail confirmation"};
}

AlertText ReservationNotSent(localization::LENGUAJE lenguaje) {
  if (lenguaje == localization::LENGUAJE::SPANISH)
    return {"Reservación no enviada", "No se pudo enviar tu reservación. Inténtalo de nuevo."};
  return {"Reservation not sent", "Your reservation could not be sent. Please try again."};
}

namespace {

// NONE stands in when the singleton or its language manager is absent, so an alert can still be
// shown, in English.
localization::LENGUAJE CurrentLenguage() {
  const auto& holder = core::SingletonManager::singleton;
  return holder && holder->LM ? holder->LM->currentLenguage : localization::LENGUAJE::NONE;
}

// Takes the function that picks the texts, not the texts themselves, so the language is read when
// the alert opens. A visitor who switches language while the request is in flight sees the new
// one.
void ShowAlert(core::Platform* platform, AlertText (*texts)(localization::LENGUAJE)) {
  if (!platform) return;
  const AlertText alert = texts(CurrentLenguage());
  platform->alerts.Show(std::string(alert.title), std::string(alert.text));
}

}  // namespace

void RequestSystem::SendReservation(ScreenCall<> answered) {
  const auto& holder = core::SingletonManager::singleton;
  if (!holder || !holder->DM) return;
  const core::DataManager& dm = *holder->DM;
  const core::Reservacion& reservacion = *dm.reservacion;
  Request r;
  // The fields below are text copies, so later edits to the store do not alter a request on its
  // way. A reservation without a place sends "-1" as PLACE_ID.
  r.operation = Operation::SendReservation;
  // An empty value (no hour chosen, say) cannot be encoded: the request is then not sent and
  // the visitor is told so.
  r.fields = {
      {"USER_ID", std::to_string(dm.user->id)},
      {"PLACE_ID", std::to_string(reservacion.place ? reservacion.place->id : -1)},
      {"NOMBRE", reservacion.nombre.str()},
      {"APELLIDO", reservacion.apellido.str()},
      {"TELEFONO", reservacion.telefono.str()},
      {"PERSONAS", std::to_string(reservacion.cantidadPersonas)},
      {"FECHA", reservacion.fecha.str()},
      {"HORA", reservacion.hora.str()},
  };
  r.successLine = "Reservacion exitosa";
  // The confirmation is promised only once the backend has taken the reservation.
  r.reading = [this](const platform::JsonValue&) {
    ShowAlert(platform, ReservationConfirmed);
    // The singleton is looked up again because this runs after the reply, when the one seen at
    // sending may be gone.
    if (const auto& h = core::SingletonManager::singleton; h && h->UTL)
      h->UTL->sendNavigationEvent("GoToMenuPrincipal");
  };
  // A refused request never reaches `finished`, so the alert and the call to `answered` have to be
  // made here as well.
  r.refused = [this, answered] {
    ShowAlert(platform, ReservationNotSent);
    answered();
  };
  r.finished = [this, answered](RequestOutcome outcome) {
    // On success `reading` has already shown the confirmation. The rest, such as a time-out or
    // "STATUS" 1, have shown nothing yet.
    if (outcome != RequestOutcome::Succeeded) ShowAlert(platform, ReservationNotSent);
    answered();
  };
  Send(std::move(r));
}

}  // namespace backend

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

AlertText ReservationUnknown(localization::LENGUAJE lenguaje) {
  if (lenguaje == localization::LENGUAJE::SPANISH)
    return {"Reservación sin confirmar",
            "Tu reservación se envió, pero no llegó respuesta: puede que ya esté hecha. Revisa tu "
            "correo de confirmación antes de enviarla de nuevo."};
  return {"Reservation not confirmed",
          "Your reservation was sent, but no answer came: it may have been booked. Check your "
          "confirmation e-mail before sending it again."};
}

AlertText ReservationSecondBooking(localization::LENGUAJE lenguaje) {
  if (lenguaje == localization::LENGUAJE::SPANISH)
    return {"¿Reservar otra vez?",
            "Puede que esta reservación ya esté hecha: revisa tu correo de confirmación. Para "
            "hacer una segunda reservación, toca ¡ENVIAR! otra vez."};
  return {"Book a second time?",
          "This reservation may already have been booked: check your confirmation e-mail. To "
          "make a second booking, tap SEND! again."};
}

std::string ReservationForm(const core::Reservacion& reservacion) {
  return std::to_string(reservacion.place ? reservacion.place->id : -1) + "|" +
         reservacion.fecha.str() + "|" + reservacion.hora.str() + "|" +
         std::to_string(reservacion.cantidadPersonas);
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

bool RequestSystem::ReservationMayBeBooked(const core::Reservacion& reservacion) const {
  return unanswered_reservations_.contains(ReservationForm(reservacion));
}

bool RequestSystem::SendReservation(ScreenCall<> answered, bool second_booking) {
  const auto& holder = core::SingletonManager::singleton;
  if (!holder || !holder->DM) return false;
  const core::DataManager& dm = *holder->DM;
  const core::Reservacion& reservacion = *dm.reservacion;
  const std::string form = ReservationForm(reservacion);
  // An earlier sending of this form may have booked it: a second booking only when confirmed.
  if (!second_booking && unanswered_reservations_.contains(form)) {
    ShowAlert(platform, ReservationSecondBooking);
    return false;
  }
  Request r;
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
  r.reading = [this, form](const platform::JsonValue&) {
    unanswered_reservations_.erase(form);
    ShowAlert(platform, ReservationConfirmed);
    if (const auto& h = core::SingletonManager::singleton; h && h->UTL)
      h->UTL->sendNavigationEvent("GoToMenuPrincipal");
  };
  r.refused = [this, answered] {
    ShowAlert(platform, ReservationNotSent);
    answered();
  };
  // "Not sent" only when it cannot have been booked: nothing left the phone, or the backend
  // said no. Any other failure may have booked it, and the visitor is told so.
  r.finished = [this, answered, form](RequestOutcome outcome) {
    if (OutcomeUnknown(outcome)) {
      unanswered_reservations_.insert(form);
      ShowAlert(platform, ReservationUnknown);
    } else if (outcome != RequestOutcome::Succeeded) {
      ShowAlert(platform, ReservationNotSent);
    }
    answered();
  };
  Send(std::move(r));
  return true;
}

}  // namespace backend

#include "screens/shell/reservacion_controller.hpp"

#include <algorithm>

#include "backend/request_system.hpp"
#include "backend/reservation_request.hpp"
#include "core/data_manager.hpp"
#include "screens/account/account_services.hpp"
#include "screens/shell/calendar_controller.hpp"
#include "screens/shell/reservacion_hour_selector.hpp"

namespace screens {

void ReservacionController::OnShow() {
  waiting_ = false;
  confirming_.clear();
  amountPeople = 2;
  if (core::DataManager* dm = Store()) lugar = dm->selectedLugar;
  for (auto* field : {nameIF.get(), lastnameIF.get(), phoneIF.get()})
    if (field) field->SetText("");
}

void ReservacionController::OnFirstFrame() {
  if (addPeopleBtn)
    addPeopleBtn->AddListener([this] { amountPeople = std::min(amountPeople + 1, kMaxPeople); });
  if (minusPeopleBtn)
    minusPeopleBtn->AddListener([this] { amountPeople = std::max(amountPeople - 1, kMinPeople); });
  if (sendreservation) sendreservation->AddListener([this] { Send(); });
}

void ReservacionController::OnFixedStep() {
  if (sendreservation) sendreservation->interactable = CanSend();
  if (amountPeopleTxt) amountPeopleTxt->text = std::to_string(amountPeople);
  day = ChosenDay();
  hour = ChosenHour();
}

std::string ReservacionController::ChosenDay() const {
  if (!CC) return "";
  return backend::ReservationDate(CC->selected_day, CC->selected_month, CC->selected_year);
}

std::string ReservacionController::ChosenHour() const {
  return HS ? HS->selectedHour : std::string();
}

bool ReservacionController::CanSend() const {
  // A second tap while the first is on its way would book the table twice.
  if (waiting_) return false;
  for (const auto& field : {nameIF, lastnameIF, phoneIF})
    if (TextOf(field).empty()) return false;
  // A day kept from a longer month (the 31st shown in a 30-day month) or one that has passed
  // would be refused by the business; an hour is needed to book at all.
  return CC && CC->SelectionValid() && !ChosenHour().empty();
}

void ReservacionController::Send() {
  core::DataManager* dm = Store();
  backend::RequestSystem* rs = Client();
  if (!dm || !rs || !CanSend()) return;
  core::Reservacion& reservacion = *dm->reservacion;
  reservacion.nombre = TextOf(nameIF);
  reservacion.apellido = TextOf(lastnameIF);
  reservacion.telefono = TextOf(phoneIF);
  reservacion.cantidadPersonas = amountPeople;
  reservacion.fecha = ChosenDay();
  reservacion.hora = ChosenHour();
  reservacion.place = lugar;
  // After the visitor was asked, a second tap on the same form is their confirmation.
  const std::string form = backend::ReservationForm(reservacion);
  waiting_ = true;
  const bool sent = rs->SendReservation(backend::ScreenCall<>(this, [this] { waiting_ = false; }),
                                        confirming_ == form);
  if (sent) {
    confirming_.clear();
  } else {
    waiting_ = false;
    confirming_ = form;
  }
}

}  // namespace screens

#pragma once
// The reservation request is RequestSystem::SendReservation, defined in reservation_request.cpp:
// it sends the data store's `reservacion` and tells the visitor how it went.

#include <string>
#include <string_view>

#include "core/reservacion.hpp"
#include "localization/lenguaje.hpp"

namespace backend {

// The date as the backend reads it: day/month/year in decimal without leading zeros, so the
// 7th of January 2022 is "7/1/2022".
std::string ReservationDate(int day, int month, int year);

struct AlertText {
  std::string_view title;
  std::string_view text;
};

// Shown once the backend has taken the reservation.
AlertText ReservationConfirmed(localization::LENGUAJE lenguaje);
// Shown when it was not sent (no connection, refused) or the backend refused it; the form keeps
// what the visitor typed.
AlertText ReservationNotSent(localization::LENGUAJE lenguaje);
// Shown when it was sent but no reply says whether it was taken: it may have been booked.
AlertText ReservationUnknown(localization::LENGUAJE lenguaje);
// Shown instead of sending again a form whose earlier sending got no answer; the next tap on
// the same form books a second time.
AlertText ReservationSecondBooking(localization::LENGUAJE lenguaje);

// What tells two bookings apart: the place, the day, the hour and the party size.
std::string ReservationForm(const core::Reservacion& reservacion);

}  // namespace backend

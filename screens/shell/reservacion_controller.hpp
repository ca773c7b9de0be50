#pragma once
// The reservation form: name, last name, phone, the number of people, a day from the calendar
// and an hour, sent to the backend for the place being shown.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class CalendarController;
class HourSelector;

inline constexpr std::int32_t kMinPeople = 1;
inline constexpr std::int32_t kMaxPeople = 12;

class ReservacionController : public engine::Component {
 public:
  core::LugarRef lugar;
  engine::Ref<engine::Button> addPeopleBtn;
  engine::Ref<engine::Button> minusPeopleBtn;
  engine::Ref<engine::InputField> nameIF;
  engine::Ref<engine::InputField> lastnameIF;
  engine::Ref<engine::InputField> phoneIF;
  std::string hour;
  std::string day;
  engine::Ref<engine::Button> sendreservation;
  std::int32_t amountPeople = 2;
  engine::Ref<engine::Text> amountPeopleTxt;
  engine::Ref<HourSelector> HS;
  engine::Ref<CalendarController> CC;

  // Every field typed, an hour chosen, a day that the shown month has and that is not past, and
  // no reservation of this form still waiting for its answer.
  bool CanSend() const;
  // Fills the store's reservacion and sends it; the request tells the visitor how it went. A
  // form that may be booked already is sent again only at the tap after the visitor was asked.
  void Send();

  PASEO_COMPONENT(ReservacionController, PASEO_FIELD(addPeopleBtn), PASEO_FIELD(minusPeopleBtn),
                  PASEO_FIELD(nameIF), PASEO_FIELD(lastnameIF), PASEO_FIELD(phoneIF),
                  PASEO_FIELD(sendreservation), PASEO_FIELD(amountPeopleTxt), PASEO_FIELD(HS),
                  PASEO_FIELD(CC))

 protected:
  void OnShow() override;
  void OnFirstFrame() override;
  void OnFixedStep() override;

 private:
  std::string ChosenDay() const;
  std::string ChosenHour() const;

  // Set while a sent reservation has not been answered; the request itself clears it.
  bool waiting_ = false;
  // The form the visitor was asked about, as it may be booked already: tapped again unchanged,
  // it is booked a second time.
  std::string confirming_;
};

}  // namespace screens

#pragma once
// What each entry and account form accepts before it starts its request, and the alerts for
// what it refuses. Texts are taken as typed: no trimming, so blanks count as text.

#include <cstddef>
#include <string_view>

#include "localization/lenguaje.hpp"
#include "platform/alert_dialog.hpp"

namespace screens {

// Password lengths are counted in UTF-16 code units.
inline constexpr std::size_t kMinPasswordLength = 8;

// UTF-16 code units of UTF-8 text: characters beyond the basic plane take two.
std::size_t Utf16Length(std::string_view utf8);

// Age, home country and a gender chosen.
bool EntryFormComplete(std::string_view age, std::string_view nation, std::string_view gender);

bool LoginFormComplete(std::string_view username, std::string_view password);

struct RegisterForm {
  std::string_view name;
  std::string_view lastname;
  std::string_view mail;
  std::string_view password;
  std::string_view confirm;
  std::string_view phone;
};
// Every field filled and the password long enough and typed the same twice (case-sensitive).
bool RegisterFormValid(const RegisterForm& form);

// A mail and a new password long enough, typed the same twice.
bool RecoverFormValid(std::string_view mail, std::string_view password, std::string_view confirm);

platform::Alert RegisterRefusedAlert(localization::LENGUAJE lenguaje);
platform::Alert RecoverRefusedAlert(localization::LENGUAJE lenguaje);

}  // namespace screens

/*
 * Decides whether a form may start its request and words the alert for a refusal, all without
 * state. The checks look at emptiness, length and equality, so the shape of a mail address is not
 * tested here. The alerts are Spanish for SPANISH and English for every other value, NONE
 * included.
 */
#include "screens/account/form_checks.hpp"

namespace screens {

using localization::LENGUAJE;

// Counts lead bytes: "ñ" (C3 B1) gives 1 and a four-byte emoji gives 2, so four such emojis reach
// the minimum of 8.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    units += c >= 0xF0 ? 2 : 1;        // four-byte sequences become surrogate pairs
  }
  return units;
}

bool EntryFormComplete(std::string_view age, std::string_view nation, std::string_view gender) {
  return !age.empty() && !nation.empty() && !gender.empty();
}

bool LoginFormComplete(std::string_view username, std::string_view password) {
  return !username.empty() && !password.empty();
}

bool RegisterFormValid(const RegisterForm& form) {
  return !form.name.empty() && !form.lastname.empty() && !form.mail.empty() &&
         !form.phone.empty() && Utf16Length(form.password) >= kMinPasswordLength &&
         form.password == form.confirm;
}

bool RecoverFormValid(std::string_view mail, std::string_view password, std::string_view confirm) {
  return !mail.empty() && !password.empty() && password == confirm &&
         Utf16Length(password) >= kMinPasswordLength;
}

platform::Alert RegisterRefusedAlert(LENGUAJE lenguaje) {
  if (lenguaje == LENGUAJE::SPANISH) return {"Error", "Verifica que los datos sean correctos."};
  return {"Error", "Verify that the data is correct."};
}

platform::Alert RecoverRefusedAlert(LENGUAJE lenguaje) {
  if (lenguaje == LENGUAJE::SPANISH) return {"Error", "Datos incorrectos."};
  return {"Error", "Wrong data."};
}

}  // namespace screens

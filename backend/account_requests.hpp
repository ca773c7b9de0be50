#pragma once
// The account requests are operations of RequestSystem (Login, NewLogin, LoginFacebook,
// Register, RecoverPassword), defined in account_requests.cpp. Declared here: what they show
// and what they log.

#include <string>
#include <string_view>

#include "localization/lenguaje.hpp"
#include "platform/alert_dialog.hpp"

namespace backend {

// Shown when LOGIN refuses the mail and password.
platform::Alert LoginRefusedAlert(localization::LENGUAJE lenguaje);
// Shown when the backend took a password change and mailed its confirmation.
platform::Alert PasswordRecoveryAlert(localization::LENGUAJE lenguaje);

// A reply body fit for the log: the value of every member whose name holds "PASSWORD",
// "TOKEN", "SECRET" or "FBID" (in any case) becomes "***". Anything that is not JSON is
// scanned the same way, as far as it looks like it.
std::string RedactSecrets(std::string_view body);
// A member or field name holding one of those words, in any case.
bool IsSecretName(std::string_view name);

}  // namespace backend

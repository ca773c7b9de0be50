#pragma once
// Calling a place's number. Where the system takes no call (a desktop without a phone handler),
// an alert in the visitor's language shows the number, with a button that copies it.

#include <string>

#include "localization/lenguaje.hpp"
#include "platform/alert_dialog.hpp"

namespace screens {

// The alert for `number`; its `action` is the copy button's label.
platform::Alert CallNotPlacedAlert(const std::string& number, localization::LENGUAJE lenguaje);

// Dials `tel` (its digits and "+"), or shows the alert when nothing took the call.
void CallPlace(const std::string& tel);

}  // namespace screens

/*
 * Places a call to a place's number and, when the system takes none, falls back to an alert that
 * shows the number and can copy it. Without the services, Utilities or a platform, CallPlace does
 * nothing.
 */
#include "screens/content/phone_call.hpp"

#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "platform/device.hpp"
#include "screens/account/account_services.hpp"

namespace screens {

platform::Alert CallNotPlacedAlert(const std::string& number, localization::LENGUAJE lenguaje) {
  if (lenguaje == localization::LENGUAJE::SPANISH)
    return {"Llamar", "Este dispositivo no puede hacer la llamada. El número es " + number + ".",
            "Copiar número"};
  return {"Call", "This device cannot place the call. The number is " + number + ".",
          "Copy number"};
}

void CallPlace(const std::string& tel) {
  const auto& services = core::SingletonManager::singleton;
  core::Platform* p = PlatformInUse();
  if (!services || !services->UTL || !p) return;
  if (services->UTL->OpenPhone(tel)) return;
  // The alert shows and copies this dial form of the number, not the text passed in.
  const std::string number = core::DialString(tel);
  platform::Alert alert = CallNotPlacedAlert(number, CurrentLenguaje());
  // The button runs after this method has returned, so the lambda holds its own copy of the
  // number.
  p->alerts.ShowWithAction(std::move(alert.title), std::move(alert.text), std::move(alert.action),
                           [p, number] {
                             if (p->device.clipboard) p->device.clipboard->SetText(number);
                           });
}

}  // namespace screens

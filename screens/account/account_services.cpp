/*
 * Gives the screens null-tolerant access to the services held by one shared singleton. Each lookup
 * starts from that singleton and falls back to null or NONE when a link is absent. The pointers
 * returned are borrowed, so callers check them and do not delete them.
 */
#include "screens/account/account_services.hpp"

#include <utility>

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "localization/lenguaje_manager.hpp"

namespace screens {

backend::RequestSystem* Client() {
  const auto& services = core::SingletonManager::singleton;
  return services ? services->RS.get() : nullptr;
}

core::DataManager* Store() {
  const auto& services = core::SingletonManager::singleton;
  return services ? services->DM.get() : nullptr;
}

core::Platform* PlatformInUse() {
  const auto& services = core::SingletonManager::singleton;
  if (!services) return nullptr;
  // The platform of UTL wins; the one of RS serves when UTL or its platform is absent.
  if (services->UTL && services->UTL->platform) return services->UTL->platform;
  return services->RS ? services->RS->platform : nullptr;
}

localization::LENGUAJE CurrentLenguaje() {
  const auto& services = core::SingletonManager::singleton;
  return services && services->LM ? services->LM->currentLenguage : localization::LENGUAJE::NONE;
}

void ShowAlert(platform::Alert alert) {
  // Without a platform the alert is dropped silently.
  if (core::Platform* p = PlatformInUse())
    p->alerts.Show(std::move(alert.title), std::move(alert.text));
}

}  // namespace screens

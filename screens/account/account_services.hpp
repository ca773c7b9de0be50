#pragma once
// How the entry and account screens reach the shared services, and their native alerts.

#include <string>
#include <string_view>

#include "engine/ref.hpp"
#include "engine/widgets/input_field.hpp"

#include "localization/lenguaje.hpp"
#include "platform/alert_dialog.hpp"

namespace backend {
class RequestSystem;
}
namespace core {
class DataManager;
struct Platform;
}  // namespace core

namespace screens {

// The runtime permission the destination detection needs.
inline constexpr std::string_view kFineLocation = "android.permission.ACCESS_FINE_LOCATION";

// Each is nullptr until the services exist.
backend::RequestSystem* Client();
core::DataManager* Store();
core::Platform* PlatformInUse();

// NONE until the services exist and the language is chosen.
localization::LENGUAJE CurrentLenguaje();

// The field's text, or empty text when the layout wired no field.
inline std::string TextOf(const engine::Ref<engine::InputField>& field) {
  return field ? field->text() : std::string();
}

// A native alert with one OK button; nothing before the services exist.
void ShowAlert(platform::Alert alert);

}  // namespace screens

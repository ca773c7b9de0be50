#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/component.hpp"
#include "localization/lenguaje.hpp"

namespace localization {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
  }
};

using TranslationMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// The current language and the English-to-Spanish translation table; one of the shared services.
class LenguajeManager : public engine::Component {
 public:
  // Chosen once when the component is created, from the device, and never stored.
  LENGUAJE currentLenguage = LENGUAJE::NONE;
  // Keys are English texts exactly as authored: case-sensitive, untrimmed.
  const TranslationMap LenguageDict = BuildLenguageDict();

  // The Spanish text for `_actual`, or `_actual` itself when it is not a key. Callers ask only
  // while Spanish is current; the language is not consulted here.
  std::string GetText(std::string_view _actual) const;

  // Sets the language from the device's ISO 639-1 code ("es" is Spanish; anything else, or
  // nothing, English) and logs the choice.
  void ChooseLenguaje(std::string_view device_language);

  // Where the creation step reads the device's language; the app sets it once at start-up.
  static void SetDeviceLanguageSource(std::function<std::string()> source);

  static TranslationMap BuildLenguageDict();

  PASEO_COMPONENT(LenguajeManager)

 protected:
  void OnCreate() override;
};

// The instance the shared-services holder registered, or nullptr before it has (or once it is
// gone). Widgets that translate themselves reach the language through it.
LenguajeManager* SharedLenguajeManager();
// Called by the holder when it registers itself.
void RegisterSharedLenguajeManager(LenguajeManager* manager);

}  // namespace localization

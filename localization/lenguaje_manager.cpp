/*
 * Picks the language once at creation and answers text lookups from a map built from the
 * translation table. The device language source must be set before a manager is created, since
 * OnCreate reads it then; with no source the language becomes English. Other components reach the
 * manager through one shared reference, which is empty until registration.
 */
#include "localization/lenguaje_manager.hpp"

#include <utility>

#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/world.hpp"
#include "localization/translation_table.hpp"

namespace localization {
namespace {

std::function<std::string()>& DeviceLanguageSource() {
  static std::function<std::string()> source;
  return source;
}

engine::Ref<LenguajeManager>& Shared() {
  static engine::Ref<LenguajeManager> shared;
  return shared;
}

}  // namespace

TranslationMap LenguajeManager::BuildLenguageDict() {
  TranslationMap dict;
  dict.reserve(TranslationTable().size());
  for (const Translation& t : TranslationTable()) {
    // emplace keeps the first entry if an English text is repeated, so a later duplicate would be
    // ignored.
    dict.emplace(std::string(t.english), std::string(t.spanish));
  }
  return dict;
}

std::string LenguajeManager::GetText(std::string_view _actual) const {
  if (auto it = LenguageDict.find(_actual); it != LenguageDict.end()) return it->second;
  return std::string(_actual);
}

void LenguajeManager::ChooseLenguaje(std::string_view device_language) {
  // The match is exact: "es-MX" or "ES" selects English.
  const bool spanish = device_language == "es";
  currentLenguage = spanish ? LENGUAJE::SPANISH : LENGUAJE::ENGLISH;
  world().Log(spanish ? "This system is in Español. " : "This system is in Ingles. ");
}

void LenguajeManager::SetDeviceLanguageSource(std::function<std::string()> source) {
  DeviceLanguageSource() = std::move(source);
}

void LenguajeManager::OnCreate() {
  const auto& source = DeviceLanguageSource();
  ChooseLenguaje(source ? source() : std::string());
}

LenguajeManager* SharedLenguajeManager() {
  return Shared().get();
}

void RegisterSharedLenguajeManager(LenguajeManager* manager) {
  Shared() = manager;
}

}  // namespace localization

#include "localization/lenguaje_manager.hpp"

#include "localization/translation_table.hpp"

namespace localization {

TranslationMap LenguajeManager::BuildLenguageDict() {
  TranslationMap dict;
  dict.reserve(TranslationTable().size());
  for (const Translation& t : TranslationTable()) {
    dict.emplace(std::string(t.english), std::string(t.spanish));
  }
  return dict;
}

std::string LenguajeManager::GetText(std::string_view _actual) const {
  if (auto it = LenguageDict.find(_actual); it != LenguageDict.end()) return it->second;
  return std::string(_actual);
}

}  // namespace localization

/*
 * Finds the text widget at creation, then on each showing swaps its text through the shared
 * manager if Spanish is current.
 */
#include "localization/change_lenguaje.hpp"

#include "localization/lenguaje_manager.hpp"

namespace localization {

void ChangeLenguaje::OnCreate() {
  texto = GetComponent<engine::Text>();
}

void ChangeLenguaje::OnShow() {
  const LenguajeManager* lm = SharedLenguajeManager();
  if (lm == nullptr || !texto) return;
  if (lm->currentLenguage == LENGUAJE::SPANISH) texto->text = lm->GetText(texto->text);
}

}  // namespace localization

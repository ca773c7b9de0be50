/*
 * Decides when a place's optional texts count as present, derives the phone line, call number and
 * web address from them, and shows or hides a card's controls.
 */
#include "screens/content/link_rules.hpp"

#include <cctype>

#include "engine/component.hpp"
#include "engine/scene.hpp"

namespace screens {

namespace {

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

// The comparison is exact: "NONE" counts as unset, "None" does not.
bool IsSet(const core::OptionalText& text) {
  return text.has_value() && text.size() > 0 && text != "NONE";
}

core::OptionalText PhoneLine(const core::Lugar& lugar) {
  const bool first = IsSet(lugar.telefono1);
  const bool second = IsSet(lugar.telefono2);
  if (first && second) return lugar.telefono1.str() + " / " + lugar.telefono2.str();
  if (first) return lugar.telefono1;
  if (second) return lugar.telefono2;
  return std::nullopt;
}

core::OptionalText CallNumber(const core::Lugar& lugar) {
  if (IsSet(lugar.telefono1)) return lugar.telefono1;
  if (IsSet(lugar.telefono2)) return lugar.telefono2;
  return std::nullopt;
}

// A plain http address is kept as it is, not upgraded.
std::string WithSecureScheme(std::string_view address) {
  if (StartsWithNoCase(address, "https://") || StartsWithNoCase(address, "http://"))
    return std::string(address);
  return "https://" + std::string(address);
}

void ShowControl(engine::SceneObject& control, bool shown, const engine::Component& card) {
  if (!card.attached()) return;
  const engine::SceneObject& own = card.object();
  // A control that is the card itself or contains it is left alone, since hiding it would hide the
  // card too.
  if (&control == &own || control.IsAncestorOf(own)) return;
  if (control.active_self() != shown) control.SetActive(shown);
}

}  // namespace screens

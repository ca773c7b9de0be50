#pragma once
// What the place screens and cards show and open: record texts that hold a not-set marker are
// hidden, and web addresses without a scheme get a secure one.

#include <string>
#include <string_view>

#include "core/catalogue_records.hpp"
#include "core/optional_text.hpp"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace screens {

// False for the markers of a text that is not set: absent, empty or "NONE".
bool IsSet(const core::OptionalText& text);

// The phone line of a place's screen and card: the numbers that are set, joined by " / ";
// none when neither is.
core::OptionalText PhoneLine(const core::Lugar& lugar);
// The number a card's call button dials: the first phone, else the second; none without either.
core::OptionalText CallNumber(const core::Lugar& lugar);

// The address with "https://" in front unless it already begins with an http or https scheme,
// in any letter case.
std::string WithSecureScheme(std::string_view address);

// Shows or hides a control's object. A control that sits on the card itself (or on one of its
// ancestors) is left shown, so hiding it never takes the whole card away.
void ShowControl(engine::SceneObject& control, bool shown, const engine::Component& card);

}  // namespace screens

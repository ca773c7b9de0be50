#pragma once
// Keyboard focus: which shown buttons and text fields the keys can reach, and in what order.
//
// A focusable is an object with a shown, interactable Button or InputField. It can be reached
// when a press at the middle of its visible part would land on it (so whatever a modal layer
// covers is out of reach); one scrolled out of its scroll view can be reached when that view
// can. Reading order is by rows, top to bottom, then left to right; the content of a scroll
// view counts as one block where its viewport stands, so the keys finish a list before they
// move on to what lies below it on the screen.

#include <vector>

#include "engine/math.hpp"

namespace engine {

class SceneObject;
class ScrollRect;
class World;

bool IsFocusable(const SceneObject& object);

// The reachable focusables, in reading order.
std::vector<SceneObject*> FocusOrder(const World& world);

// The object of `order` with the same parent as `from` (the cells of one grid or strip) that
// lies nearest in `direction` (screen: x right, y down), or nullptr.
SceneObject* NeighbourInDirection(const std::vector<SceneObject*>& order, const SceneObject& from,
                                  Vec2 direction);

// The shown scroll views around the object, innermost first.
std::vector<ScrollRect*> EnclosingScrollViews(const SceneObject& object);

// Moves the scroll views around the object, innermost first, so that it is in their view.
void ScrollIntoView(SceneObject& object);

}  // namespace engine

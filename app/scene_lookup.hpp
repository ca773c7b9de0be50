#pragma once
// Finding what a finger would press: by an object's path or a button's text. The driver scripts
// and the browser page's test hook both use it.

#include <string>
#include <vector>

#include "engine/math.hpp"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace app {

// The centre of an object's rectangle, in screen pixels from the top-left.
engine::Vec2 ScreenCentre(const engine::World& world, const engine::SceneObject& object);

// The active, interactable buttons whose own or child texts read `text`, in scene order.
void CollectButtons(engine::SceneObject& object, const std::string& text,
                    std::vector<engine::SceneObject*>& out);

}  // namespace app

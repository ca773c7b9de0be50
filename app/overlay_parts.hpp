#pragma once
// Building blocks of the shell's overlays: plain scene objects laid out in screen pixels (no
// canvas), y up from the bottom-left.

#include "engine/math.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/text.hpp"

namespace engine {
class World;
}

namespace app {

engine::SceneObject& Child(engine::World& world, engine::SceneObject& parent, const char* name,
                           engine::Vec2 anchor_min, engine::Vec2 anchor_max, engine::Vec2 pivot,
                           engine::Vec2 position, engine::Vec2 size);

engine::Image& Fill(engine::SceneObject& o, engine::Color color, bool blocks_touches);

engine::Text& Label(engine::SceneObject& o, int size, engine::Color color,
                    engine::Alignment alignment, bool bold = false);

}  // namespace app

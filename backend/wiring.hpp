#pragma once
// Putting the shared services together: the holder, the client, the data store, Utilities and
// the language service live under one object tree, authored inactive so that they receive the
// platform before their creation steps run.

#include <string>

#include "core/platform.hpp"
#include "engine/layout.hpp"
#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace backend {

// Hands `platform` to every service under `root`, and the client's caching picture loader to
// Utilities; activates nothing.
void WireServices(engine::SceneObject& root, core::Platform& platform);

// Wires `root`, then activates it: the creation steps run, the holder registers itself and the
// language is chosen from the device. First-frame steps follow in the next frame.
void StartServices(engine::SceneObject& root, core::Platform& platform);

// Loads the services layout and starts every object in it that holds a SingletonManager.
engine::LoadResult LoadServices(engine::World& world, const std::string& layout_path,
                                core::Platform& platform);

}  // namespace backend

#pragma once
// Entries made from templates: a deep copy of an object's subtree with its components and the
// values of their registered fields. References that point inside the copied subtree are
// pointed at the copies; references outside it are kept. Click handlers and other state added
// in code are not copied.

#include "engine/scene.hpp"

namespace engine {

// The copy goes at the end of `parent`'s children (nullptr: a new root) and keeps the
// original's name and active flag. Its life cycle starts as for any object attached there.
SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

}  // namespace engine

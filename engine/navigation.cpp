#include "engine/navigation.hpp"

#include "engine/world.hpp"

namespace engine {

Navigator::Navigator(World& world) : world_(world) {}

}  // namespace engine

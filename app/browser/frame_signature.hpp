#pragma once

#include <cstdint>

namespace engine {
class World;
}

namespace app {

// A digest of what the world would draw: the shown widgets in order, their rectangles, tints,
// pictures and texts. Equal digests draw equal frames, so a frame whose digest did not change
// is not drawn again.
std::uint64_t FrameSignature(const engine::World& world);

}  // namespace app

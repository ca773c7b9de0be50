// The layout loader, with the engine's own component types and a picture loader that never
// touches the disk.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/layout.hpp"
#include "engine/registry.hpp"
#include "engine/texture.hpp"
#include "engine/world.hpp"
#include "fuzz/check.hpp"

namespace {

engine::PictureResult LoadPicture(std::string_view path) {
  if (path.starts_with("missing")) return {nullptr, "no such picture"};
  return {engine::Texture::Create(4, 2), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const engine::ComponentRegistry registry;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::World world;
  world.SetLogSink([](std::string_view) {});
  engine::LayoutOptions options;
  options.registry = &registry;
  options.picture_loader = LoadPicture;
  engine::LoadResult result = engine::LoadLayoutText(world, text, "fuzz.json", options);
  if (!result.ok()) {
    // A refused file leaves the world as it was.
    FUZZ_CHECK(result.objects.empty());
    FUZZ_CHECK(world.root_count() == 0);
    FUZZ_CHECK(std::string_view(result.error).starts_with("fuzz.json: "));
    return 0;
  }
  FUZZ_CHECK(world.root_count() == result.objects.size());
  for (std::size_t i = 0; i < result.objects.size(); ++i) {
    FUZZ_CHECK(result.objects[i].get() == &world.root(i));
  }
  return 0;
}

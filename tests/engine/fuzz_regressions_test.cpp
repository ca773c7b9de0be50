// Layout inputs that the fuzz targets found to misbehave, kept so they stay fixed.

#include <gtest/gtest.h>

#include <string>

#include "engine/layout.hpp"
#include "engine/widgets/image.hpp"
#include "engine/world.hpp"

namespace engine_test {
namespace {

// Builds a one-object layout around `rect` and loads it. The rect text is pasted into the JSON
// unquoted, so it must itself be valid JSON, such as "[0, 0, 2, 2]". The picture loader hands back
// a 4 x 2 texture for whatever path it gets, so the rect is the only part that varies between
// loads.
engine::LoadResult LoadSpriteRect(engine::World& world, const std::string& rect) {
  engine::LayoutOptions options;
  options.picture_loader = [](std::string_view) -> engine::PictureResult {
    return {engine::Texture::Create(4, 2), {}};
  };
  const std::string json = R"({"objects": [{"name": "A", "components": [{"type": "Image",
      "sprite": {"path": "a.png", "rect": )" +
                           rect + "}}]}]}";
  return engine::LoadLayoutText(world, json, "screen.json", options);
}

// A sprite rect is kept in ints; a coordinate beyond their range used to be converted anyway.
TEST(LayoutFuzzRegressions, SpriteRectBeyondIntRangeIsRefused) {
  struct Case {
    const char* name;
    const char* rect;
  };
  const Case cases[] = {
      {"huge x", "[1e20, 0, 2, 2]"},
      {"huge negative y", "[0, -1e20, 2, 2]"},
      {"width just past int", "[0, 0, 3e9, 2]"},
      {"height past int", "[0, 0, 2, 2147483648]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so a root count of 0 shows that this refused load left nothing
    // behind.
    engine::World world;
    engine::LoadResult result = LoadSpriteRect(world, c.rect);
    EXPECT_EQ(result.error,
              "screen.json: A: component Image: field 'sprite': bad sprite key 'rect'");
    EXPECT_EQ(world.root_count(), 0u);
  }
}

// The rect lies far outside the 4 x 2 texture and is still stored unchanged: what counts here is
// that each number fits an int.
TEST(LayoutFuzzRegressions, SpriteRectWithinIntRangeIsKept) {
  engine::World world;
  engine::LoadResult result = LoadSpriteRect(world, "[-1000000000, 0, 1000000000, 2]");
  // Stops here on a failed load, before `objects.at(0)` is reached.
  ASSERT_TRUE(result.ok()) << result.error;
  auto* image = result.objects.at(0)->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite.rect, (engine::PixelRect{-1000000000, 0, 1000000000, 2}));
}

}  // namespace
}  // namespace engine_test

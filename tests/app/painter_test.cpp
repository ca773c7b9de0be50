// The painter paints a frame only when its calls differ from the last painted frame's, and
// filters pictures drawn at another size, averaging them when they shrink a lot.

#include "platform/render/painter.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/picture_filter.hpp"

namespace {

using Pixels = std::vector<std::uint8_t>;

Pixels Picture(int w, int h, const std::function<std::uint32_t(int x, int y)>& rgba) {
  Pixels p(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = rgba(x, y);
      std::uint8_t* o = &p[(static_cast<std::size_t>(y) * w + x) * 4];
      o[0] = v >> 24, o[1] = (v >> 16) & 0xFF, o[2] = (v >> 8) & 0xFF, o[3] = v & 0xFF;
    }
  return p;
}

std::uint32_t At(const Pixels& p, int w, int x, int y) {
  const std::uint8_t* o = &p[(static_cast<std::size_t>(y) * w + x) * 4];
  return (std::uint32_t{o[0]} << 24) | (o[1] << 16) | (o[2] << 8) | o[3];
}

struct ShrinkCase {
  const char* name;
  int w, h;
  std::function<std::uint32_t(int, int)> source;
  engine::PixelRect area;
  int out_w, out_h;
  std::vector<std::uint32_t> expected;  // row by row
};

class ShrinkTest : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkTest, AveragesWhatEachPixelCovers) {
  const ShrinkCase& c = GetParam();
  const Pixels source = Picture(c.w, c.h, c.source);
  const Pixels out = render::ShrinkByArea(source.data(), c.w, c.area, c.out_w, c.out_h);
  std::vector<std::uint32_t> got;
  for (int y = 0; y < c.out_h; ++y)
    for (int x = 0; x < c.out_w; ++x) got.push_back(At(out, c.out_w, x, y));
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ShrinkTest,
    ::testing::Values(
        // A one-pixel stroke that point sampling at a quarter would miss shows as grey.
        ShrinkCase{"ThinStrokeStays",
                   8,
                   1,
                   [](int x, int) { return x == 1 ? 0x000000FFu : 0xFFFFFFFFu; },
                   {0, 0, 8, 1},
                   2,
                   1,
                   {0xBFBFBFFFu, 0xFFFFFFFFu}},
        ShrinkCase{"EvenColourStaysEven",
                   6,
                   6,
                   [](int, int) { return 0x336699FFu; },
                   {0, 0, 6, 6},
                   2,
                   2,
                   {0x336699FFu, 0x336699FFu, 0x336699FFu, 0x336699FFu}},
        // A transparent pixel's colour does not tint its neighbour; its alpha counts.
        ShrinkCase{"TransparentDoesNotTint",
                   2,
                   1,
                   [](int x, int) { return x == 0 ? 0xFF0000FFu : 0x00FF0000u; },
                   {0, 0, 2, 1},
                   1,
                   1,
                   {0xFF000080u}},
        // A third of a pixel per output pixel: edges are weighted by what they cover.
        ShrinkCase{"FractionalCover",
                   3,
                   1,
                   [](int x, int) { return x == 1 ? 0x000000FFu : 0xFFFFFFFFu; },
                   {0, 0, 3, 1},
                   2,
                   1,
                   {0xAAAAAAFFu, 0xAAAAAAFFu}},
        // Only the area is read.
        ShrinkCase{"AreaOnly",
                   4,
                   2,
                   [](int x, int) { return x < 2 ? 0xFF0000FFu : 0x0000FFFFu; },
                   {2, 0, 2, 2},
                   1,
                   1,
                   {0x0000FFFFu}}),
    [](const auto& info) { return info.param.name; });

class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
    painter_ = std::make_unique<render::Painter>(renderer_, fonts_);
  }
  void TearDown() override {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool Frame(const std::function<void(render::Painter&)>& calls) {
    painter_->BeginFrame(engine::Color::Black());
    calls(*painter_);
    return painter_->EndFrame();
  }
  std::uint32_t Pixel(int x, int y) const {
    return static_cast<const std::uint32_t*>(surface_->pixels)[y * surface_->pitch / 4 + x];
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  render::FontCache fonts_;
  std::unique_ptr<render::Painter> painter_;
};

TEST_F(PainterTest, PaintsOnlyWhatChanged) {
  auto picture = engine::Texture::Create(4, 4);
  engine::Color tint = engine::Color::White();
  render::Box box{0, 0, 20, 20};
  auto calls = [&](render::Painter& p) {
    p.FillRect({0, 0, 40, 40}, {0, 0, 1, 1});
    p.DrawTexture(picture, {0, 0, 4, 4}, box, tint);
  };
  EXPECT_TRUE(Frame(calls)) << "the first frame";
  EXPECT_FALSE(Frame(calls)) << "the same calls again";
  tint = {1, 0, 0, 1};
  EXPECT_TRUE(Frame(calls)) << "another tint";
  EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
  EXPECT_FALSE(Frame(calls));
  picture->SetPixel(0, 0, 0x000000FFu);
  EXPECT_TRUE(Frame(calls)) << "the picture's pixels changed";
  box.x = 1;
  EXPECT_TRUE(Frame(calls)) << "moved";
  painter_->Invalidate();
  EXPECT_TRUE(Frame(calls)) << "the target was replaced";
}

TEST_F(PainterTest, AMuchShrunkPictureKeepsItsThinStrokes) {
  // A 32-pixel picture with one black column at 13, drawn 8 pixels wide: two-tap sampling
  // would mostly step over the column.
  auto picture = engine::Texture::Create(32, 32);
  for (int y = 0; y < 32; ++y) picture->SetPixel(13, y, 0x000000FFu);
  ASSERT_TRUE(Frame([&](render::Painter& p) {
    p.DrawTexture(picture, {0, 0, 32, 32}, {0, 0, 8, 8}, engine::Color::White());
  }));
  // Output pixel 3 covers source columns 12..15: three white, one black.
  const std::uint32_t covered = Pixel(3, 4);
  const int red = static_cast<int>((covered >> 16) & 0xFF);
  EXPECT_NEAR(red, 191, 3);
  EXPECT_EQ(Pixel(0, 4), 0xFFFFFFFFu);
}

}  // namespace

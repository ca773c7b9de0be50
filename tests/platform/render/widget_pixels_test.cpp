/*
 * Draws the individual widgets, namely sprites, partial fills, raw images, text, scroll views and
 * grids, and checks chosen pixels or the extent of what was drawn. Plain shapes are sampled at
 * points well inside or just beside an expected edge, with exact colours. Glyph shapes depend on
 * the font, so the text tests look at the bounding box of the ink and leave some slack. Each test
 * builds its widgets under root_ and must call Render() before it reads the frame.
 */
#include <memory>

#include "engine/texture.hpp"
#include "engine/widgets/grid_layout.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/text.hpp"
#include "tests/platform/render/render_fixture.hpp"

namespace render {
namespace {

// A 4 x 4 texture: left half red, right half green.
std::shared_ptr<engine::Texture> RedGreen() {
  auto t = engine::Texture::Create(4, 4);
  // Colours are packed as red, green, blue, alpha from the highest byte down; both halves are
  // opaque.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, x < 2 ? 0xFF0000FFu : 0x00FF00FFu);
  return t;
}

TEST_F(RenderTest, SpriteIsStretchedAndTinted) {
  // A white tint leaves the texture's colours as they are, while the blue tint below turns a white
  // texture blue.
  auto& plain = Block("Plain", *root_, 0, 0, 40, 40, engine::Color::White());
  plain.sprite.texture = RedGreen();
  auto& tinted = Block("Tinted", *root_, 100, 0, 40, 40, {0, 0, 1, 1});
  tinted.sprite.texture = engine::Texture::Create(2, 2);  // white
  auto& half = Block("Half", *root_, 200, 0, 40, 40, {1, 0, 0, 0.5f});
  half.sprite.texture = engine::Texture::Create(2, 2);
  Render();
  // Four texels over 40 pixels make 10 pixels each, so the colours meet at x = 20. Both samples
  // keep well away from that seam.
  EXPECT_EQ(Pixel(5, 20), kRed);
  EXPECT_EQ(Pixel(35, 20), kGreen);
  EXPECT_EQ(Pixel(120, 20), kBlue);
  Rgb blended = Pixel(220, 20);  // half red over white
  EXPECT_EQ(blended.r, 255);
  // White shows through at half strength: 255 * 0.5 is 127.5, and the tolerance of 2 allows for
  // rounding in the blend.
  EXPECT_NEAR(blended.g, 128, 2);
  EXPECT_NEAR(blended.b, 128, 2);
}

TEST_F(RenderTest, SpriteAreaPicksPartOfTheTexture) {
  auto& image = Block("Part", *root_, 0, 0, 40, 40, engine::Color::White());
  image.sprite.texture = RedGreen();
  // The area is x, y, width and height in texels, so this takes columns 2 and 3. If it were
  // ignored, the pixel at (2, 2) would be red.
  image.sprite.rect = {2, 0, 2, 4};  // the green half only
  Render();
  EXPECT_EQ(Pixel(2, 2), kGreen);
  EXPECT_EQ(Pixel(38, 38), kGreen);
}

struct FillCase {
  const char* name;
  engine::FillMethod method;
  float amount;
  std::vector<std::pair<int, int>> filled;  // points inside the 100 x 100 box at (0, 0)
  std::vector<std::pair<int, int>> empty;
};

void PrintTo(const FillCase& c, std::ostream* os) {
  *os << c.name;
}

class FillTest : public RenderTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ShowsOnlyItsFillAmount) {
  const FillCase& c = GetParam();
  // The same points are checked with and without a texture. The texture is white, so the blue tint
  // gives the same expected colour in both passes.
  for (bool with_sprite : {false, true}) {
    SCOPED_TRACE(with_sprite ? "sprite" : "plain colour");
    auto& image = Block(with_sprite ? "Sprite" : "Plain", *root_, 0, 0, 100, 100, {0, 0, 1, 1});
    if (with_sprite) image.sprite.texture = engine::Texture::Create(8, 8);
    image.type = engine::ImageType::kFilled;
    image.fillMethod = c.method;
    image.SetFillAmount(c.amount);
    Render();
    for (auto [x, y] : c.filled) EXPECT_EQ(Pixel(x, y), kBlue) << x << "," << y;
    for (auto [x, y] : c.empty) EXPECT_EQ(Pixel(x, y), kWhite) << x << "," << y;
    // The second pass draws at the same place. A box left over from the first would satisfy its
    // checks even if the sprite drew nothing.
    world_.Destroy(image.object());
  }
}

// The points sit close to the expected edge. A quarter of 100 rows from the bottom fills y = 75 to
// 99, so 77 is blue and 73 is white; the horizontal half is tested at 48 and 52. The radial fill
// starts at the top and runs clockwise: a quarter covers the top right, and three quarters leave
// only the top left empty. An amount of 3 must act like 1.
const FillCase kFills[] = {
    {"HorizontalHalfFromLeft",
     engine::FillMethod::kHorizontal,
     0.5f,
     {{2, 50}, {48, 50}},
     {{52, 50}, {98, 50}}},
    {"VerticalQuarterFromBottom",
     engine::FillMethod::kVertical,
     0.25f,
     {{50, 98}, {50, 77}},
     {{50, 73}, {50, 2}}},
    {"RadialQuarterIsTopRight",
     engine::FillMethod::kRadial,
     0.25f,
     {{75, 25}, {60, 10}},
     {{25, 25}, {75, 75}, {25, 75}}},
    {"RadialThreeQuarters",
     engine::FillMethod::kRadial,
     0.75f,
     {{75, 25}, {75, 75}, {25, 75}},
     {{25, 25}}},
    {"ZeroShowsNothing", engine::FillMethod::kHorizontal, 0.f, {}, {{1, 1}, {50, 50}}},
    {"AboveOneIsClampedToFull", engine::FillMethod::kRadial, 3.f, {{25, 25}, {75, 75}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, FillTest, testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, RawImageShowsItsUvRectTinted) {
  auto& o = Place("Raw", *root_, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {40, 40});
  auto& raw = o.AddComponent<engine::RawImage>();
  raw.texture = RedGreen();
  // These are fractions of the texture, not texels as in the sprite's area: starting at 0.5 with
  // width 0.5 covers columns 2 and 3 of 4.
  raw.uvRect = {0.5f, 0, 0.5f, 1};  // right half
  auto& bare = Place("Bare", *root_, {0, 1}, {0, 1}, {0, 1}, {100, 0}, {40, 40});
  bare.AddComponent<engine::RawImage>().color = {0, 0, 1, 1};
  Render();
  EXPECT_EQ(Pixel(2, 20), kGreen);
  EXPECT_EQ(Pixel(38, 20), kGreen);
  EXPECT_EQ(Pixel(120, 20), kBlue);  // no texture: the tint alone
}

class TextPixelsTest : public RenderTest {
 protected:
  // Returns the text widget so that a test can change it further before rendering.
  engine::Text& Label(const char* text, engine::Alignment alignment, bool wrap = true) {
    // On screen this box covers x from 40 to 240 and y from 100 to 220, ends exclusive. The limits
    // in the text tests come from these numbers.
    auto& o = Place("Label", *root_, {0, 1}, {0, 1}, {0, 1}, {40, -100}, {200, 120});
    auto& t = o.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = 20;
    t.color = engine::Color::Black();
    t.alignment = alignment;
    t.wrap = wrap;
    return t;
  }
  // Bounding box of the non-white pixels, {x0, y0, x1, y1} with exclusive ends.
  std::array<int, 4> Ink() const {
    // Starts inside out, so the first marked pixel replaces all four values. With nothing drawn it
    // stays {360, 640, 0, 0}, whose width and height are negative.
    std::array<int, 4> box{360, 640, 0, 0};
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 360; ++x)
        if (Pixel(x, y) != kWhite) {
          box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                 std::max(box[3], y + 1)};
        }
    return box;
  }
};

TEST_F(TextPixelsTest, TextInkStaysInsideItsBox) {
  Label("Hola, Mérida", engine::Alignment::kUpperLeft);
  Render();
  // Asks for a fair amount of ink first, since a blank frame would also pass the check below.
  EXPECT_GT(Marked(40, 100, 240, 220), 50);
  EXPECT_EQ(Marked(0, 0, 360, 640) - Marked(40, 100, 240, 220), 0);
}

TEST_F(TextPixelsTest, AlignmentMovesTheInk) {
  Label("Hola", engine::Alignment::kUpperLeft);
  Render();
  auto upper_left = Ink();
  // Without this the first label would still be drawn and Ink() would enclose both texts.
  world_.Destroy(*world_.Find("Screen/Label"));
  Label("Hola", engine::Alignment::kLowerRight);
  Render();
  auto lower_right = Ink();
  // The slack allows for the space a font leaves around its glyphs: up to 4 pixels at the left and
  // 10 at the top here, and rather more at the bottom right, since "Hola" has no letter that
  // reaches below the baseline.
  EXPECT_LT(upper_left[0], 44);
  EXPECT_LT(upper_left[1], 110);
  EXPECT_GT(lower_right[2], 230);
  EXPECT_GT(lower_right[3], 205);
  EXPECT_LE(lower_right[2], 240);
  EXPECT_LE(lower_right[3], 220);
}

TEST_F(TextPixelsTest, LongTextWrapsWithinTheWidth) {
  const char* text = "Una frase bastante larga que no cabe en una sola linea";
  Label(text, engine::Alignment::kUpperLeft, true);
  Render();
  auto wrapped = Ink();
  EXPECT_LE(wrapped[2], 240);
  EXPECT_GT(wrapped[3] - wrapped[1], 40);  // several lines of a 20 px font
  world_.Destroy(*world_.Find("Screen/Label"));
  Label(text, engine::Alignment::kUpperLeft, false);
  Render();
  auto single = Ink();
  // A single line of the 20 pixel font must stay under 30 pixels of ink height.
  EXPECT_LT(single[3] - single[1], 30);
  EXPECT_GT(single[2], 240);  // one line runs past the box
}

TEST_F(TextPixelsTest, TextColourIsApplied) {
  Label("MMMM", engine::Alignment::kMiddleCenter).color = {1, 0, 0, 1};
  Render();
  bool red = false;
  // Smoothed glyph edges blend into the white background, so the search looks for one pixel of
  // pure red, as found inside a thick stroke, and stops at the first.
  for (int y = 100; y < 220 && !red; ++y)
    for (int x = 40; x < 240 && !red; ++x) red = Pixel(x, y) == kRed;
  EXPECT_TRUE(red);
}

TEST_F(RenderTest, ScrollViewClipsItsContent) {
  auto& view = Place("View", *root_, {0, 1}, {0, 1}, {0, 1}, {100, -100}, {100, 100});
  auto& scroll = view.AddComponent<engine::ScrollRect>();
  // Anchored across the full width of the view with no extra size, so it is 100 wide. It hangs
  // from the view's top and is 300 high, three times what the view can show.
  auto& content = Place("Content", view, {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 300});
  scroll.content = &content.rect();
  scroll.horizontal = false;
  // Five 60-pixel bands, red and green by turns; bands cross the viewport's edges.
  for (int i = 0; i < 5; ++i)
    Block("Band", content, 0, 60.f * i, 100, 60,
          i % 2 == 0 ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1});
  Render();
  // The view covers y from 100 to 200. The first band is red from 100 to 160; the second is green
  // from 160 and would run to 220, but must stop at 200.
  EXPECT_EQ(Pixel(150, 130), kRed);
  EXPECT_EQ(Pixel(150, 180), kGreen);
  EXPECT_EQ(Pixel(150, 199), kGreen);
  EXPECT_EQ(Pixel(150, 205), kWhite);  // the rest of the green band is clipped
  EXPECT_EQ(Marked(0, 0, 360, 640), 100 * 100);

  scroll.SetVerticalNormalizedPosition(0);  // scrolled to the bottom: content 200..300 shows
  Render();
  // Content row 200 now lies at screen y = 100. The fourth band, 180 to 240 in the content, shows
  // as green from 100 to 140, and the last one as red from 140 to 200.
  EXPECT_EQ(Pixel(150, 100), kGreen);
  EXPECT_EQ(Pixel(150, 95), kWhite);  // the top of that green band is clipped
  EXPECT_EQ(Pixel(150, 150), kRed);
  EXPECT_EQ(Marked(0, 0, 360, 640), 100 * 100);
}

TEST_F(RenderTest, GridLayoutPlacesCellsRowByRow) {
  auto& grid_object = Place("Grid", *root_, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 200});
  auto& grid = grid_object.AddComponent<engine::GridLayout>();
  grid.cellSize = {50, 50};
  grid.constraint = engine::GridConstraint::kFixedColumnCount;
  // With two columns the third cell starts the second row, at x = 0 and y = 50.
  grid.constraintCount = 2;
  const engine::Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (const auto& colour : colours) {
    // All the cells are placed at the same spot, so only the grid can spread them out; otherwise
    // the last would cover the others.
    auto& cell = Place("Cell", grid_object, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {50, 50});
    cell.AddComponent<engine::Image>().color = colour;
  }
  Render();
  EXPECT_EQ(Pixel(25, 25), kRed);
  EXPECT_EQ(Pixel(75, 25), kGreen);
  EXPECT_EQ(Pixel(25, 75), kBlue);
  // Three cells leave the fourth place empty, so the background shows there.
  EXPECT_EQ(Pixel(75, 75), kWhite);
}

}  // namespace
}  // namespace render

// Every text the visitor reads stands out from what is drawn behind it by at least WCAG AA's
// 4.5:1, on the screens of a visit as the app draws them (colours set in code included). Text
// over a photo or picture is not judged: its background is the picture's.

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/draw.hpp"
#include "engine/scene.hpp"
#include "engine/texture.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/text.hpp"
#include "tests/screens/account_fixture.hpp"

namespace screens_test {
namespace {

double Channel(float c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(engine::Color c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
double Contrast(engine::Color a, engine::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
engine::Color Over(engine::Color top, engine::Color below) {
  const float a = top.a;
  return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a),
          top.b * a + below.b * (1 - a), 1};
}

TEST(ContrastTest, MatchesWcagFigures) {
  EXPECT_NEAR(Contrast(engine::Color::White(), engine::Color::Black()), 21, 1e-9);
  // The figures the visitors' report gave: white on the old orange, the old "open now" green.
  EXPECT_NEAR(Contrast(engine::Color::White(), {0xE7 / 255.f, 0x6F / 255.f, 0x51 / 255.f, 1}), 3.09,
              0.01);
  EXPECT_NEAR(Contrast(engine::Color::White(), {0x2A / 255.f, 0x9D / 255.f, 0x8F / 255.f, 1}), 3.32,
              0.01);
}

// What an item paints, when it is one flat colour: a plain rectangle, or a sprite of one colour
// (the app's ui/ tiles), tinted.
std::optional<engine::Color> FlatColour(const engine::DrawItem& item) {
  if (item.kind != engine::DrawItem::Kind::kImage) return std::nullopt;
  const auto& image = static_cast<const engine::Image&>(*item.widget);
  engine::Color c = image.color;
  if (!image.sprite) return c;
  if (!image.sprite.path.starts_with("ui/") || !image.sprite.texture) return std::nullopt;
  const auto& px = image.sprite.texture->pixels();
  if (px.size() < 4) return std::nullopt;
  return engine::Color{c.r * px[0] / 255.f, c.g * px[1] / 255.f, c.b * px[2] / 255.f,
                       c.a * px[3] / 255.f};
}

// The colour behind the middle of `at`'s rectangle, composed from the items drawn before it;
// none when a picture is part of it.
std::optional<engine::Color> Behind(const std::vector<engine::DrawItem>& items, std::size_t at) {
  const engine::Rect r = items[at].world_rect.Intersect(items[at].world_clip);
  const engine::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
  std::vector<engine::Color> layers;  // top first
  for (std::size_t i = at; i-- > 0;) {
    const engine::DrawItem& item = items[i];
    if (!item.world_rect.Contains(p) || !item.world_clip.Contains(p)) continue;
    if (item.kind == engine::DrawItem::Kind::kText) continue;
    if (item.kind == engine::DrawItem::Kind::kInputField) {
      layers.push_back(static_cast<const engine::InputField&>(*item.widget).color);
    } else {
      std::optional<engine::Color> c = FlatColour(item);
      if (!c) return std::nullopt;
      layers.push_back(*c);
    }
    if (layers.back().a >= 0.999f) break;
  }
  engine::Color shown = engine::Color::Black();  // the renderer's background
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) shown = Over(*it, shown);
  return shown;
}

struct Visit {
  const char* name;
  const char* script;  // from the home
};

class TextContrastTest : public AccountTest, public testing::WithParamInterface<Visit> {};

TEST_P(TextContrastTest, TextStandsOutFromItsBackground) {
  ASSERT_TRUE(StartUntilShown("MenuPrincipal"));
  RunSeconds(3);
  ASSERT_EQ(Script(GetParam().script), "");
  const std::vector<engine::DrawItem> items = engine::CollectDrawList(shell->world());
  std::ostringstream low;
  int judged = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const engine::DrawItem& item = items[i];
    engine::Color colour;
    if (item.kind == engine::DrawItem::Kind::kText) {
      const auto& text = static_cast<const engine::Text&>(*item.widget);
      if (text.text.find_first_not_of(" \n") == std::string::npos) continue;
      colour = text.color;
    } else if (item.kind == engine::DrawItem::Kind::kInputField) {
      const auto& field = static_cast<const engine::InputField&>(*item.widget);
      colour = field.showing_placeholder() ? field.placeholderColor : field.textColor;
      if (field.DisplayText().empty()) continue;
    } else {
      continue;
    }
    const std::optional<engine::Color> behind = Behind(items, i);
    if (!behind) continue;
    ++judged;
    const double ratio = Contrast(Over(colour, *behind), *behind);
    if (ratio < 4.5) low << "\n  " << item.object->path() << ": " << ratio;
  }
  EXPECT_GT(judged, 5) << "the screen shows texts to judge";
  EXPECT_EQ(low.str(), "") << "texts below 4.5:1";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TextContrastTest,
    testing::Values(
        Visit{"Home", "frames 1"},
        Visit{"Picker", "tap Canvas/TabBar/Header/OpenBox/Open\nframes 3"},
        Visit{"PlaceList", "tap-text Hotels\nwait-for DetallesCategoria 5\nseconds 2"},
        Visit{"BasicDetails",
              "tap-text Hotels\nwait-for DetallesCategoria 5\nseconds 2\n"
              "tap Canvas/DetallesCategoria/Scroll/Content/Cards/GoldCard\n"
              "wait-for DetallesBasic 5\nseconds 2"},
        Visit{"BusinessDetails",
              "tap-text Restaurants\nwait-for MenuCategory 5\nseconds 3\n"
              "tap-text \"Cochinita Pibil Don Julián\"\nwait-for DetallesNegocio 5\nseconds 2\n"
              "wheel Canvas/DetallesNegocio/Scroll 0 -4\nseconds 1"},
        Visit{"Subcategories", "tap-text Restaurants\nwait-for MenuCategory 5\nseconds 3"},
        Visit{"Favourites", "tap Canvas/TabBar/Tabs/Favs\nwait-for Favoritos 5\nseconds 2"},
        Visit{"TouristInfo",
              "tap Canvas/TabBar/Tabs/Info\nwait-for InformationCategories 5\n"
              "seconds 2"},
        Visit{"Promotions", "tap Canvas/TabBar/Tabs/Promo\nwait-for Promos 5\nseconds 2"},
        Visit{"Legal", "tap Canvas/TabBar/Header/MenuBtn\nwait-for Legales 5"},
        Visit{"Login",
              "tap Canvas/TabBar/Header/MenuBtn\nwait-for Legales 5\n"
              "tap Canvas/Legales/Panel/Logout\nwait-for Login 5"},
        Visit{"Register",
              "tap Canvas/TabBar/Header/MenuBtn\nwait-for Legales 5\n"
              "tap Canvas/Legales/Panel/Logout\nwait-for Login 5\n"
              "tap Canvas/Login/Register\nwait-for Register 5\n"
              "tap Canvas/Register/Send\nframes 2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screens_test

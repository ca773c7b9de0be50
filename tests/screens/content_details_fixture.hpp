#pragma once
// The detail screens opened on places made in the test, of each screen's kind.

#include <functional>
#include <string>
#include <string_view>

#include "tests/screens/content_fixture.hpp"

namespace screens_test {

inline constexpr int kPlaceId = 910001;  // made up: no carousel ever arrives for it

struct Screen {
  const char* view;
  bool tour, restaurant;
};
inline constexpr Screen kBusiness{"DetallesNegocio", false, true};
inline constexpr Screen kTour{"DetallesTour", true, false};
inline constexpr Screen kBasic{"DetallesBasic", false, false};

class DetailsTest : public ContentTest {
 protected:
  // Opens a made-up place of the screen's kind, set up by `fill`.
  screens::DetailScreen& Open(const Screen& s, const std::function<void(core::Lugar&)>& fill,
                              int id = kPlaceId) {
    core::LugarRef place = NewPlace(id, "Cenote Azul");
    place->isTour = s.tour;
    place->isRestaurant = s.restaurant;
    if (fill) fill(*place);
    EXPECT_TRUE(OpenPlace(place, s.view));
    RunFrames(2);
    return *Find(std::string("Canvas/") + s.view)->GetComponent<screens::DetailScreen>();
  }
  std::string Content(const Screen& s, std::string_view rest) const {
    return std::string("Canvas/") + s.view + "/Scroll/Content/" + std::string(rest);
  }
  bool Active(const std::string& path) const { return Find(path)->active_self(); }
  std::string TextOf(const std::string& path) const {
    return Find(path)->GetComponent<engine::Text>()->text;
  }
};

}  // namespace screens_test

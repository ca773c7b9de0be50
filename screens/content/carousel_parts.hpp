#pragma once
// The carousel's row of position dots, the video object shown while one of a list of screens is
// active, and the player's picture on that object.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class DetailScreen;
class DetallesNegocioController;
class DetallesTour;
class InformationDetailsController;

// Dot k stands for slot k-1: dot 1 the video, dots 2 to 5 the photos 1 to 4.
class CarruselVisual : public engine::Component {
 public:
  // The layout sets the one screen whose carousel the dots follow.
  engine::Ref<DetallesNegocioController> DNC;
  engine::Ref<DetallesTour> DT;
  engine::Ref<InformationDetailsController> IDC;
  int index = 0;
  engine::Ref<engine::SceneObject> on1, on2, on3, on4, on5;
  engine::Ref<engine::SceneObject> off1, off2, off3, off4, off5;

  // Switches off the image widgets of the lit dots.
  void shutdownAll();

  PASEO_COMPONENT(CarruselVisual, PASEO_FIELD(DNC), PASEO_FIELD(DT), PASEO_FIELD(IDC),
                  PASEO_FIELD(on1), PASEO_FIELD(on2), PASEO_FIELD(on3), PASEO_FIELD(on4),
                  PASEO_FIELD(on5), PASEO_FIELD(off1), PASEO_FIELD(off2), PASEO_FIELD(off3),
                  PASEO_FIELD(off4), PASEO_FIELD(off5))

 protected:
  void OnFixedStep() override;

 private:
  void Follow(const DetailScreen& screen);
  std::array<engine::SceneObject*, 5> Lit() const;
  std::array<engine::SceneObject*, 5> Unlit() const;
};

class MarVideo : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> video;
  std::vector<engine::Ref<engine::SceneObject>> pantallasActivas;

  PASEO_COMPONENT(MarVideo, PASEO_FIELD(video), PASEO_FIELD(pantallasActivas))

 protected:
  void OnFixedStep() override;
};

// Where the phone's video player draws: the carousel's video object. `frame` shows the player's
// latest picture; a video that cannot be played shows the poster (the carousel's first photo)
// with a line saying so in `picture`. Before any picture, while the player plays an address the
// text shows it; otherwise the layout's text stays. Being part of the screen, the picture is
// drawn only while that screen is shown, inside the carousel and under anything drawn above the
// screen.
class VideoSurface : public engine::Component {
 public:
  engine::Ref<engine::Text> picture;
  engine::Ref<engine::RawImage> frame;
  engine::Ref<engine::RawImage> poster;

  PASEO_COMPONENT(VideoSurface, PASEO_FIELD(picture), PASEO_FIELD(frame), PASEO_FIELD(poster))

 protected:
  void OnFrame() override;

 private:
  std::optional<std::string> idle_text_;  // the layout's text, taken at the first frame
  std::shared_ptr<engine::Texture> texture_;
  std::uint64_t serial_ = 0;  // of the picture in texture_
};

// The button on the video that turns its sound on and off; the sound starts off.
class VideoMute : public engine::Component {
 public:
  engine::Ref<engine::Text> label;

  PASEO_COMPONENT(VideoMute, PASEO_FIELD(label))

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace screens

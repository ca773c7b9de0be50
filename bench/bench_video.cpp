// A place whose carousel plays its video, headless, the development backend embedded: each
// figure is one whole shell frame (the engine frame, the playback taking the picture due and the
// carousel's surface copying it, and the drawing) while the video plays. Reports
//   "worst_of_frame": the slowest such frame / 1/60 s (goal: under 0.2)
//   "held": the most bytes the playback held at once (the video's bytes and the decoder's queue)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/script_runner.hpp"
#include "bench/bench_services.hpp"
#include "bench/started_app.hpp"
#include "platform/video_player.hpp"

int main() {
  using Clock = std::chrono::steady_clock;
  constexpr double kFrame = 1.0 / 60;
  bench::StartedApp app;
  app::Options options;
  options.headless = true;
  options.data_dir = bench::ScratchDirectory() + "/video-data";
  if (std::string error = app.Start(options); !error.empty()) {
    std::fprintf(stderr, "bench_video: %s\n", error.c_str());
    return 1;
  }
  app::ScriptRunner runner(*app.shell, "");
  const app::ScriptOutcome reached = runner.RunText(
      "wait-for NewLogin 5\n"
      "wait-for MenuPrincipal 10\n"
      "seconds 3\n"
      "tap-text Hotels\n"
      "wait-for DetallesCategoria 5\n"
      "seconds 2\n"
      "tap Canvas/DetallesCategoria/Scroll/Content/Cards/GoldCard\n"
      "wait-for DetallesBasic 5\n");
  if (!reached.ok()) {
    std::fprintf(stderr, "bench_video: %s\n", reached.error.c_str());
    return 1;
  }
  const platform::VideoPlayer& player = app.shell->phone().video;
  double worst = 0, total = 0;
  int frames = 0, pictures = 0;
  std::size_t held = 0;
  std::uint64_t serial = player.picture().serial;
  // Five plays of the two-second clip's worth of frames, the first one's download among them.
  for (int i = 0; i < 600; ++i) {
    const auto start = Clock::now();
    app.Frame();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (player.shown() == platform::VideoShown::kPicture) {
      worst = std::max(worst, took);
      total += took;
      ++frames;
      if (player.picture().serial != serial) ++pictures;
      serial = player.picture().serial;
    }
    held = std::max(held, app.runtime->video_playback()->bytes_held());
  }
  if (frames == 0) {
    std::fprintf(stderr, "bench_video: no picture of the video was shown\n");
    return 1;
  }
  std::printf("frames while playing %d, pictures shown %d\n", frames, pictures);
  std::printf("slowest frame %.3f ms worst_of_frame %.3f, mean %.3f ms\n", worst * 1e3,
              worst / kFrame, total / frames * 1e3);
  std::printf("held %zu bytes at most\n", held);
  return 0;
}

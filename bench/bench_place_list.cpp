// The place list with a thousand places, every screen of the app loaded beside it: a whole
// rebuild of its cards (and of 10,000), and one fixed-rate tick of the shown list when nothing
// has arrived; the idle home's frame, alone and with the hidden screens holding 10,000 more
// objects; and a 10,000-place list flung from top to bottom. Each reports
//   "of_frame": its time as a fraction of a 16.7 ms frame
// (goals: a rebuild under 0.5, a tick under 0.01), or "worst_of_frame" for its slowest frame.
// The tick is measured twice: the list's own check, and the whole engine frame of the shown
// screen around it.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/place_reading.hpp"
#include "backend/register_components.hpp"
#include "bench/places_reply.hpp"
#include "core/register_components.hpp"
#include "engine/input.hpp"
#include "engine/layout.hpp"
#include "engine/registry.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/text.hpp"
#include "engine/world.hpp"
#include "localization/register_components.hpp"
#include "platform/reply_reader.hpp"
#include "screens/catalogue/detalles_categoria_controller.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/register_components.hpp"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kPlaces = 1000;

// Every screen layout of the app under one canvas, in file-name order as the app loads them,
// each inactive as authored; `only`, when given, loads that file alone.
struct Screens {
  explicit Screens(const std::string& only = "") {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    core::RegisterComponents(registry);
    backend::RegisterComponents(registry);
    localization::RegisterComponents(registry);
    screens::RegisterComponents(registry);
    world.SetLogSink([](std::string_view) {});
    world.SetScreenSize({360, 640});
    // The screens' pictures are not what is measured: one small texture stands for each.
    world.SetPictureLoader([texture = engine::Texture::Create(4, 4)](std::string_view) {
      return engine::PictureResult{texture, ""};
    });
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(PASEO_ASSETS_DIR) + "/layouts")) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".layout.json") && (only.empty() || name == only))
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      engine::LayoutOptions options;
      options.parent = canvas;
      engine::LoadResult loaded = engine::LoadLayoutFile(world, file.string(), options);
      if (!loaded.ok()) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), loaded.error.c_str());
        std::abort();
      }
    }
  }
  engine::SceneObject& Screen(const char* name) {
    engine::SceneObject* screen = canvas->Find(name);
    if (!screen) std::abort();
    return *screen;
  }
  void Frame() { world.Frame(world.clock().fixed_step); }

  engine::World world;
  engine::SceneObject* canvas = nullptr;
};

// A shown place list holding `places`, drawn once, with every other screen loaded and hidden.
struct PlaceList : Screens {
  explicit PlaceList(bool with_unpackaged, int places = kPlaces) {
    engine::SceneObject& screen = Screen("DetallesCategoria");
    screen.SetActive(true);
    list = screen.GetComponent<screens::DetallesCategoriaController>();
    // Packages in turn; places without one, which a grouped list does not show, when asked.
    const core::PAQUETE cycle[] = {core::PAQUETE::ORO, core::PAQUETE::PLATA, core::PAQUETE::BRONCE,
                                   core::PAQUETE::NONE};
    for (int i = 0; i < places; ++i) {
      auto place = std::make_shared<core::Lugar>();
      place->id = i;
      place->name = "Place " + std::to_string(i);
      place->cost = i % 5;
      place->telefono1 = "984 100 " + std::to_string(i);
      place->direccion = "Calle " + std::to_string(i);
      place->paquete = cycle[i % (with_unpackaged ? 4 : 3)];
      list->lugares.push_back(place);
    }
    list->UpdateUI();
    Frame();
  }

  screens::DetallesCategoriaController* list = nullptr;
};

void SetFrameFraction(benchmark::State& state) {
  state.counters["of_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole rebuild and the frame after it: every place laid out again, and the cards in view
// filled again for the places now in their slots.
void Rebuild(benchmark::State& state, int places) {
  PlaceList app(false, places);
  for (auto _ : state) {
    app.list->UpdateUI();
    app.Frame();
  }
  if (app.list->cards().size() != static_cast<std::size_t>(places))
    state.SkipWithError("not every place was laid out");
  if (app.list->instancias.empty() || app.list->instancias.size() > 20)
    state.SkipWithError("the cards are not those in view");
  state.counters["cards_made"] = static_cast<double>(app.list->cards().list().made());
  SetFrameFraction(state);
}

void BM_RebuildThousandCards(benchmark::State& state) {
  Rebuild(state, kPlaces);
}
BENCHMARK(BM_RebuildThousandCards)->Unit(benchmark::kMillisecond);

// The cost no longer grows with the list.
void BM_RebuildTenThousandCards(benchmark::State& state) {
  Rebuild(state, 10 * kPlaces);
}
BENCHMARK(BM_RebuildTenThousandCards)->Unit(benchmark::kMillisecond);

// A 10,000-place list flung from its top to its bottom, frame by frame, as a finger flings it:
// each fling a quick swipe up (four frames) and its glide until the list rests, again until the
// bottom is reached. "worst_of_frame": the slowest frame / 16.7 ms (goal: under 0.5).
void BM_FlingTenThousandPlaces(benchmark::State& state) {
  PlaceList app(false, 10 * kPlaces);
  engine::ScrollRect& scroll =
      *app.Screen("DetallesCategoria").Find("Scroll")->GetComponent<engine::ScrollRect>();
  engine::Input& input = app.world.input();
  const engine::Vec2 centre = app.world.screen_size() * 0.5f;
  constexpr float kSwipe = 20000;  // screen pixels a frame
  double worst = 0;
  std::size_t frames = 0;
  std::size_t flings = 0;
  auto timed_frame = [&] {
    const auto start = std::chrono::steady_clock::now();
    app.Frame();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    worst = std::max(worst, spent.count());
    ++frames;
  };
  for (auto _ : state) {
    scroll.SetVerticalNormalizedPosition(1);
    app.Frame();
    for (int tries = 0; scroll.verticalNormalizedPosition() > 0 && tries < 1000; ++tries) {
      ++flings;
      input.PointerDown(centre);
      timed_frame();
      for (int i = 1; i <= 4; ++i) {
        input.PointerMove({centre.x, centre.y - kSwipe * static_cast<float>(i)});
        timed_frame();
      }
      input.PointerUp({centre.x, centre.y - kSwipe * 4});
      do timed_frame();
      while (scroll.velocity().y != 0);
    }
  }
  const auto& last = app.list->cards().places().back();
  if (scroll.verticalNormalizedPosition() > 0) state.SkipWithError("the bottom was not reached");
  if (app.list->instancias.empty() ||
      app.list->instancias.back()->GetComponent<screens::PlaceFiller>()->lugar != last)
    state.SkipWithError("the last card does not show the last place");
  state.counters["worst_of_frame"] = worst / kFrameSeconds;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["flings"] = static_cast<double>(flings) / static_cast<double>(state.iterations());
  state.counters["cards_made"] = static_cast<double>(app.list->cards().list().made());
}
BENCHMARK(BM_FlingTenThousandPlaces)->Unit(benchmark::kMillisecond)->Iterations(3);

// The list's check on a tick: the cards it has against the cards its places should give. A
// quarter of the places have no package, so the two counts differ by design.
void BM_ListTickNothingArrived(benchmark::State& state) {
  PlaceList app(true);
  const auto before = app.list->instancias.front();
  for (auto _ : state) benchmark::DoNotOptimize(app.list->CardsDue());
  if (app.list->instancias.front() != before) state.SkipWithError("the list was rebuilt");
  SetFrameFraction(state);
}
BENCHMARK(BM_ListTickNothingArrived);

// The whole engine frame of the shown list, one fixed tick in it, nothing arrived.
void BM_ShownListFrameNothingArrived(benchmark::State& state) {
  PlaceList app(true);
  const auto before = app.list->instancias.front();
  for (auto _ : state) app.Frame();
  if (app.list->instancias.front() != before) state.SkipWithError("the list was rebuilt");
  SetFrameFraction(state);
}
BENCHMARK(BM_ShownListFrameNothingArrived)->Unit(benchmark::kMicrosecond);

// The shown home's idle frame: with its own layout alone (0), and with every other screen
// loaded and hidden, holding 10,000 more objects among them (1). "x_empty" is the second's
// frame against the first's.
double home_alone_seconds = 0;

void BM_IdleFrameAllScreens(benchmark::State& state) {
  const bool all = state.range(0) != 0;
  Screens app(all ? "" : "Menu.layout.json");
  if (all) {
    engine::SceneObject& hidden = app.Screen("DetallesNegocio");
    for (int i = 0; i < 10000; ++i) {
      engine::SceneObject& o = app.world.CreateObject("filler", &hidden);
      o.AddComponent<engine::Text>().text = "hidden";
    }
  }
  app.Screen("MenuPrincipal").SetActive(true);
  for (int i = 0; i < 3; ++i) app.Frame();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) app.Frame();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  const double per_frame = spent.count() / static_cast<double>(state.iterations());
  if (!all)
    home_alone_seconds = per_frame;
  else if (home_alone_seconds > 0)
    state.counters["x_empty"] = per_frame / home_alone_seconds;
  SetFrameFraction(state);
}
BENCHMARK(BM_IdleFrameAllScreens)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

double ThreadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Frames of the shown place list while a 10,000-place reply is parsed and read into records on
// the reading thread, as the places requests read it, up to and with the frame that moves the
// records into the list. "worst_of_frame": the slowest of those frames / 16.7 ms (goal: under
// 0.5). The list's rebuild from them is the rebuild benchmarks' figure.
void BM_UiFrameWhileReading(benchmark::State& state) {
  PlaceList app(false);
  const std::string reply = bench::PlacesByCategoryReply(10000);
  core::LugarList target;  // where the request's reading moves the records
  double worst = 0;
  double worst_cpu = 0;  // the UI thread's own time, apart from what the shared machine takes
  std::size_t frames = 0;
  for (auto _ : state) {
    std::string body;
    body.reserve(reply.size() + platform::kJsonPadding);
    body = reply;
    auto read = std::make_shared<core::LugarList>();
    auto reading = platform::ReplyReader::Shared().Read(
        std::move(body), [read](const platform::JsonValue& root) {
          backend::ReadLugares(root["LUGARES"], backend::PlaceMembers::kCatalogue, *read);
        });
    for (bool applied = false; !applied; ++frames) {
      const auto start = std::chrono::steady_clock::now();
      const double cpu_start = ThreadSeconds();
      app.Frame();
      if (reading->done()) {
        target = std::move(*read);
        applied = true;
      }
      const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
      worst = std::max(worst, spent.count());
      worst_cpu = std::max(worst_cpu, ThreadSeconds() - cpu_start);
      if (!applied) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (target.size() != 10000) state.SkipWithError("the reply was not read");
    target.clear();
  }
  state.counters["worst_of_frame"] = worst / kFrameSeconds;
  state.counters["worst_cpu_of_frame"] = worst_cpu / kFrameSeconds;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiFrameWhileReading)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

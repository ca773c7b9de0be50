// The place list with a thousand places, from its own layout: a whole rebuild of its cards,
// and one fixed-rate tick of the shown list when nothing has arrived. Each reports
//   "of_frame": its time as a fraction of a 16.7 ms frame
// (goals: a rebuild under 0.5, a tick under 0.01). The tick is measured twice: the list's own
// check, and the whole engine frame of the shown screen around it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/register_components.hpp"
#include "engine/layout.hpp"
#include "engine/registry.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/world.hpp"
#include "localization/register_components.hpp"
#include "screens/catalogue/detalles_categoria_controller.hpp"
#include "screens/register_components.hpp"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kPlaces = 1000;

// A shown place list holding `places`, drawn once.
struct PlaceList {
  explicit PlaceList(bool with_unpackaged) {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    core::RegisterComponents(registry);
    localization::RegisterComponents(registry);
    screens::RegisterComponents(registry);
    world.SetLogSink([](std::string_view) {});
    world.SetScreenSize({360, 640});
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::LayoutOptions options;
    options.parent = &canvas;
    engine::LoadResult loaded = engine::LoadLayoutFile(
        world, std::string(PASEO_ASSETS_DIR) + "/layouts/DetallesCategoria.layout.json", options);
    if (!loaded.ok()) std::abort();
    engine::SceneObject& screen = *loaded.objects.front();
    screen.SetActive(true);
    list = screen.GetComponent<screens::DetallesCategoriaController>();
    // Packages in turn; places without one, which a grouped list does not show, when asked.
    const core::PAQUETE cycle[] = {core::PAQUETE::ORO, core::PAQUETE::PLATA, core::PAQUETE::BRONCE,
                                   core::PAQUETE::NONE};
    for (int i = 0; i < kPlaces; ++i) {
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
  void Frame() { world.Frame(world.clock().fixed_step); }

  engine::World world;
  screens::DetallesCategoriaController* list = nullptr;
};

void SetFrameFraction(benchmark::State& state) {
  state.counters["of_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Old cards destroyed, a thousand made, and each filled at its first frame.
void BM_RebuildThousandCards(benchmark::State& state) {
  PlaceList app(false);
  for (auto _ : state) {
    app.list->UpdateUI();
    app.Frame();
  }
  if (app.list->instancias.size() != kPlaces) state.SkipWithError("not every place got a card");
  SetFrameFraction(state);
}
BENCHMARK(BM_RebuildThousandCards)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();

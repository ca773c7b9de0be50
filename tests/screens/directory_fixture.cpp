/*
 * Builds the cut-down navigation graph the directory tests start the app on, and the shared steps
 * for reaching a screen and reading back the events it sent. SetUp passes the text of the graph
 * file through DirectoryGraph, which keeps the named views and the transitions that still apply to
 * them, and hands the result to the base fixture. A test then starts the app, calls EnterHome and
 * drives the screens. TakeEvents reads the device log from where its last call stopped, so a test
 * calls it once to drop earlier events before the action it checks.
 */
#include "tests/screens/directory_fixture.hpp"

#include "app/asset_pictures.hpp"
#include "core/account_records.hpp"
#include "engine/world.hpp"

namespace screens_test {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Adds the quotes but escapes nothing, so it suits names without quotes or backslashes.
std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// The names of a view list that are kept, as a JSON array.
std::string KeptNames(const platform::JsonValue& list, const std::set<std::string>& views,
                      std::size_t* kept = nullptr) {
  std::string out = "[";
  std::size_t n = 0;
  for (platform::JsonValue name : list.elements()) {
    auto text = name.string();
    // Entries that are not strings are skipped just like names outside `views`.
    if (!text.ok() || !views.count(std::string(*text))) continue;
    out += (n++ ? ", " : "") + Quoted(*text);
  }
  if (kept) *kept = n;
  return out + "]";
}

// A transition cut down to the kept views; empty when it only applies from views that are gone.
std::string Transition(const platform::JsonValue& t, const std::set<std::string>& views) {
  std::string out = "{";
  if (t["from"].ok()) {
    std::size_t kept = 0;
    std::string from = KeptNames(t["from"], views, &kept);
    // A list that loses all its names drops the transition, while an absent "from" stays absent:
    // ["Favoritos", "Gone"] becomes ["Favoritos"], and ["Gone"] alone gives "".
    if (kept == 0) return "";
    out += "\"from\": " + from + ", ";
  }
  // Only "from" decides whether a transition survives; "show" and "hide" may both come out as [].
  return out + "\"show\": " + KeptNames(t["show"], views) +
         ", \"hide\": " + KeptNames(t["hide"], views) + "}";
}

}  // namespace

core::LugarRef MakePlace(int id, std::string name, core::PAQUETE paquete) {
  auto place = std::make_shared<core::Lugar>();
  place->id = id;
  place->name = name;
  place->paquete = paquete;
  return place;
}

std::string DirectoryGraph(std::string_view full_graph, const std::set<std::string>& views) {
  auto parsed = platform::JsonDocument::Parse(full_graph);
  // Text that does not parse gives an empty graph string.
  if (!parsed.ok()) return "";
  const platform::JsonValue root = parsed.value().root();
  std::string out = "{\"views\": {";
  std::size_t n = 0;
  for (const auto& m : root["views"].members()) {
    if (!views.count(std::string(m.key))) continue;
    out += (n++ ? ", " : "") + Quoted(m.key) + ": " + m.value.text();
  }
  // No view is named as a start view, whatever the full graph says.
  out += "}, \"start\": [], \"events\": {";
  n = 0;
  for (const auto& m : root["events"].members()) {
    std::vector<std::string> kept;
    // An event holds either one transition or an array of them; both forms are written back as an
    // array.
    if (m.value.is_array()) {
      for (platform::JsonValue t : m.value.elements())
        if (std::string one = Transition(t, views); !one.empty()) kept.push_back(one);
    } else if (std::string one = Transition(m.value, views); !one.empty()) {
      kept.push_back(one);
    }
    if (kept.empty()) continue;
    out += (n++ ? ", " : "") + Quoted(m.key) + ": [";
    for (std::size_t i = 0; i < kept.size(); ++i) out += (i ? ", " : "") + kept[i];
    out += "]";
  }
  return out + "}}";
}

void DirectoryTest::SetUp() {
  RuntimeTest::SetUp();
  const std::set<std::string> views = {"TabBar", "MenuPrincipal", "MenuCategory",
                                       "DetallesCategoria", "Favoritos"};
  UseOnlyLayouts(DirectoryLayouts(),
                 DirectoryGraph(ReadText(fs::path(PASEO_ASSETS_DIR) / "navigation.json"), views));
}

bool DirectoryTest::EnterHome() {
  // The destinations are loaded before the login, so the header has one to select when the home
  // opens. Each wait builds on the one before, and the first that fails ends the method with
  // false.
  RS().GetStates();
  if (!RunUntil([&] { return !DM().allEstados.empty(); })) return false;
  RS().NewLogin("30", "Mexico", "I prefer not to say");
  if (!RunUntil([&] { return Shown("MenuPrincipal"); })) return false;
  return RunUntil([&] {
    auto* home = Find("Canvas/MenuPrincipal");
    // The home clears needUpdateCategories when it has taken the categories up, so waiting for
    // categories alone could return before the tiles are there.
    return home && !DM().categorias.empty() && !DM().needUpdateCategories;
  });
}

void DirectoryTest::TypeAndSubmit(const engine::SceneObject& field, std::string_view text) {
  // The tap comes first so that `field` is being edited when the text and the Enter key arrive.
  Tap(field);
  shell->world().input().TextTyped(std::string(text));
  shell->world().input().KeyPressed(engine::Key::kEnter);
  RunFrames(1);
}

std::vector<std::string> DirectoryTest::TakeEvents() {
  // Read once per process from the full graph, not the cut-down one, so an event that leads to a
  // dropped view is still recognised.
  static const std::set<std::string> names = [] {
    std::set<std::string> all;
    auto parsed =
        platform::JsonDocument::Parse(ReadText(fs::path(PASEO_ASSETS_DIR) / "navigation.json"));
    if (parsed.ok())
      for (const auto& m : parsed.value().root()["events"].members()) all.emplace(m.key);
    return all;
  }();
  std::vector<std::string> events;
  const auto& lines = shell->log().lines();
  // The position moves past lines that are not events too; a line counts only if its whole text is
  // an event name.
  for (; log_seen_ < lines.size(); ++log_seen_)
    if (names.count(lines[log_seen_].text)) events.push_back(lines[log_seen_].text);
  return events;
}

bool DirectoryTest::OpenPlaceListWithoutSubcategories() {
  for (const core::CategoriaRef& c : DM().categorias) {
    if (c->is_map || c->has_subcategories) continue;
    // Does without the home's tiles: the category is stored first because the screen reads it when
    // the event shows it.
    DM().selectedCategoria = c;
    Send("SelectCategoryWithoutSubcategory");
    // An older request of this kind still in the log would end the wait at once, so a second use
    // needs ClearRequests before it.
    if (!RunUntil([&] { return !Requests("GETPLACESBYCATEGORY").empty(); })) return false;
    Settle();
    return true;
  }
  return false;
}

}  // namespace screens_test

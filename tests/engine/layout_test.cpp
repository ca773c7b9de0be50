// The layout loader: what a good file builds, and the error each kind of bad file gives.

#include "engine/layout.hpp"

#include <gtest/gtest.h>

#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"
#include "probe.hpp"

namespace engine_test {
namespace {

using engine::SceneObject;

class LayoutTest : public EngineTest, public ::testing::Test {
 protected:
  LayoutTest() {
    // Only Probe is added, yet the layouts below also use Text, Image and Button: a new registry
    // already knows the engine's own widgets.
    registry.Add<Probe>();
    // The options point at the fixture's registry and the loader captures `this`, so both are
    // valid only as long as the fixture lives.
    options.registry = &registry;
    options.picture_loader = [this](std::string_view path) -> engine::PictureResult {
      // Counted before the path is checked, so failed loads count as well.
      ++pictures_loaded;
      // `rfind` with position 0 tests whether the path starts with "ok/". Such a path gives a 4 x
      // 2 texture and any other fails, so a test picks the outcome through the path.
      if (path.rfind("ok/", 0) != 0) return {nullptr, "no such file"};
      return {engine::Texture::Create(4, 2), {}};
    };
  }
  // Parses the text directly without reading a file; "screen.json" is just the name that error
  // messages start with.
  engine::LoadResult Load(const std::string& json) {
    return engine::LoadLayoutText(world, json, "screen.json", options);
  }

  engine::ComponentRegistry registry;
  engine::LayoutOptions options;
  int pictures_loaded = 0;
};

// The first object refers to others that come later in the text, even to one under the second
// root, so references can be resolved only once all objects exist. "Canvas/Home#Probe" names a
// component on an object, and null is an empty reference. The two images share a picture path,
// written once as a plain string and once with a rect.
const char* kGoodLayout = R"({
  "objects": [
    { "name": "Canvas",
      "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
      "components": [ { "type": "Probe", "label": "canvas", "number": 3,
                        "target": "Canvas/Home/Title",
                        "peer": "Canvas/Home#Probe",
                        "graphic": "Canvas/Home/Title",
                        "targets": ["Canvas/Home", "Templates/Card", null] } ],
      "children": [
        { "name": "Home",
          "components": [ { "type": "Probe", "label": "home" } ],
          "children": [
            { "name": "Title",
              "components": [ { "type": "Text", "text": "Hola", "fontSize": 48,
                                "color": "#FF000080", "alignment": "MiddleCenter" } ] },
            { "name": "Go",
              "components": [ { "type": "Button", "interactable": false },
                              { "type": "Image", "sprite": "ok/go.png", "fillAmount": 0.25,
                                "color": [0, 0.5, 1, 1], "enabled": false },
                              { "type": "Image", "sprite": { "path": "ok/go.png",
                                                             "rect": [0, 0, 2, 2] } } ] } ] } ] },
    { "name": "Templates", "active": false,
      "children": [ { "name": "Card", "components": [ { "type": "Probe", "label": "card" } ] } ] }
  ]
})";

TEST_F(LayoutTest, BuildsObjectsComponentsAndFieldValues) {
  engine::LoadResult r = Load(kGoodLayout);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.objects.size(), 2u);
  SceneObject* title = world.Find("Canvas/Home/Title");
  ASSERT_NE(title, nullptr);
  auto* text = title->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Hola");
  EXPECT_EQ(text->fontSize, 48);
  EXPECT_EQ(text->alignment, engine::Alignment::kMiddleCenter);
  EXPECT_FLOAT_EQ(text->color.r, 1);
  // The alpha digits 80 are hexadecimal for 128, so the alpha is 128 / 255, about 0.502.
  EXPECT_NEAR(text->color.a, 128 / 255.f, 1e-6);

  SceneObject* go = world.Find("Canvas/Home/Go");
  ASSERT_NE(go, nullptr);
  EXPECT_FALSE(go->GetComponent<engine::Button>()->interactable);
  auto images = go->GetComponents<engine::Image>();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_FALSE(images[0]->enabled());
  EXPECT_FLOAT_EQ(images[0]->fillAmount(), 0.25f);
  EXPECT_EQ(images[0]->sprite.path, "ok/go.png");
  EXPECT_EQ(images[0]->sprite.texture, images[1]->sprite.texture) << "one load per path";
  EXPECT_EQ(images[1]->sprite.Area(), (engine::PixelRect{0, 0, 2, 2}));
  // Two images use "ok/go.png", but the loader ran once, so both share one texture.
  EXPECT_EQ(pictures_loaded, 1);

  Probe& canvas = ProbeOf(*world.Find("Canvas"));
  EXPECT_EQ(canvas.number, 3);
  EXPECT_EQ(canvas.target.get(), title);
  // The JSON gives only an object path; the loader picks the component on that object which fits
  // the field's type, here its Text.
  EXPECT_EQ(canvas.graphic.get(), text) << "a Graphic field takes any widget";
  EXPECT_EQ(canvas.peer.get(), &ProbeOf(*world.Find("Canvas/Home")));
  ASSERT_EQ(canvas.targets.size(), 3u);
  EXPECT_EQ(canvas.targets[1].get(), world.Find("Templates/Card"));
  // A null entry keeps its place in the list as an empty reference, which is why the size is 3.
  EXPECT_FALSE(canvas.targets[2]);
  EXPECT_EQ(world.Find("Canvas")->rect().anchorMax, (engine::Vec2{1, 1}));
}

TEST_F(LayoutTest, LifeCycleStartsOnceTheWholeFileIsBuilt) {
  ASSERT_TRUE(Load(kGoodLayout).ok());
  // The steps carry the probes' labels, "canvas" and not the object name "Canvas", so the fields
  // were filled in before the life cycle began. Parents come before their children.
  EXPECT_EQ(Take(), (Steps{"canvas:create", "canvas:show", "home:create", "home:show"}))
      << "the inactive template is not created";
}

// "Holder" is not in the JSON, so the path has to be looked up among the objects the world held
// before the load.
TEST_F(LayoutTest, ReferencesMayNameObjectsAlreadyInTheWorld) {
  SceneObject& holder = world.CreateObject("Holder");
  engine::LoadResult r = Load(R"({"objects": [{"name": "Screen", "components": [
      {"type": "Probe", "target": "Holder"}]}]})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(ProbeOf(*world.Find("Screen")).target.get(), &holder);
}

TEST_F(LayoutTest, ObjectsGoUnderTheGivenParent) {
  SceneObject& canvas = world.CreateObject("Canvas");
  // Without a parent the loaded objects become roots of the world; with one they become its
  // children, and the path to them starts at the parent.
  options.parent = &canvas;
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Home"}]})").ok());
  EXPECT_NE(world.Find("Canvas/Home"), nullptr);
}

// A faulty layout and the message it must give. `name` becomes the suffix of the test's name.
struct ErrorCase {
  const char* name;
  const char* json;
  const char* error;  // the whole message
};

class LayoutErrorTest : public LayoutTest, public ::testing::WithParamInterface<ErrorCase> {};

// The world holds one root before the load. A count of 1 afterwards shows that the failed load
// removed what it had built and left the existing object alone.
TEST_P(LayoutErrorTest, NamesTheFileAndTheObjectAndAddsNothing) {
  SceneObject& existing = world.CreateObject("Existing");
  (void)existing;
  engine::LoadResult r = Load(GetParam().json);
  EXPECT_EQ(r.error, GetParam().error);
  EXPECT_TRUE(r.objects.empty());
  EXPECT_EQ(world.root_count(), 1u);
}

// A screen object holding whatever component JSON a case needs.
#define SCREEN(components)                                                                      \
  R"({"objects": [{"name": "Canvas", "children": [{"name": "Home", "components": [)" components \
  "]}]}]}"

// The messages narrow down from the file to the object's path, the component and the field, and
// stop at the level where the fault lies: an unknown top key names only the file, a bad field
// names all four. Since messages are compared whole, a change of wording in the loader has to be
// repeated here. SCREEN joins its argument to the surrounding text as adjacent string literals, so
// the argument must be a literal too.
INSTANTIATE_TEST_SUITE_P(
    Errors, LayoutErrorTest,
    ::testing::Values(
        ErrorCase{"MalformedJson", R"({"objects": [)",
                  "screen.json: malformed JSON: The JSON document has an improper structure: "
                  "missing or superfluous commas, braces, missing keys, etc."},
        ErrorCase{"UnknownType", SCREEN(R"({"type": "Slider"})"),
                  "screen.json: Canvas/Home: unknown component type 'Slider'"},
        ErrorCase{"UnknownField", SCREEN(R"({"type": "Text", "colour": "#FFFFFF"})"),
                  "screen.json: Canvas/Home: component Text: unknown field 'colour'"},
        ErrorCase{"TextForInteger", SCREEN(R"({"type": "Text", "fontSize": "big"})"),
                  "screen.json: Canvas/Home: component Text: field 'fontSize': expected integer"},
        ErrorCase{"FractionForInteger", SCREEN(R"({"type": "Text", "fontSize": 3.5})"),
                  "screen.json: Canvas/Home: component Text: field 'fontSize': expected integer"},
        ErrorCase{"NumberForBool", SCREEN(R"({"type": "Text", "wrap": 1})"),
                  "screen.json: Canvas/Home: component Text: field 'wrap': expected bool"},
        ErrorCase{"BadColour", SCREEN(R"({"type": "Text", "color": "#12"})"),
                  "screen.json: Canvas/Home: component Text: field 'color': expected colour"},
        ErrorCase{"UnknownEnumName", SCREEN(R"({"type": "Text", "alignment": "Middle"})"),
                  "screen.json: Canvas/Home: component Text: field 'alignment': unknown value "
                  "'Middle'"},
        ErrorCase{"MissingReference", SCREEN(R"({"type": "Probe", "target": "Canvas/Nope"})"),
                  "screen.json: Canvas/Home: component Probe: field 'target': no object at "
                  "'Canvas/Nope'"},
        ErrorCase{"ReferenceToObjectWithoutThatComponent",
                  SCREEN(R"({"type": "Probe", "peer": "Canvas"})"),
                  "screen.json: Canvas/Home: component Probe: field 'peer': 'Canvas' has no "
                  "Probe"},
        ErrorCase{"ReferenceToObjectWithoutAWidget",
                  SCREEN(R"({"type": "Probe", "graphic": "Canvas"})"),
                  "screen.json: Canvas/Home: component Probe: field 'graphic': 'Canvas' has no "
                  "Graphic"},
        ErrorCase{"MissingReferenceInList",
                  SCREEN(R"({"type": "Probe", "targets": ["Canvas", "Gone"]})"),
                  "screen.json: Canvas/Home: component Probe: field 'targets': no object at "
                  "'Gone'"},
        ErrorCase{"NumberForReference", SCREEN(R"({"type": "Probe", "target": 5})"),
                  "screen.json: Canvas/Home: component Probe: field 'target': expected an "
                  "object path or null"},
        ErrorCase{"PictureThatDoesNotLoad", SCREEN(R"({"type": "Image", "sprite": "gone.png"})"),
                  "screen.json: Canvas/Home: component Image: field 'sprite': cannot load "
                  "picture 'gone.png': no such file"},
        ErrorCase{"FieldGivenTwice", SCREEN(R"({"type": "Text", "text": "a", "text": "b"})"),
                  "screen.json: Canvas/Home: component Text: field 'text' given twice"},
        ErrorCase{"ComponentWithoutType", SCREEN(R"({"text": "a"})"),
                  "screen.json: Canvas/Home: a component needs a 'type'"},
        ErrorCase{"RectTransformAsComponent", SCREEN(R"({"type": "RectTransform"})"),
                  "screen.json: Canvas/Home: component RectTransform: set it with the "
                  "object's 'rect'"},
        ErrorCase{"ShortVector", R"({"objects": [{"name": "A", "rect": {"sizeDelta": [1]}}]})",
                  "screen.json: A: rect: field 'sizeDelta': expected [x, y]"},
        ErrorCase{"UnknownObjectKey", R"({"objects": [{"name": "A", "actve": false}]})",
                  "screen.json: A: unknown key 'actve'"},
        ErrorCase{"ObjectWithoutName", R"({"objects": [{"active": false}]})",
                  "screen.json: objects: an object needs a 'name' without '/'"},
        ErrorCase{"UnknownTopKey", R"({"object": []})", "screen.json: unknown key 'object'"},
        ErrorCase{"NoObjects", R"({})", "screen.json: no 'objects'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, AnImageCanBeFilledFromTheLayout) {
  // The member `type` is written as "imageType" in a layout, because the key "type" already names
  // the component.
  engine::LoadResult r = Load(R"({"objects": [{"name": "Bar", "components": [
      {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25}]}]})");
  ASSERT_TRUE(r.ok()) << r.error;
  auto* image = r.objects.front()->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->type, engine::ImageType::kFilled);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
}

// Loading from a file puts the path it was given at the start of the message, where the other
// tests see "screen.json". The missing file is reported in the result like any other load error.
TEST_F(LayoutTest, MissingFileIsAnError) {
  engine::LoadResult r = engine::LoadLayoutFile(world, "/nonexistent/screen.json", options);
  EXPECT_EQ(r.error, "/nonexistent/screen.json: cannot read the file");
}

TEST_F(LayoutTest, SpriteWithoutPictureLoaderIsAnError) {
  // The path "ok/a.png" would load with the fixture's loader, so its removal is the only cause of
  // the error. A layout without sprites needs no loader; the message names the picture that asked
  // for one.
  options.picture_loader = nullptr;
  engine::LoadResult r = Load(SCREEN(R"({"type": "Image", "sprite": "ok/a.png"})"));
  EXPECT_EQ(r.error,
            "screen.json: Canvas/Home: component Image: field 'sprite': no picture loader to "
            "read 'ok/a.png'");
}

}  // namespace
}  // namespace engine_test

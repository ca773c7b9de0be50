// Copies of templates: subtree, field values, and where the copies' references point.

#include "engine/instantiate.hpp"

#include <gtest/gtest.h>

#include "engine/widgets/button.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"
#include "probe.hpp"

namespace engine_test {
namespace {

using engine::SceneObject;

// Holds a template whose references point both into its own subtree and out of it, so a copy has
// to treat the two kinds differently. `list` is an active parent for copies, while `templates` is
// an inactive one.
class InstantiateTest : public EngineTest, public ::testing::Test {
 protected:
  // templates (inactive) / card [probe "card"] / label [probe "label", Text]
  InstantiateTest() {
    templates = &world.CreateObject("templates");
    // Switched off before the card is made, so the template's own probes do not start their life
    // cycle.
    templates->SetActive(false);
    outside = &world.CreateObject("outside");
    card = &Make("card", templates);
    label = &Make("label", card);
    auto& text = label->AddComponent<engine::Text>();
    text.text = "hola";
    text.fontSize = 40;
    text.alignment = engine::Alignment::kMiddleCenter;
    Probe& p = ProbeOf(*card);
    p.number = 7;
    p.target = label;                    // inside the template
    p.peer = &ProbeOf(*label);           // inside
    p.targets = {label, outside, card};  // inside, outside, the root itself
    ProbeOf(*label).target = outside;    // outside
    card->rect().sizeDelta = {300, 120};
    list = &world.CreateObject("list");
    // Drops whatever the setup recorded, so the tests see only the steps of their copies.
    Take();
  }
  SceneObject* templates;
  SceneObject* outside;
  SceneObject* card;
  SceneObject* label;
  SceneObject* list;
};

TEST_F(InstantiateTest, CopiesTheSubtreeWithFieldValues) {
  SceneObject& copy = engine::Instantiate(*card, list);
  EXPECT_EQ(copy.parent(), list);
  EXPECT_EQ(copy.name(), "card");
  ASSERT_EQ(copy.child_count(), 1u);
  SceneObject& copied_label = copy.child(0);
  auto* text = copied_label.GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "hola");
  EXPECT_EQ(text->fontSize, 40);
  EXPECT_EQ(text->alignment, engine::Alignment::kMiddleCenter);
  EXPECT_EQ(ProbeOf(copy).number, 7);
  EXPECT_EQ(copy.rect().sizeDelta, (engine::Vec2{300, 120}));
  EXPECT_EQ(card->child_count(), 1u) << "the template is untouched";
}

// A reference into the template's subtree is redirected to the matching copy, including one to the
// root itself. A reference to `outside` keeps its target. Lists follow the same rule entry by
// entry and keep their order.
TEST_F(InstantiateTest, ReferencesInsideTheCopyPointAtTheCopiesAndOthersStay) {
  SceneObject& copy = engine::Instantiate(*card, list);
  SceneObject& copied_label = copy.child(0);
  Probe& p = ProbeOf(copy);
  EXPECT_EQ(p.target.get(), &copied_label);
  EXPECT_EQ(p.peer.get(), &ProbeOf(copied_label));
  ASSERT_EQ(p.targets.size(), 3u);
  EXPECT_EQ(p.targets[0].get(), &copied_label);
  EXPECT_EQ(p.targets[1].get(), outside);
  EXPECT_EQ(p.targets[2].get(), &copy);
  EXPECT_EQ(ProbeOf(copied_label).target.get(), outside);
}

TEST_F(InstantiateTest, CopyStartsItsLifeCycleWhereItIsPlaced) {
  engine::Instantiate(*card, list);
  // The parent is created and shown before its child.
  EXPECT_EQ(Take(), (Steps{"card:create", "card:show", "label:create", "label:show"}));
  engine::Instantiate(*card, templates);
  EXPECT_TRUE(Take().empty()) << "a copy under an inactive parent waits";
}

TEST_F(InstantiateTest, CopyKeepsActiveAndEnabledFlags) {
  label->SetActive(false);
  ProbeOf(*card).SetEnabled(false);
  SceneObject& copy = engine::Instantiate(*card, list);
  EXPECT_FALSE(copy.child(0).active_self());
  EXPECT_FALSE(ProbeOf(copy).enabled());
  // The card's probe is disabled, so it is created but not shown. The label is inactive, so its
  // probe is not even created.
  EXPECT_EQ(Take(), (Steps{"card:create"}));
}

// `interactable` is a field value and is copied; listeners are not, so code that instantiates a
// button has to add its own.
TEST_F(InstantiateTest, HandlersAddedInCodeAreNotCopied) {
  auto& button = card->AddComponent<engine::Button>();
  button.interactable = false;
  button.AddListener([] {});
  SceneObject& copy = engine::Instantiate(*card, list);
  auto* copied = copy.GetComponent<engine::Button>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->interactable);
  EXPECT_EQ(copied->listener_count(), 0u);
}

TEST_F(InstantiateTest, DestroyingACopyLeavesTheTemplate) {
  SceneObject& copy = engine::Instantiate(*card, list);
  // Taken before the destruction, so the test can see that the copy is gone without touching the
  // dead object.
  engine::Ref<SceneObject> ref(&copy);
  world.Destroy(copy);
  world.Frame(0.005);
  EXPECT_FALSE(ref);
  EXPECT_EQ(list->child_count(), 0u);
  EXPECT_EQ(templates->child_count(), 1u);
}

}  // namespace
}  // namespace engine_test

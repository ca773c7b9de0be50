// Order of the life-cycle steps: each case compares the whole list of recorded steps.

#include "engine/lifecycle.hpp"

#include <gtest/gtest.h>

#include "engine/instantiate.hpp"
#include "probe.hpp"

namespace engine_test {
namespace {

using engine::SceneObject;

// Checks the order in which a World runs the life-cycle steps of its components, and what is left
// of the scene afterwards. The cases build a small tree, mostly of probes that append to the
// fixture's step list, then change the tree or run frames and compare that list whole, so an extra
// step fails just as a misplaced one does. Take() empties the list, so a call after the set-up
// leaves only the steps of the action under test. The later cases look at the lists kept from
// frame to frame and at how much of the scene is walked to make them.
class LifecycleTest : public EngineTest, public ::testing::Test {};

TEST_F(LifecycleTest, AttachingATreeCreatesAndShowsParentFirst) {
  auto a = Detached("A");
  world.Attach(Detached("B"), a.get());
  world.Attach(Detached("C"), &a->child(0));
  world.Attach(Detached("D"), a.get());
  EXPECT_TRUE(Take().empty()) << "nothing runs while the tree is being built";

  world.Attach(std::move(a), nullptr);
  // The walk goes down before it goes across: C, below B, comes before B's sibling D. An object
  // gets both its create and its show step before its children get theirs.
  EXPECT_EQ(Take(), (Steps{"A:create", "A:show", "B:create", "B:show", "C:create", "C:show",
                           "D:create", "D:show"}));
}

TEST_F(LifecycleTest, DeactivatingHidesChildrenFirstAndReactivatingOnlyShows) {
  SceneObject& a = Make("A");
  SceneObject& b = Make("B", &a);
  Make("C", &b);
  Take();

  a.SetActive(false);
  // Hiding runs the walk backwards, so children hide while their parent is still shown.
  EXPECT_EQ(Take(), (Steps{"C:hide", "B:hide", "A:hide"}));
  a.SetActive(true);
  EXPECT_EQ(Take(), (Steps{"A:show", "B:show", "C:show"}));
}

TEST_F(LifecycleTest, ObjectLoadedInactiveIsCreatedWhenFirstActivated) {
  SceneObject& a = Make("A");
  SceneObject& b = Make("B", &a, false, /*active=*/false);
  Make("C", &b);
  EXPECT_EQ(Take(), (Steps{"A:create", "A:show"}));

  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"A:first"}));

  b.SetActive(true);
  EXPECT_EQ(Take(), (Steps{"B:create", "B:show", "C:create", "C:show"}));
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"B:first", "C:first"}));
}

TEST_F(LifecycleTest, ChildOfInactiveParentStaysUncreatedWhateverItsOwnFlag) {
  SceneObject& a = Make("A", nullptr, false, /*active=*/false);
  SceneObject& b = Make("B", &a);
  // Toggling B's own flag below an inactive parent changes active_self() but not
  // active_in_hierarchy(), and creation depends on the latter.
  b.SetActive(false);
  b.SetActive(true);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(b.active_in_hierarchy());
  EXPECT_TRUE(b.active_self());
}

TEST_F(LifecycleTest, FirstFrameRunsOnceBeforeTheFirstPerFrameStep) {
  Make("A", nullptr, /*frames=*/true);
  Take();
  world.Frame(0.005);
  world.Frame(0.005);
  // This probe would record fixed steps as well. Two frames of 0.005 add up to 0.01, too little
  // for one to fall due at the default step length.
  EXPECT_EQ(Take(), (Steps{"A:first", "A:frame", "A:frame"}));
}

TEST_F(LifecycleTest, FirstFrameWaitsWhileHiddenAndRunsOnceShownAgain) {
  SceneObject& a = Make("A", nullptr, /*frames=*/true);
  // Hidden before any frame has run, A still owes its first-frame step.
  a.SetActive(false);
  Take();
  world.Frame(0.005);
  EXPECT_TRUE(Take().empty());
  a.SetActive(true);
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"A:show", "A:first", "A:frame"}));
}

// A component made during a frame gets its first-frame step in the next one, so the code that
// made it can still fill its fields.
class Spawner : public engine::Component {
 public:
  engine::Ref<SceneObject> made;
  PASEO_COMPONENT(Spawner)

 protected:
  void OnFrame() override {
    if (made) return;
    SceneObject& o = world().CreateObject("made", &object());
    // The parent is already shown, so adding the probe runs its create and show steps on the spot,
    // before the label is set. They are therefore recorded under the default label "?".
    Probe& p = o.AddComponent<Probe>();
    p.label = "late";
    made = &o;
    Record("spawned");
  }
};

TEST_F(LifecycleTest, ComponentMadeInAStepGetsItsFirstFrameInTheNextFrame) {
  SceneObject& root = world.CreateObject("root");
  root.AddComponent<Spawner>();
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"?:create", "?:show", "spawned"}));
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"late:first"}));
}

TEST_F(LifecycleTest, TemplateCopyCanBeFilledBeforeItsFirstFrame) {
  SceneObject& list = Make("list");
  SceneObject& templates = world.CreateObject("templates");
  templates.SetActive(false);
  SceneObject& templ = Make("entry", &templates);
  Take();
  // The copy carries the template's label and is created and shown inside this call, because its
  // new parent is shown. Those two steps read "entry", while the first-frame step, run later,
  // reads "filled". The template stays uncreated under its inactive parent.
  SceneObject& entry = engine::Instantiate(templ, &list);
  ProbeOf(entry).label = "filled";
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"entry:create", "entry:show", "list:first", "filled:first"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
  SceneObject& a = Make("A", nullptr, /*frames=*/true);
  SceneObject& b = Make("B", &a, /*frames=*/true);
  world.Frame(0.005);
  Take();
  engine::Ref<SceneObject> ra(&a), rb(&b);
  engine::Ref<Probe> pa(&ProbeOf(a));

  world.Destroy(a);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(ra && rb && pa) << "still there until the end of the frame";
  EXPECT_EQ(world.Find("A/B"), &b);

  world.Frame(0.005);
  // Both objects still get their per-frame step. The tear-down then goes over the tree twice,
  // children first: the hide steps of both objects, then the destroy steps. The references a and b
  // must not be used from here on, so the checks go through the Refs.
  EXPECT_EQ(Take(), (Steps{"A:frame", "B:frame", "B:hide", "A:hide", "B:destroy", "A:destroy"}));
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(pa);
  EXPECT_EQ(world.Find("A"), nullptr);
  EXPECT_EQ(world.root_count(), 0u);
}

// With no create step run there is nothing to undo, so hide and destroy are left out too, but the
// object itself still goes.
TEST_F(LifecycleTest, DestroyingANeverCreatedObjectRunsNoStep) {
  SceneObject& a = Make("A", nullptr, false, /*active=*/false);
  world.Destroy(a);
  world.Frame(0.005);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.root_count(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  SceneObject& a = Make("A");
  Take();
  engine::Ref<Probe> p(&ProbeOf(a));
  // A component's destruction is also put off to the end of the frame, so A gets its first-frame
  // step before it hides.
  world.Destroy(*p);
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"A:first", "A:hide", "A:destroy"}));
  EXPECT_FALSE(p);
  EXPECT_EQ(a.component_count(), 1u) << "only the RectTransform is left";
}

TEST_F(LifecycleTest, DisablingAComponentHidesItAndStopsItsSteps) {
  SceneObject& a = Make("A", nullptr, /*frames=*/true);
  world.Frame(0.005);
  Take();
  ProbeOf(a).SetEnabled(false);
  // The frame run while disabled leaves no per-frame or fixed step. Enabling again shows the
  // component without a second first-frame step, since that one ran earlier.
  world.Frame(0.02);
  ProbeOf(a).SetEnabled(true);
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"A:hide", "A:show", "A:frame"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotShown) {
  auto o = Detached("A");
  // Cleared before the object joins the scene. Creation follows the object's active state, while
  // the show step also needs the component to be enabled.
  ProbeOf(*o).SetEnabled(false);
  world.Attach(std::move(o), nullptr);
  EXPECT_EQ(Take(), (Steps{"A:create"}));
}

TEST_F(LifecycleTest, ReparentingFollowsTheNewParentsState) {
  SceneObject& shown = Make("shown");
  SceneObject& hidden = Make("hidden", nullptr, false, /*active=*/false);
  SceneObject& child = Make("child", &shown);
  Take();
  // Moving from a shown to a hidden parent counts as hiding. As a root the child has no parent to
  // hide it, so it is shown again, without another create step.
  child.SetParent(&hidden);
  EXPECT_EQ(Take(), (Steps{"child:hide"}));
  child.SetParent(nullptr);
  EXPECT_EQ(Take(), (Steps{"child:show"}));
  EXPECT_EQ(world.Find("child"), &child);
  child.SetParent(&child);
  EXPECT_EQ(child.parent(), nullptr) << "an object cannot become its own child";
}

// A step that turns its own object off: the hide steps still come in order, once each.
class SelfHider : public engine::Component {
 public:
  PASEO_COMPONENT(SelfHider)

 protected:
  void OnShow() override {
    Record("hider:show");
    // This runs while the attach is still handing out show steps, so the object goes inactive
    // before the walk reaches its child.
    object().SetActive(false);
  }
  void OnHide() override { Record("hider:hide"); }
};

TEST_F(LifecycleTest, StepThatDeactivatesItsOwnObjectHidesEveryComponentOnce) {
  auto o = Detached("A");
  o->AddComponent<SelfHider>();
  world.Attach(Detached("B"), o.get());
  world.Attach(std::move(o), nullptr);
  // B is missing because its parent is inactive by the time its turn comes. Within one object the
  // hide steps follow component order, probe first, unlike the children-first order between
  // objects.
  EXPECT_EQ(Take(), (Steps{"A:create", "A:show", "hider:show", "A:hide", "hider:hide"}));
}

TEST_F(LifecycleTest, UnloadingTheSceneKeepsKeptObjects) {
  SceneObject& holder = Make("holder");
  holder.KeepAcrossScenes();
  Make("screen");
  Take();
  // Unloading also takes effect at the end of a frame, so "screen" still gets its first-frame
  // step. The kept holder gets no hide or destroy step.
  world.UnloadScene();
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"holder:first", "screen:first", "screen:hide", "screen:destroy"}));
  ASSERT_EQ(world.root_count(), 1u);
  EXPECT_EQ(&world.root(0), &holder);
}

TEST_F(LifecycleTest, FindWalksPathsFromTheRoots) {
  SceneObject& canvas = world.CreateObject("Canvas");
  SceneObject& home = world.CreateObject("Home", &canvas);
  SceneObject& title = world.CreateObject("Title", &home);
  // World::Find matches the first part of a path against the roots, so "Home", a child, is not
  // found by itself. SceneObject::Find starts from the object's own children instead.
  EXPECT_EQ(world.Find("Canvas/Home/Title"), &title);
  EXPECT_EQ(canvas.Find("Home/Title"), &title);
  EXPECT_EQ(world.Find("Canvas/Nope"), nullptr);
  EXPECT_EQ(world.Find("Home"), nullptr);
  EXPECT_EQ(title.path(), "Canvas/Home/Title");
}

TEST_F(LifecycleTest, ExceptionInAStepIsLoggedAndTheFrameGoesOn) {
  class Thrower : public engine::Component {
   public:
    PASEO_COMPONENT(Thrower)
   protected:
    void OnFrame() override { throw std::runtime_error("boom"); }
  };
  SceneObject& a = world.CreateObject("A");
  // The throwing object comes first in the walk, so B's steps in both frames show that neither the
  // rest of the phase nor the next frame was lost.
  a.AddComponent<Thrower>();
  Make("B", nullptr, /*frames=*/true);
  world.Frame(0.005);
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"B:create", "B:show", "B:first", "B:frame", "B:frame"}));
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find("boom"), std::string::npos);
}

TEST_F(LifecycleTest, FrameCalledFromAStepIsRefused) {
  class Nester : public engine::Component {
   public:
    PASEO_COMPONENT(Nester)
   protected:
    void OnFrame() override { world().Frame(1); }
  };
  world.CreateObject("A").AddComponent<Nester>();
  world.Frame(0.005);
  world.Frame(0.005);
  EXPECT_EQ(world.frame_count(), 2u);
  // Had the nested calls run, they would have added 1 each. The time is 0.005 + 0.005 = 0.01, with
  // one message per refused call.
  EXPECT_DOUBLE_EQ(world.time(), 0.01);
  EXPECT_EQ(log, (std::vector<std::string>(2, "World::Frame called from inside a frame; ignored")));
}

// ---- The phases' lists, kept between frames -------------------------------------------------
// Each case changes the scene between two frames; the next frame's steps must follow the change
// in walk order, as a walk of the whole scene would.

struct KeptListCase {
  const char* name;
  void (*change)(engine::World& world);
  Steps expected;  // the frame after the change
};

// Roots A (children A1, A2) and B (hidden, child B1); every probe records its frames.
class KeptListTest : public EngineTest, public ::testing::TestWithParam<KeptListCase> {
 protected:
  KeptListTest() {
    SceneObject& a = Make("A", nullptr, true);
    Make("A1", &a, true);
    Make("A2", &a, true);
    SceneObject& b = Make("B", nullptr, true, /*active=*/false);
    Make("B1", &b, true);
    world.SetFixedStep(0);
    // The first frame gets the first-frame steps of A, A1 and A2 out of the way, and the second
    // runs with nothing new. B and B1 are uncreated and still owe theirs.
    world.Frame(0.005);
    world.Frame(0.005);
    Take();
  }
};

TEST_P(KeptListTest, NextFrameFollowsTheChange) {
  GetParam().change(world);
  // Drops what the change itself recorded, such as "B:create" or "A1:hide", so the comparison
  // covers the frame alone.
  Take();
  world.Frame(0.005);
  EXPECT_EQ(Take(), GetParam().expected);
}

// The path must lead to an existing object, as the result is used without a check. Inactive
// objects are found too, which the cases using "B" rely on.
SceneObject& At(engine::World& w, const char* path) { return *w.Find(path); }

// First-frame steps are a phase that covers the whole scene before the per-frame phase starts:
// with B shown, "B:first" and "B1:first" come before "A:frame", though A precedes B in the walk.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeptListTest,
    ::testing::Values(
        KeptListCase{"Nothing", [](engine::World&) {}, {"A:frame", "A1:frame", "A2:frame"}},
        KeptListCase{"HiddenRootShown",
                     [](engine::World& w) { At(w, "B").SetActive(true); },
                     {"B:first", "B1:first", "A:frame", "A1:frame", "A2:frame", "B:frame",
                      "B1:frame"}},
        KeptListCase{"ChildHidden",
                     [](engine::World& w) { At(w, "A/A1").SetActive(false); },
                     {"A:frame", "A2:frame"}},
        KeptListCase{"ParentHidden",
                     [](engine::World& w) { At(w, "A").SetActive(false); },
                     {}},
        KeptListCase{"HiddenAndShownAgain",
                     [](engine::World& w) {
                       At(w, "A/A1").SetActive(false);
                       At(w, "A/A1").SetActive(true);
                     },
                     {"A:frame", "A1:frame", "A2:frame"}},
        KeptListCase{"SiblingsReordered",
                     [](engine::World& w) { At(w, "A/A2").SetSiblingIndex(0); },
                     {"A:frame", "A2:frame", "A1:frame"}},
        KeptListCase{"MovedUnderAnotherParent",
                     [](engine::World& w) {
                       At(w, "B").SetActive(true);
                       // A1 goes behind B1 as the last child of B. It has had its first-frame
                       // step, so only B and B1 get one.
                       At(w, "A/A1").SetParent(&At(w, "B"));
                     },
                     {"B:first", "B1:first", "A:frame", "A2:frame", "B:frame", "B1:frame",
                      "A1:frame"}},
        KeptListCase{"MovedUnderAHiddenParent",
                     [](engine::World& w) { At(w, "A/A1").SetParent(&At(w, "B")); },
                     {"A:frame", "A2:frame"}},
        KeptListCase{"ComponentAddedToAShownObject",
                     [](engine::World& w) {
                       // Components of one object run in the order they were added, so "extra"
                       // comes after A1's own probe and before A2.
                       Probe& p = At(w, "A/A1").AddComponent<Probe>();
                       p.label = "extra";
                       p.frames = true;
                     },
                     {"extra:first", "A:frame", "A1:frame", "extra:frame", "A2:frame"}},
        KeptListCase{"ComponentDisabled",
                     [](engine::World& w) { At(w, "A/A2").GetComponent<Probe>()->SetEnabled(false); },
                     {"A:frame", "A1:frame"}},
        KeptListCase{"ObjectDestroyed",
                     [](engine::World& w) { w.Destroy(At(w, "A/A1")); },
                     // Destruction waits for the end of the frame that asked for it.
                     {"A:frame", "A1:frame", "A2:frame", "A1:hide", "A1:destroy"}},
        KeptListCase{"ObjectAttachedUnderAShownParent",
                     [](engine::World& w) {
                       auto o = w.CreateDetached("N");
                       Probe& p = o->AddComponent<Probe>();
                       p.label = "N";
                       p.frames = true;
                       w.Attach(std::move(o), &At(w, "A/A1"));
                     },
                     {"N:first", "A:frame", "A1:frame", "N:frame", "A2:frame"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, DestroyedObjectIsGoneFromTheNextFramesSteps) {
  SceneObject& a = Make("A", nullptr, true);
  Make("B", nullptr, true);
  world.Frame(0.005);
  world.Destroy(a);
  world.Frame(0.005);
  // A went at the end of the second frame. The third must not reach it through a list kept from
  // before.
  Take();
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"B:frame"}));
}

// A component shown by an earlier component's step in the same phase waits for the next frame,
// like one created there.
class Shower : public engine::Component {
 public:
  engine::Ref<SceneObject> target;
  PASEO_COMPONENT(Shower)

 protected:
  void OnFrame() override {
    if (target && !target->active_self()) target->SetActive(true);
  }
};

TEST_F(LifecycleTest, ObjectShownDuringAPhaseGetsItsStepsFromTheNextFrame) {
  SceneObject& early = world.CreateObject("early");
  SceneObject& late = Make("late", nullptr, true);
  late.SetActive(false);
  world.SetFixedStep(0);
  world.Frame(0.005);
  early.AddComponent<Shower>().target = &late;
  Take();
  // "early" precedes "late" among the roots, so it shows "late" before the per-frame phase would
  // have come to it. Even so, just the show step is recorded in this frame.
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"late:show"}));
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"late:first", "late:frame"}));
}

TEST_F(LifecycleTest, IdleFramesMakeNoListsAndHiddenSubtreesAreNeverWalked) {
  SceneObject& shown = Make("shown");
  SceneObject& hidden = Make("hidden", nullptr, false, /*active=*/false);
  for (int i = 0; i < 50; ++i) Make("h" + std::to_string(i), &hidden);
  Make("child", &shown);
  world.Frame(0.005);
  const auto after_first = world.walk_stats();
  EXPECT_EQ(after_first.objects_visited, 2u) << "only 'shown' and 'child'";
  for (int i = 0; i < 5; ++i) world.Frame(0.02);
  EXPECT_EQ(world.walk_stats().rebuilds, after_first.rebuilds) << "nothing changed";

  hidden.SetActive(true);
  world.Frame(0.005);
  // The 2 objects from before plus the hidden root and its 50 children make 53. The count covers
  // one walk: added to the earlier 2 it would be 55.
  EXPECT_EQ(world.walk_stats().objects_visited, 53u);
  EXPECT_GT(world.walk_stats().rebuilds, after_first.rebuilds);
}

}  // namespace
}  // namespace engine_test

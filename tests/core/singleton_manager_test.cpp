/*
 * Checks which SingletonManager the static `singleton` refers to while holders are created,
 * doubled and destroyed. AddHolder builds a holder's object and activates it, and the tests then
 * drive the world with Frame and UnloadScene and look at what is left. The static reference
 * outlives any one world, so each test builds its own, and the last one checks that nothing stays
 * behind.
 */
#include "core/singleton_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_manager.hpp"
#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace core {
namespace {

// Records the steps it gets, to show that a duplicate holder's services take none after
// their creation.
class StepProbe : public engine::Component {
 public:
  std::vector<std::string>* steps = nullptr;
  PASEO_COMPONENT(StepProbe)

 protected:
  void OnFirstFrame() override { steps->push_back("first frame"); }
  void OnFrame() override { steps->push_back("frame"); }
};

// Builds a holder object with a data store, inactive, then activates it (its creation step).
engine::SceneObject& AddHolder(engine::World& world, const char* name,
                               std::vector<std::string>* steps) {
  engine::SceneObject& services = world.CreateObject(name);
  services.SetActive(false);
  auto& holder = services.AddComponent<SingletonManager>();
  auto& dm = services.AddComponent<DataManager>();
  // DM and steps are filled in before activation, because the creation step runs inside
  // SetActive(true) and StepProbe uses steps without a null check.
  holder.DM = &dm;
  services.AddComponent<StepProbe>().steps = steps;
  services.SetActive(true);
  return services;
}

TEST(SingletonManager, FirstHolderRegistersAndSurvivesSceneChanges) {
  engine::World world;
  std::vector<std::string> steps;
  engine::SceneObject& services = AddHolder(world, "Services", &steps);
  ASSERT_TRUE(SingletonManager::singleton);
  EXPECT_EQ(&SingletonManager::singleton->object(), &services);
  EXPECT_TRUE(services.kept_across_scenes());

  engine::SceneObject& screen = world.CreateObject("Screen");
  // A Ref turns false once its object is destroyed, which the plain reference cannot show.
  engine::Ref<engine::SceneObject> screen_ref(screen);
  world.UnloadScene();
  world.Frame(0.02);
  EXPECT_FALSE(screen_ref);
  ASSERT_TRUE(SingletonManager::singleton);
  EXPECT_EQ(&SingletonManager::singleton->object(), &services);
}

TEST(SingletonManager, HolderDeepInATreeKeepsItsRoot) {
  engine::World world;
  engine::SceneObject& root = world.CreateObject("App");
  root.SetActive(false);
  // The holder sits on a child here, yet the root is what must be kept, since a child cannot
  // outlive its parent's tree.
  engine::SceneObject& services = world.CreateObject("Services", &root);
  services.AddComponent<SingletonManager>();
  root.SetActive(true);
  EXPECT_TRUE(root.kept_across_scenes());
}

TEST(SingletonManager, SecondHolderDestroysItsOwnObjectAndServices) {
  engine::World world;
  std::vector<std::string> first_steps;
  std::vector<std::string> second_steps;
  engine::SceneObject& first = AddHolder(world, "Services", &first_steps);
  engine::Ref<DataManager> first_dm = SingletonManager::singleton->DM;
  engine::SceneObject& second = AddHolder(world, "Services (copy)", &second_steps);
  // The reference is used after activation, so a duplicate's object must outlast its own creation
  // step and be gone by the end of the next frame.
  engine::Ref<engine::SceneObject> second_ref(second);

  world.Frame(0.02);
  EXPECT_FALSE(second_ref);
  EXPECT_TRUE(second_steps.empty());  // no first-frame step before it went
  ASSERT_TRUE(SingletonManager::singleton);
  EXPECT_EQ(&SingletonManager::singleton->object(), &first);
  EXPECT_TRUE(first_dm);
  // One Frame call gives a new component both steps, in this order.
  EXPECT_EQ(first_steps, (std::vector<std::string>{"first frame", "frame"}));
}

TEST(SingletonManager, EmptyOnceTheHolderIsGone) {
  {
    engine::World world;
    std::vector<std::string> steps;
    AddHolder(world, "Services", &steps);
    EXPECT_TRUE(SingletonManager::singleton);
  }
  // The inner scope has destroyed the world by now, and the holder with it.
  EXPECT_FALSE(SingletonManager::singleton);
}

}  // namespace
}  // namespace core

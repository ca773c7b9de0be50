/*
 * Checks how the language is chosen from the device and how labels are translated when they are
 * shown. The manager picks its language while it is being created, from a device language source
 * set beforehand, and labels reach it through a shared registration. Both are process-wide, so the
 * fixture clears them after each test. A label looks up its current text each time it becomes
 * active, so the order of source, manager, registration and label decides what is seen.
 */
#include "localization/change_lenguaje.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/registry.hpp"
#include "engine/world.hpp"
#include "localization/lenguaje_manager.hpp"
#include "localization/register_components.hpp"

namespace localization {
namespace {

class LanguageWorld : public testing::Test {
 protected:
  LanguageWorld() {
    // The line arrives as a view, so it is copied into a string to outlast the call.
    world.SetLogSink([this](std::string_view line) { log.emplace_back(line); });
  }
  // Runs before the world is destroyed, so the shared pointer is cleared while the manager it
  // points to still exists. Without the reset the next test would start with this one's language
  // source.
  ~LanguageWorld() override {
    RegisterSharedLenguajeManager(nullptr);
    LenguajeManager::SetDeviceLanguageSource(nullptr);
  }

  // The services object as start-up makes it: the language is chosen at its creation.
  LenguajeManager& StartServices(std::string device_language) {
    // Must come before AddComponent, which already asks for the language. The string is captured
    // by value because the source stays set after this function returns.
    LenguajeManager::SetDeviceLanguageSource([device_language] { return device_language; });
    auto& lm = world.CreateObject("Services").AddComponent<LenguajeManager>();
    RegisterSharedLenguajeManager(&lm);
    return lm;
  }

  engine::SceneObject& Label(const std::string& authored) {
    engine::SceneObject& o = world.CreateObject("Label");
    // The text is set before the translating widget is added, because adding it to an active
    // object counts as a showing and translates at once.
    o.AddComponent<engine::Text>().text = authored;
    o.AddComponent<ChangeLenguaje>();
    return o;
  }
  // The object must have a Text, as the pointer is dereferenced directly.
  static const std::string& Shown(const engine::SceneObject& o) {
    return o.GetComponent<engine::Text>()->text;
  }
  // Switching off and on again is what makes the widget translate anew; no frame is needed.
  static void ShowAgain(engine::SceneObject& o) {
    o.SetActive(false);
    o.SetActive(true);
  }

  engine::World world;
  std::vector<std::string> log;
};

struct ChoiceCase {
  const char* name;
  const char* device_language;
  LENGUAJE expected;
  const char* log_line;
};

// GoogleTest finds this by its name and uses it to print a parameter, so a failure shows the
// case's name and not raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class LanguageChoice : public LanguageWorld, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoice, CreationChoosesFromTheDeviceAndLogsIt) {
  const ChoiceCase& c = GetParam();
  const LenguajeManager& lm = StartServices(c.device_language);
  EXPECT_EQ(lm.currentLenguage, c.expected);
  // The whole log is compared, so creation must write this one line and nothing more.
  EXPECT_EQ(log, std::vector<std::string>{c.log_line});
}

// Of these codes only "es" gives Spanish. Another language, even a neighbouring one such as "ca",
// and an empty report fall back to English.
INSTANTIATE_TEST_SUITE_P(
    Devices, LanguageChoice,
    testing::Values(
        ChoiceCase{"spanish", "es", LENGUAJE::SPANISH, "This system is in Espa\xC3\xB1ol. "},
        ChoiceCase{"english", "en", LENGUAJE::ENGLISH, "This system is in Ingles. "},
        ChoiceCase{"portuguese", "pt", LENGUAJE::ENGLISH, "This system is in Ingles. "},
        ChoiceCase{"catalan", "ca", LENGUAJE::ENGLISH, "This system is in Ingles. "},
        ChoiceCase{"none_reported", "", LENGUAJE::ENGLISH, "This system is in Ingles. "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageWorld, NoDeviceLanguageSourceMeansEnglish) {
  // StartServices is not used here, as it would set a source.
  auto& lm = world.CreateObject("Services").AddComponent<LenguajeManager>();
  EXPECT_EQ(lm.currentLenguage, LENGUAJE::ENGLISH);
}

struct LabelCase {
  const char* name;
  const char* device_language;
  const char* authored;
  const char* shown;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
  *os << c.name;
}

class LabelTranslation : public LanguageWorld, public testing::WithParamInterface<LabelCase> {};

// Shown twice: a translated text is not a key, so the second showing keeps it.
TEST_P(LabelTranslation, EachShowingUnderSpanishTranslatesTheAuthoredText) {
  const LabelCase& c = GetParam();
  StartServices(c.device_language);
  engine::SceneObject& label = Label(c.authored);
  EXPECT_EQ(Shown(label), c.shown);
  ShowAgain(label);
  EXPECT_EQ(Shown(label), c.shown);
}

// Keys match by exact case, so "Maps" stays as it is although "MAPS" is a key.
INSTANTIATE_TEST_SUITE_P(Labels, LabelTranslation,
                         testing::Values(LabelCase{"spanish_key", "es", "MAPS", "MAPAS"},
                                         LabelCase{"english_key", "en", "MAPS", "MAPS"},
                                         LabelCase{"spanish_accents", "es", "TOURIST INFO",
                                                   "INFORMACI\xC3\x93N TUR\xC3\x8DSTICA"},
                                         LabelCase{"spanish_not_a_key", "es", "Hello", "Hello"},
                                         LabelCase{"spanish_other_case", "es", "Maps", "Maps"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageWorld, WithoutTheHolderTheWidgetStaysAsAuthored) {
  LenguajeManager::SetDeviceLanguageSource([] { return std::string("es"); });
  // The manager exists and has chosen Spanish, but labels find it only through the registration.
  world.CreateObject("Services").AddComponent<LenguajeManager>();  // not registered
  engine::SceneObject& label = Label("MAPS");
  EXPECT_EQ(Shown(label), "MAPS");
}

TEST_F(LanguageWorld, ShownBeforeTheChoiceStaysEnglishUntilShownAgain) {
  LenguajeManager& lm = StartServices("es");
  lm.currentLenguage = LENGUAJE::NONE;  // as before the creation step has run
  engine::SceneObject& label = Label("MAPS");
  EXPECT_EQ(Shown(label), "MAPS");
  lm.currentLenguage = LENGUAJE::SPANISH;
  ShowAgain(label);
  EXPECT_EQ(Shown(label), "MAPAS");
}

TEST_F(LanguageWorld, TranslatesOnShowNotWhileShown) {
  StartServices("es");
  engine::SceneObject& label = Label("MAPS");
  // The frame must leave the new text alone. The next showing then translates what the label holds
  // now, "MENU", and not the "MAPS" it was made with.
  label.GetComponent<engine::Text>()->text = "MENU";  // changed by code while shown
  world.Frame(0.1);
  EXPECT_EQ(Shown(label), "MENU");
  ShowAgain(label);
  EXPECT_EQ(Shown(label), "MEN\xC3\x9A");
}

TEST_F(LanguageWorld, WidgetWithoutTextDoesNothing) {
  StartServices("es");
  engine::SceneObject& o = world.CreateObject("Bare");
  // With no Text beside it the widget's reference stays empty, and showing it again must pass
  // without touching one.
  auto& c = o.AddComponent<ChangeLenguaje>();
  EXPECT_FALSE(c.texto);
  ShowAgain(o);
}

// The names are plain strings to the registry, so a component renamed in code alone would no
// longer be found by them.
TEST(LocalizationComponents, AreKnownToTheLayoutLoaderByName) {
  engine::ComponentRegistry registry;
  RegisterComponents(registry);
  EXPECT_NE(registry.Find("LenguajeManager"), nullptr);
  EXPECT_NE(registry.Find("ChangeLenguaje"), nullptr);
}

}  // namespace
}  // namespace localization

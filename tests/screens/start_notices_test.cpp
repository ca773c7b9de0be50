// What the visitor is told, in their language, when the start could not keep something of the
// data directory: a saved sign-in that could not be read, or a directory that cannot be saved in;
// and when it left out a line of the settings file.

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/alert_dialog.hpp"
#include "tests/platform/scoped_env.hpp"
#include "tests/screens/runtime_fixture.hpp"

namespace screens_test {
namespace {

namespace fs = std::filesystem;

// Each value picks one branch of the setup in the test below. kSettingsLine has no test of its own
// there: it is the final else, so a value added here without its own branch would get the bad
// settings file.
enum class Fault { kUnwritable, kSignIn, kSettingsLine, kCacheUnwritable };

// The title is compared whole, the text only by its start, because what follows is a path or
// reason that depends on the directory of the run.
struct Notice {
  const char* name;
  const char* lang;
  Fault fault;
  const char* title;
  const char* text_start;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter, so a failure shows
// the row's name and not the struct's raw bytes.
void PrintTo(const Notice& n, std::ostream* os) {
  *os << n.name;
}

// One English and one Spanish row for each fault. Accented letters are spelled as UTF-8 bytes; a
// \x escape swallows every hex digit after it, so a letter from a to f right behind one needs the
// literal split there.
const Notice kNotices[] = {
    {"SignInEnglish", "en", Fault::kSignIn, "Sign in again",
     "The saved sign-in could not be read."},
    {"SignInSpanish", "es", Fault::kSignIn, "Inicia sesi\xC3\xB3n de nuevo",
     "No se pudo leer la sesi\xC3\xB3n guardada."},
    {"UnwritableEnglish", "en", Fault::kUnwritable, "Nothing will be saved",
     "The app works until it is closed, but cannot save in "},
    {"UnwritableSpanish", "es", Fault::kUnwritable, "No se guardar\xC3\xA1 nada",
     "La aplicaci\xC3\xB3n funciona hasta que se cierre, pero no puede guardar en "},
    {"CacheUnwritableEnglish", "en", Fault::kCacheUnwritable, "Pictures will not be kept",
     "Pictures, maps and offline pages are kept until the app is closed, but cannot be saved in "},
    {"CacheUnwritableSpanish", "es", Fault::kCacheUnwritable,
     "No se guardar\xC3\xA1n las im\xC3\xA1genes",
     "Las im\xC3\xA1genes, los mapas y las p\xC3\xA1ginas sin conexi\xC3\xB3n se conservan hasta "
     "que se "
     "cierre la aplicaci\xC3\xB3n, pero no se pueden guardar en "},
    {"SettingsLineEnglish", "en", Fault::kSettingsLine, "Settings ignored",
     "The app started without these lines of its settings file:\n"},
    {"SettingsLineSpanish", "es", Fault::kSettingsLine, "Ajustes ignorados",
     "La aplicaci\xC3\xB3n inici\xC3\xB3 sin estas l\xC3\xADneas de su archivo de ajustes:\n"},
};

class StartNoticesTest : public RuntimeTest, public testing::WithParamInterface<Notice> {
 protected:
  // Held by the fixture because the overrides must outlast the branch that makes them: Start() and
  // the checks run after it.
  std::vector<std::unique_ptr<platform_test::ScopedEnv>> xdg_;
};

TEST_P(StartNoticesTest, ToldOnceInTheVisitorsLanguage) {
  const Notice& notice = GetParam();
  options.lang = notice.lang;
  fs::path data(options.data_dir);
  // Only the parent is made here, so that each branch decides what stands at the data path itself.
  fs::create_directories(data.parent_path());
  if (notice.fault == Fault::kUnwritable) {
    // += extends the last name without a separator: a path ending in "data" becomes "data.file",
    // not "data/file". The variable itself changes, so the check and the removal further down use
    // the new path.
    data += ".file";  // a file where the data directory should be
    std::ofstream(data) << "x";
    options.data_dir = data.string();
  } else if (notice.fault == Fault::kSignIn) {
    fs::create_directories(data);
    // Opening the stream is what creates the file; nothing is written. An ordinary file now has
    // the name of the protected storage's directory. The temporary stream closes at the end of the
    // statement, before Start().
    std::ofstream(data / "protected") << "";
  } else if (notice.fault == Fault::kCacheUnwritable) {
    // The XDG places, with a file where the cache directory should be.
    options.data_dir.clear();
    // All three are real directories, so that the file inside "cache" is the only fault and only
    // one alert is due.
    for (const char* dir : {"data", "cache", "config"}) fs::create_directories(data / dir);
    std::ofstream(data / "cache" / "paseo") << "x";
    xdg_.emplace_back(
        std::make_unique<platform_test::ScopedEnv>("XDG_DATA_HOME", (data / "data").c_str()));
    xdg_.emplace_back(
        std::make_unique<platform_test::ScopedEnv>("XDG_CACHE_HOME", (data / "cache").c_str()));
    xdg_.emplace_back(
        std::make_unique<platform_test::ScopedEnv>("XDG_CONFIG_HOME", (data / "config").c_str()));
  } else {
    // Two bad lines, one alert; the good line between them still counts.
    fs::create_directories(data);
    std::ofstream(data / "paseo.conf")
        << "\x1b]0;owned\x07 = 1\napp_version = 9.9\npicture_cache_max_mb = lots\n";
  }
  UseOnlyLayouts({});
  ASSERT_TRUE(Start());
  const auto& shown = shell->phone().alerts.shown();
  // Fatal on purpose: the lines below index shown[0]. The exact count also catches a notice given
  // twice.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, notice.title);
  EXPECT_TRUE(shown[0].text.starts_with(notice.text_start)) << shown[0].text;
  if (notice.fault == Fault::kUnwritable) {
    EXPECT_NE(shown[0].text.find(data.string() + " ("), std::string::npos) << shown[0].text;
    // This file lies beside the configured data directory, not in it, so the test removes it
    // itself.
    fs::remove(data);
  }
  if (notice.fault == Fault::kCacheUnwritable) {
    EXPECT_NE(shown[0].text.find((data / "cache" / "paseo").string() + " (not a directory: "),
              std::string::npos)
        << shown[0].text;
    // With no usable cache directory the runtime has no store of kept replies at all, rather than
    // an empty one.
    EXPECT_EQ(runtime->kept_replies(), nullptr);
  }
  if (notice.fault == Fault::kSettingsLine) {
    const std::string conf = (data / "paseo.conf").string();
    // Everything after the known start is compared whole, so a third complaint or a trailing
    // newline would fail. Lines count from 1: the bad ones are 1 and 3. The control bytes must
    // arrive spelled out as \x1b and \x07, not raw.
    EXPECT_EQ(shown[0].text.substr(std::string(notice.text_start).size()),
              conf + ":1: malformed key \"\\x1b]0;owned\\x07\"\n" + conf +
                  ":3: picture_cache_max_mb = \"lots\": expected a whole number of megabytes "
                  "from 1 to 1048576");
    EXPECT_EQ(runtime->settings().app_version, "9.9");
  }
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Table, StartNoticesTest, testing::ValuesIn(kNotices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screens_test

// What the visitor is told, in their language, when the start could not keep something of the
// data directory: a saved sign-in that could not be read, or a directory that cannot be saved in.

#include <filesystem>
#include <fstream>

#include "platform/alert_dialog.hpp"
#include "tests/screens/runtime_fixture.hpp"

namespace screens_test {
namespace {

namespace fs = std::filesystem;

struct Notice {
  const char* name;
  const char* lang;
  bool unwritable;  // else the protected folder is damaged
  const char* title;
  const char* text_start;
};

void PrintTo(const Notice& n, std::ostream* os) {
  *os << n.name;
}

const Notice kNotices[] = {
    {"SignInEnglish", "en", false, "Sign in again", "The saved sign-in could not be read."},
    {"SignInSpanish", "es", false, "Inicia sesi\xC3\xB3n de nuevo",
     "No se pudo leer la sesi\xC3\xB3n guardada."},
    {"UnwritableEnglish", "en", true, "Nothing will be saved",
     "The app works until it is closed, but cannot save in "},
    {"UnwritableSpanish", "es", true, "No se guardar\xC3\xA1 nada",
     "La aplicaci\xC3\xB3n funciona hasta que se cierre, pero no puede guardar en "},
};

class StartNoticesTest : public RuntimeTest, public testing::WithParamInterface<Notice> {};

TEST_P(StartNoticesTest, ToldOnceInTheVisitorsLanguage) {
  const Notice& notice = GetParam();
  options.lang = notice.lang;
  fs::path data(options.data_dir);
  fs::create_directories(data.parent_path());
  if (notice.unwritable) {
    data += ".file";  // a file where the data directory should be
    std::ofstream(data) << "x";
    options.data_dir = data.string();
  } else {
    fs::create_directories(data);
    std::ofstream(data / "protected") << "";
  }
  UseOnlyLayouts({});
  ASSERT_TRUE(Start());
  const auto& shown = shell->phone().alerts.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, notice.title);
  EXPECT_TRUE(shown[0].text.starts_with(notice.text_start)) << shown[0].text;
  if (notice.unwritable) {
    EXPECT_NE(shown[0].text.find(data.string() + " ("), std::string::npos) << shown[0].text;
    fs::remove(data);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StartNoticesTest, testing::ValuesIn(kNotices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screens_test

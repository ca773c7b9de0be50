/*
 * Checks how addresses are recorded, filtered and passed to another program, and how a device
 * identifier is made and kept in a folder. The link tests go from the in-process hook, through the
 * filter on addresses, to a real child process that reports the arguments it got. The identifier
 * tests load twice from one temporary folder to tell a stored value from a newly made one.
 */
#include "platform/links.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/device_id.hpp"
#include "tests/platform/temp_dir.hpp"

namespace {

TEST(Links, RecordsEveryAddressAndPassesItToTheHook) {
  platform::Links links;
  std::vector<std::string> handed;
  EXPECT_TRUE(links.OpenURL("https://paseo.example/terminos.html")) << "no hook: taken";
  links.set_hook([&](const std::string& url) {
    handed.push_back(url);
    return url.starts_with("https:");
  });
  EXPECT_FALSE(links.OpenURL("tel://+529871234567")) << "the hook's answer";
  // The address the hook turned down is recorded too; the hook itself saw only the one opened
  // after it was set.
  EXPECT_EQ(links.opened(), (std::vector<std::string>{"https://paseo.example/terminos.html",
                                                      "tel://+529871234567"}));
  EXPECT_EQ(handed, std::vector<std::string>{"tel://+529871234567"});
}

TEST(Links, OnlyWebPhoneAndMailAddressesReachTheDesktop) {
  // The scheme is matched without regard to case, and spaces or '#' inside an address do no harm,
  // but a line break rules it out even behind https.
  const std::pair<const char*, bool> cases[] = {
      {"https://www.google.com/maps?q=Av. 5 #12", true},
      {"HTTP://example.com", true},
      {"tel://9871234", true},
      {"mailto:ana@example.com", true},
      {"file:///etc/passwd", false},
      {"/usr/share/applications/evil.desktop", false},
      {"--help", false},
      {"javascript:alert(1)", false},
      {"https://example.com/\nsecond line", false},
      {"", false},
  };
  for (auto [url, safe] : cases) {
    EXPECT_EQ(platform::IsSafeToHandOver(url), safe) << url;
    // Only refused addresses are tried here; an accepted one would start a real program on the
    // desktop.
    if (!safe) {
      EXPECT_FALSE(platform::OpenWithDesktopHandler(url).ok()) << url;
    }
  }
}

TEST(Links, HandlerGetsTheAddressAsOneArgumentWithoutAShell) {
  platform_test::TempDir dir;
  std::string handler = dir / "handler";
  std::string out = dir / "argv";
  // The script prints the argument count and then each argument, all ending in '|'. It writes
  // under another name and renames at the end, so the loop below cannot read a half-written file.
  std::ofstream(handler) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << out << ".tmp\"\nmv \""
                         << out << ".tmp\" \"" << out << "\"\n";
  ASSERT_EQ(::chmod(handler.c_str(), 0700), 0);
  // A shell would split this at the space and the ';' and run touch, leaving the file "pwned"
  // behind.
  std::string url = "https://example.com/a b?q='x';touch \"" + dir.path() + "/pwned\"&$(id)";
  ASSERT_TRUE(platform::OpenWithProgram(handler, url).ok());
  std::string seen;
  // The handler runs as a separate process and may finish later; this waits up to 500 times 10 ms,
  // about five seconds.
  for (int i = 0; i < 500 && seen.empty(); ++i) {
    std::ifstream in(out);
    seen.assign(std::istreambuf_iterator<char>(in), {});
    if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(seen, "1|" + url + "|");
  EXPECT_FALSE(std::ifstream(dir / "pwned").good());
}

TEST(DeviceIdentifier, MadeOnceThenKept) {
  platform_test::TempDir dir;
  auto first = platform::LoadDeviceIdentifier(dir.path());
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(first->size(), 32u);
  EXPECT_EQ(*platform::LoadDeviceIdentifier(dir.path()), *first);
  platform_test::TempDir other;
  EXPECT_NE(*platform::LoadDeviceIdentifier(other.path()), *first);
}

TEST(DeviceIdentifier, DamagedFileIsReplaced) {
  platform_test::TempDir dir;
  // Nine characters where an identifier has 32. The second load below must return the replacement,
  // which shows it was written back.
  std::ofstream(dir / "device_id") << "not an id";
  auto id = platform::LoadDeviceIdentifier(dir.path());
  ASSERT_TRUE(id.ok());
  EXPECT_EQ(id->size(), 32u);
  EXPECT_EQ(*platform::LoadDeviceIdentifier(dir.path()), *id);
}

TEST(DeviceIdentifier, FolderInItsPlaceIsDamage) {
  platform_test::TempDir dir;
  // Unlike bad contents, which are replaced, a folder under the file's name is reported as an
  // error marked damaged.
  std::filesystem::create_directory(dir / "device_id");
  auto id = platform::LoadDeviceIdentifier(dir.path());
  ASSERT_FALSE(id.ok());
  EXPECT_TRUE(id.error().damaged) << id.error().message;
}

TEST(DeviceIdentifier, MissingDirectoryIsAnError) {
  EXPECT_FALSE(platform::LoadDeviceIdentifier("/nonexistent/paseo-test").ok());
}

}  // namespace

// The app killed (SIGKILL) at random points while it saves: a child process runs the real save
// paths in a loop (a picture into the cache, a preference, the stored sign-in, a kept reply), the
// test kills it, opens the same data directory again and checks that nothing is corrupt. Each
// iteration first tells the test its number through a pipe, so the test knows which values may be
// there.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backend/picture_cache.hpp"
#include "backend/stored_signin.hpp"
#include "engine/texture.hpp"
#include "platform/files.hpp"
#include "platform/kept_replies.hpp"
#include "platform/log.hpp"
#include "platform/preferences.hpp"
#include "platform/protected_storage.hpp"
#include "platform/random.hpp"
#include "tests/platform/temp_dir.hpp"

namespace soundness_test {
namespace {

constexpr int kRounds = 24;
constexpr int kPictures = 12;  // the child saves picture n % kPictures in iteration n
constexpr std::uint32_t kSeed = 20240611;
constexpr const char* kCounter = "SaveCounter";

std::string PictureKey(int k) {
  return "http://127.0.0.1/pictures/crash-" + std::to_string(k) + ".jpg";
}
int WidthOf(int k) {
  return 24 + 8 * k;
}
int HeightOf(int k) {
  return 16 + 4 * (k % 5);
}

std::string SecretsDir(const std::string& data) {
  return data + "/protected";
}

backend::StoredSignIn SignInOf(std::int64_t n) {
  return {backend::SignInKind::MAIL, "visitor-" + std::to_string(n) + "@example.com",
          "clave-" + std::to_string(n)};
}

// A kept reply of iteration `n`: long enough to span pages, its number at the front.
std::string ReplyOf(std::int64_t n) {
  return "{\"N\":" + std::to_string(n) + ",\"PAD\":\"" +
         std::string(6000, static_cast<char>('a' + n % 26)) + "\"}";
}
std::string ReplyKey(std::int64_t n) {
  return "GETPLACE\n" + std::to_string(n % kPictures);
}

// The child: opens the stores as the app does and saves until it is killed.
[[noreturn]] void SaveForever(const std::string& data, std::int64_t first, int report) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  platform::Files files(data);
  platform::Log log;
  log.set_echo(platform::LogEcho::None);
  log.set_recording(false);
  platform::Random random(static_cast<std::uint32_t>(first));
  auto preferences = platform::Preferences::Open(platform::Preferences::PathIn(data));
  if (!files.CreateDirectory(SecretsDir(data)).ok() || !preferences.ok()) ::_exit(2);
  auto storage = platform::ProtectedStorage::Open(SecretsDir(data));
  if (!storage.ok()) ::_exit(3);
  auto kept = platform::KeptReplies::Open(platform::KeptReplies::PathIn(data));
  if (!kept.ok()) ::_exit(8);
  backend::PictureServices services;
  services.preferences = &preferences.value();
  services.files = &files;
  services.random = &random;
  services.log = &log;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (std::int64_t n = first; std::chrono::steady_clock::now() < deadline; ++n) {
    if (::write(report, &n, sizeof n) != sizeof n) ::_exit(4);
    const int k = static_cast<int>(n % kPictures);
    engine::Texture texture(WidthOf(k), HeightOf(k));
    texture.SetPixel(0, 0, static_cast<std::uint32_t>(n));
    if (!backend::SaveImg(services, texture, PictureKey(k)).ok()) ::_exit(5);
    if (!preferences->Set(kCounter, std::to_string(n)).ok()) ::_exit(6);
    if (!backend::WriteStoredSignIn(*storage, SignInOf(n)).ok()) ::_exit(7);
    (*kept)->Keep(ReplyKey(n), ReplyOf(n), platform::LocalDateTime{2026, 12, 24, 14, 5, 0});
    (*kept)->Flush();  // on the writer thread, as in the app; the kill may come during it
  }
  ::_exit(0);
}

// The iteration numbers the child reported, in order.
std::vector<std::int64_t> ReadReports(int fd) {
  std::vector<std::int64_t> numbers;
  std::int64_t n = 0;
  while (::read(fd, &n, sizeof n) == sizeof n) numbers.push_back(n);
  return numbers;
}

std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return result;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A whole JPEG: the start marker at the front and the end marker at the back.
bool WholeJpeg(const std::string& bytes) {
  return bytes.size() > 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 &&
         bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

// One of the two values the last iteration may have left: its own, or the one before it.
void ExpectOldOrNew(std::optional<std::int64_t> got, std::int64_t newest,
                    std::optional<std::int64_t> older, const char* what) {
  const bool ok = got == newest || got == older;
  EXPECT_TRUE(ok) << what << " is " << (got ? std::to_string(*got) : "none") << ", newest "
                  << newest << ", older " << (older ? std::to_string(*older) : "none");
}

std::optional<std::int64_t> NumberIn(const std::string& text, const std::string& prefix) {
  if (text.rfind(prefix, 0) != 0) return std::nullopt;
  return std::stoll(text.substr(prefix.size()));
}

TEST(CrashTest, KilledWhileSavingLeavesOldOrNewValuesAndWholePictures) {
  platform_test::TempDir data;
  std::mt19937 draw(kSeed);
  std::optional<std::int64_t> counter, signin;  // what the last check found
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round));
    const std::int64_t first = std::int64_t{round} * 1000000;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      SaveForever(data.path(), first, report[1]);
    }
    ::close(report[1]);
    // Past the child's start most of the time, at any point of its saves.
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 40000)(draw)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
    const std::vector<std::int64_t> reports = ReadReports(report[0]);
    ::close(report[0]);

    // The next start on the same directory.
    const std::int64_t newest = reports.empty() ? -1 : reports.back();
    const auto older = [&](std::optional<std::int64_t> before) {
      return reports.size() > 1 ? std::optional<std::int64_t>(newest - 1) : before;
    };
    const std::string prefs_path = platform::Preferences::PathIn(data.path());
    if (std::filesystem::exists(prefs_path)) {
      EXPECT_EQ(IntegrityOf(prefs_path), "ok");
    }
    platform::Files files(data.path());
    ASSERT_TRUE(files.CreateDirectory(SecretsDir(data.path())).ok());  // as the app's start does
    auto preferences = platform::Preferences::Open(prefs_path);
    ASSERT_TRUE(preferences.ok()) << preferences.error().message;
    auto storage = platform::ProtectedStorage::Open(SecretsDir(data.path()));
    ASSERT_TRUE(storage.ok()) << storage.error().message;

    auto stored_counter = preferences->Get(kCounter);
    ASSERT_TRUE(stored_counter.ok());
    const std::optional<std::int64_t> now_counter =
        stored_counter->has_value() ? std::optional<std::int64_t>(std::stoll(**stored_counter))
                                    : std::nullopt;
    if (!reports.empty()) {
      ExpectOldOrNew(now_counter, newest, older(counter), "the counter");
    } else {
      EXPECT_EQ(now_counter, counter);
    }

    const backend::StoredSignIn stored = backend::ReadStoredSignIn(*storage);
    std::optional<std::int64_t> now_signin = NumberIn(stored.username, "visitor-");
    if (now_signin) {
      EXPECT_EQ(stored.kind, backend::SignInKind::MAIL);
      EXPECT_EQ(stored.password, SignInOf(*now_signin).password);
    } else {
      EXPECT_EQ(stored.kind, backend::SignInKind::NONE);
    }
    if (!reports.empty()) {
      ExpectOldOrNew(now_signin, newest, older(signin), "the sign-in");
    } else {
      EXPECT_EQ(now_signin, signin);
    }
    counter = now_counter;
    signin = now_signin;

    // Every entry names a whole picture of its own size, or the lookup is a miss.
    platform::Log log;
    log.set_echo(platform::LogEcho::None);
    backend::PictureServices services;
    services.preferences = &preferences.value();
    services.files = &files;
    services.log = &log;
    for (int k = 0; k < kPictures; ++k) {
      backend::PictureMap images;
      const backend::CacheLookup found = backend::FindCached(images, services, PictureKey(k));
      if (found.source == backend::CacheSource::kNone) continue;
      ASSERT_EQ(found.source, backend::CacheSource::kDisk);
      EXPECT_EQ(found.picture->width(), WidthOf(k));
      EXPECT_EQ(found.picture->height(), HeightOf(k));
      EXPECT_TRUE(WholeJpeg(Bytes(backend::PathOfEntry(files, **preferences->Get(PictureKey(k))))))
          << PictureKey(k);
    }

    // Every kept reply is one whole reply that was written.
    const std::string kept_path = platform::KeptReplies::PathIn(data.path());
    if (std::filesystem::exists(kept_path)) {
      EXPECT_EQ(IntegrityOf(kept_path), "ok");
    }
    auto kept = platform::KeptReplies::Open(kept_path);
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    for (int k = 0; k < kPictures; ++k) {
      const auto found = (*kept)->Find(ReplyKey(k));
      if (!found) continue;
      const std::optional<std::int64_t> n = NumberIn(found->body, "{\"N\":");
      ASSERT_TRUE(n) << found->body.substr(0, 40);
      EXPECT_EQ(found->body, ReplyOf(*n));
      EXPECT_EQ(*n % kPictures, k);
    }
  }
}

}  // namespace
}  // namespace soundness_test

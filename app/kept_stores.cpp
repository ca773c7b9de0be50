/*
 * Fills one KeptStores, either from the data directory or, when that fails its write check, from
 * memory alone. The disk path opens the preferences, then the protected storage, then the device
 * identifier, and stops at the first error it gets back, leaving the later ones as they were.
 */
#include "app/kept_stores.hpp"

#include <sys/stat.h>

#include "platform/damaged_file.hpp"
#include "platform/device_id.hpp"

namespace app {

namespace {

// lstat does not follow links, so a symbolic link with a missing target still counts as something
// there.
bool NothingAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) != 0;
}

}  // namespace

std::string KeepNothing(const platform::Files& files, platform::Log& log, std::string why,
                        KeptStores& stores) {
  // `why` is moved from here, so the log line below has to read the stored copy.
  stores.unwritable = std::move(why);
  log.WriteError("the data directory " + files.data_directory() + " cannot be written (" +
                 stores.unwritable + "): nothing is saved until the app is closed");
  platform::Result<platform::Preferences> prefs = platform::Preferences::OpenInMemory();
  if (!prefs.ok()) return prefs.error().message;
  stores.preferences.emplace(std::move(*prefs));
  stores.protected_storage.emplace(platform::ProtectedStorage::InMemory());
  stores.signin_unreadable = false;
  // An identifier already read is kept, so the device keeps its identity for the run; one is made
  // only when none was loaded.
  if (stores.device_id.empty()) stores.device_id = platform::MakeDeviceIdentifier();
  return "";
}

std::string OpenKeptStores(const platform::Files& files, platform::Log& log, KeptStores& stores) {
  const std::string& dir = files.data_directory();
  if (platform::Status writable = files.CheckWritable(); !writable)
    return KeepNothing(files, log, writable.error().message, stores);

  const std::string prefs_path = platform::Preferences::PathIn(dir);
  platform::Result<platform::Preferences> prefs = platform::OpenOrStartFresh<platform::Preferences>(
      prefs_path, log, [&] { return platform::Preferences::Open(prefs_path); },
      platform::kSqliteSidecars);
  if (!prefs.ok()) return prefs.error().message;
  stores.preferences.emplace(std::move(*prefs));

  // The key and the entries are of no use apart, so the folder is set aside whole.
  const std::string secrets_dir = dir + "/protected";
  std::string set_aside;
  platform::Result<platform::ProtectedStorage> secrets =
      platform::OpenOrStartFresh<platform::ProtectedStorage>(
          secrets_dir, log,
          [&]() -> platform::Result<platform::ProtectedStorage> {
            // The folder is created only where nothing exists. Anything already at the path, even
            // a plain file, is left for Open to judge.
            if (NothingAt(secrets_dir)) {
              if (platform::Status made = files.CreateDirectory(secrets_dir); !made)
                return made.error();
            }
            return platform::ProtectedStorage::Open(secrets_dir);
          },
          {}, &set_aside);
  if (!secrets.ok()) return secrets.error().message;
  stores.protected_storage.emplace(std::move(*secrets));
  // A path in `set_aside` means the old folder was moved away, and the stored sign-in with it.
  stores.signin_unreadable = !set_aside.empty();

  platform::Result<std::string> id = platform::OpenOrStartFresh<std::string>(
      dir + "/device_id", log, [&] { return platform::LoadDeviceIdentifier(dir); });
  if (!id.ok()) return id.error().message;
  stores.device_id = *id;
  return "";
}

}  // namespace app

#include "platform/device_id.hpp"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/atomic_file.hpp"

namespace platform {

namespace {

constexpr std::size_t kDigits = 32;

bool LooksValid(const std::string& id) {
  return id.size() == kDigits && std::all_of(id.begin(), id.end(), [](unsigned char c) {
           return std::isdigit(c) || (c >= 'a' && c <= 'f');
         });
}

std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string MakeDeviceIdentifier() {
  if (sodium_init() < 0) return std::string(kDigits, '0');
  unsigned char random[kDigits / 2];
  randombytes_buf(random, sizeof random);
  // Two digits per byte, plus the terminating zero that sodium_bin2hex() writes and the returned
  // string leaves out.
  char hex[kDigits + 1];
  sodium_bin2hex(hex, sizeof hex, random, sizeof random);
  return std::string(hex, kDigits);
}

Result<std::string> LoadDeviceIdentifier(const std::string& data_directory) {
  if (sodium_init() < 0) return MakeError("device id: libsodium cannot start");
  std::string path = data_directory + "/device_id";
  // A folder (or anything but a file) in its place would fail every start: it is damage.
  if (struct stat info{}; ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return MakeDamageError("device id: " + path + " is not a file");
  Result<std::vector<std::uint8_t>> kept = ReadWholeFile(path);
  if (!kept) {
    std::string made = MakeDeviceIdentifier();
    Result<bool> created = CreateFileExclusively(path, BytesOf(made), 0600);
    if (!created) return MakeError("device id: " + created.error().message);
    if (*created) return made;
    kept = ReadWholeFile(path);  // made by someone else meanwhile
    if (!kept) return MakeError("device id: " + kept.error().message);
  }
  std::string id(kept->begin(), kept->end());
  if (LooksValid(id)) return id;
  // A damaged identifier identifies nothing; a new one is the best that can be done.
  std::string made = MakeDeviceIdentifier();
  if (Status written = WriteFileAtomically(path, BytesOf(made), 0600); !written) {
    return MakeError("device id: " + written.error().message);
  }
  return made;
}

}  // namespace platform

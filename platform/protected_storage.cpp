/*
 * Keeps a map of secrets in memory and mirrors it to a file sealed with libsodium's secretbox.
 * Open() loads or creates the key, unseals the entries and decodes them into Secret, which wipes
 * both when it is destroyed. Reads are answered from the map alone. A change seals the whole map
 * again through Save(), and the map in memory keeps the new state only if that write succeeded.
 */
#include "platform/protected_storage.hpp"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/atomic_file.hpp"
#include "platform/secret_codec.hpp"

namespace platform {

namespace {

constexpr unsigned char kKeyMagic[8] = {'P', 'S', 'K', 'E', 'Y', '0', '0', '1'};
constexpr unsigned char kEntriesMagic[8] = {'P', 'S', 'B', 'O', 'X', '0', '0', '1'};
constexpr std::size_t kCheckBytes = 16;
// Magic, key and check bytes in that order: 8 + 32 + 16 = 56 bytes.
constexpr std::size_t kKeyFileSize = sizeof(kKeyMagic) + crypto_secretbox_KEYBYTES + kCheckBytes;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Tests presence only; whether the file can be read shows when it is read.
bool FileExists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

std::vector<std::uint8_t> KeyFileBytes(const Key& key) {
  std::vector<std::uint8_t> bytes(kKeyFileSize);
  std::copy(std::begin(kKeyMagic), std::end(kKeyMagic), bytes.begin());
  std::copy(key.begin(), key.end(), bytes.begin() + sizeof(kKeyMagic));
  // The check bytes are a 16-byte hash of the key, which lets ReadKey() tell a damaged key from a
  // wrong one before any entry is touched.
  crypto_generichash(bytes.data() + sizeof(kKeyMagic) + key.size(), kCheckBytes, key.data(),
                     key.size(), nullptr, 0);
  return bytes;
}

Result<Key> ReadKey(const std::string& path) {
  Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return MakeDamageError("protected storage: " + bytes.error().message);
  Key key{};
  bool intact = bytes->size() == kKeyFileSize &&
                std::memcmp(bytes->data(), kKeyMagic, sizeof(kKeyMagic)) == 0;
  if (intact) {
    std::memcpy(key.data(), bytes->data() + sizeof(kKeyMagic), key.size());
    // Rebuilding the file from the key and comparing it whole covers the check bytes too, so one
    // changed byte anywhere makes it damaged.
    intact = KeyFileBytes(key) == *bytes;
  }
  // The buffer holds the key in clear, so it is wiped on the good path and the bad one alike.
  sodium_memzero(bytes->data(), bytes->size());
  if (!intact) {
    sodium_memzero(key.data(), key.size());
    return MakeDamageError("protected storage: the key file " + path + " is damaged");
  }
  return key;
}

// Returns the stored key, or makes one when there is neither a key nor entries. Creation is
// exclusive, so of two openers starting together one writes its key and the other drops its own
// and reads the winner's.
Result<Key> LoadOrCreateKey(const std::string& key_path, bool entries_exist) {
  if (!FileExists(key_path)) {
    // A new key would never open entries sealed with the lost one.
    if (entries_exist)
      return MakeDamageError("protected storage: the key file " + key_path + " is gone");
    Key key{};
    randombytes_buf(key.data(), key.size());
    std::vector<std::uint8_t> bytes = KeyFileBytes(key);
    Result<bool> created = CreateFileExclusively(key_path, bytes, 0600);
    sodium_memzero(bytes.data(), bytes.size());
    if (!created) return MakeError("protected storage: " + created.error().message);
    if (*created) return key;
    sodium_memzero(key.data(), key.size());  // another opener won the race; use its key
  }
  return ReadKey(key_path);
}

}  // namespace

// The destructor wipes the key and the entries, so an early return from Open() clears them as
// well.
struct ProtectedStorage::Secret {
  Key key{};
  SecretEntries entries;
  ~Secret() {
    sodium_memzero(key.data(), key.size());
    WipeEntries(entries);
  }
};

ProtectedStorage::ProtectedStorage(std::string directory, std::unique_ptr<Secret> secret)
    : directory_(std::move(directory)), secret_(std::move(secret)) {}
ProtectedStorage::ProtectedStorage(ProtectedStorage&&) noexcept = default;
ProtectedStorage& ProtectedStorage::operator=(ProtectedStorage&&) noexcept = default;
ProtectedStorage::~ProtectedStorage() = default;

std::string ProtectedStorage::KeyPathIn(const std::string& directory) {
  return directory + "/protected.key";
}

std::string ProtectedStorage::EntriesPathIn(const std::string& directory) {
  return directory + "/protected.box";
}

Result<ProtectedStorage> ProtectedStorage::Open(const std::string& directory) {
  // Must come before the random and cipher calls below. It returns 1 when the library is already
  // initialised, so only a negative value is a failure.
  if (sodium_init() < 0) return MakeError("protected storage: libsodium cannot start");
  struct stat info {};
  // Only an existing path of the wrong kind is caught here; if stat fails, the file steps below
  // meet the problem.
  if (::stat(directory.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
    return MakeDamageError("protected storage: " + directory + " is not a folder");
  std::string entries_path = EntriesPathIn(directory);
  // Looked up before the key, because a missing key is a fresh start without entries but a loss
  // with them.
  bool entries_exist = FileExists(entries_path);
  Result<Key> key = LoadOrCreateKey(KeyPathIn(directory), entries_exist);
  if (!key) return key.error();
  auto secret = std::make_unique<Secret>();
  secret->key = *key;
  sodium_memzero(key->data(), key->size());
  if (entries_exist) {
    Result<std::vector<std::uint8_t>> sealed = ReadWholeFile(entries_path);
    if (!sealed) return MakeDamageError("protected storage: " + sealed.error().message);
    // The file is magic, nonce, then the sealed data with its 16-byte tag. The header takes 8 + 24
    // = 32 bytes, so even an empty plaintext needs 48.
    constexpr std::size_t kHeader = sizeof(kEntriesMagic) + crypto_secretbox_NONCEBYTES;
    if (sealed->size() < kHeader + crypto_secretbox_MACBYTES ||
        std::memcmp(sealed->data(), kEntriesMagic, sizeof(kEntriesMagic)) != 0) {
      return MakeDamageError("protected storage: " + entries_path + " is damaged");
    }
    // The size check above keeps this subtraction from wrapping: a 148-byte file gives 148 - 32 -
    // 16 = 100 bytes.
    std::vector<std::uint8_t> plain(sealed->size() - kHeader - crypto_secretbox_MACBYTES);
    const unsigned char* nonce = sealed->data() + sizeof(kEntriesMagic);
    // The tag is verified before anything is decrypted, so a wrong key or an altered byte fails
    // here and DecodeEntries() sees only what was sealed with this key.
    if (crypto_secretbox_open_easy(plain.data(), sealed->data() + kHeader, sealed->size() - kHeader,
                                   nonce, secret->key.data()) != 0) {
      return MakeDamageError("protected storage: " + entries_path +
                             " does not open with the key file (wrong key or damaged entries)");
    }
    bool decoded = DecodeEntries(plain, secret->entries);
    // Wiped before the result is looked at, so malformed entries do not skip it.
    sodium_memzero(plain.data(), plain.size());
    if (!decoded) return MakeDamageError("protected storage: " + entries_path + " is malformed");
  }
  return ProtectedStorage(directory, std::move(secret));
}

Status ProtectedStorage::Erase(const std::string& directory) {
  for (const std::string& path : {KeyPathIn(directory), EntriesPathIn(directory)}) {
    // A file that is already absent counts as removed, so Erase() can be repeated. The key goes
    // first: if the second removal fails, the entries left behind can no longer be opened with it.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      return MakeError("protected storage: cannot remove " + path + ": " + std::strerror(errno));
    }
  }
  return {};
}

// Changes the map first and undoes that if the save fails: an existing key gets its old value
// back, a new one is removed again. The old value is held in before for this.
Status ProtectedStorage::Set(std::string_view key, std::string_view value) {
  std::optional<std::string> before = Get(key);
  secret_->entries.insert_or_assign(std::string(key), std::string(value));
  Status saved = Save(secret_->entries);
  if (!saved) {  // memory keeps matching the disk
    if (before)
      secret_->entries.insert_or_assign(std::string(key), std::move(*before));
    else
      secret_->entries.erase(secret_->entries.find(key));
  }
  if (before) sodium_memzero(before->data(), before->size());
  return saved;
}

Status ProtectedStorage::SetAll(
    std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  SecretEntries changed = secret_->entries;
  for (const auto& [key, value] : values)
    changed.insert_or_assign(std::string(key), std::string(value));
  Status saved = Save(changed);
  // After a good save the swap leaves the old entries in changed; after a failed one it still
  // holds the rejected ones. Either way changed is the copy to wipe. If a key is listed twice, the
  // later value wins.
  if (saved) std::swap(changed, secret_->entries);
  WipeEntries(changed);  // memory keeps matching the disk
  return saved;
}

std::optional<std::string> ProtectedStorage::Get(std::string_view key) const {
  auto found = secret_->entries.find(key);
  if (found == secret_->entries.end()) return std::nullopt;
  return found->second;
}

bool ProtectedStorage::HasKey(std::string_view key) const {
  return secret_->entries.find(key) != secret_->entries.end();
}

Status ProtectedStorage::DeleteAll() {
  // Writes a sealed empty map instead of removing the file, so the key stays in use and the next
  // Open() finds no entries.
  Status saved = Save(SecretEntries{});
  if (saved) WipeEntries(secret_->entries);
  return saved;
}

// The empty directory is what marks memory-only storage: Save() returns before sealing, so this
// Secret's key is not used.
ProtectedStorage ProtectedStorage::InMemory() {
  return ProtectedStorage(std::string(), std::make_unique<Secret>());
}

// Seals the entries it is given, not those in secret_, so callers can save a candidate map before
// adopting it.
Status ProtectedStorage::Save(const SecretEntries& entries) const {
  if (directory_.empty()) return {};  // kept in memory only
  std::vector<std::uint8_t> plain = EncodeEntries(entries);
  std::vector<std::uint8_t> sealed(std::begin(kEntriesMagic), std::end(kEntriesMagic));
  sealed.resize(sizeof(kEntriesMagic) + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                plain.size());
  unsigned char* nonce = sealed.data() + sizeof(kEntriesMagic);
  // Secretbox needs a different nonce for every message under one key, or the ciphertexts reveal
  // how their contents relate. 24 random bytes make a repeat negligible, and the nonce is stored
  // in clear because opening needs it.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), nonce,
                        secret_->key.data());
  sodium_memzero(plain.data(), plain.size());
  Status written = WriteFileAtomically(EntriesPathIn(directory_), sealed, 0600);
  if (!written) return MakeError("protected storage: " + written.error().message);
  return {};
}

}  // namespace platform

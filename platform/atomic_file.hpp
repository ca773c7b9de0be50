#pragma once
// Whole-file reads and crash-safe writes on POSIX (internal to platform/).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace platform {

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Temporary file in the same directory, fsync, rename over `path`, fsync the directory.
Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           unsigned mode);

// Like WriteFileAtomically but never replaces: true when this call created the file, false when
// one was already there (its content is left alone).
Result<bool> CreateFileExclusively(const std::string& path, std::span<const std::uint8_t> bytes,
                                   unsigned mode);

}  // namespace platform

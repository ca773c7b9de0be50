#pragma once
// The device's stable identifier: made once, then kept in the data directory.

#include <string>

#include "platform/result.hpp"

namespace platform {

// Reads the identifier kept in `data_directory` (which must exist), making it on first use.
// It is 32 lowercase hexadecimal digits. Anything but a file in its place is an error marked
// `damaged`.
Result<std::string> LoadDeviceIdentifier(const std::string& data_directory);
// A new identifier, for a run that cannot keep one.
std::string MakeDeviceIdentifier();

}  // namespace platform

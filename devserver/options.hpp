#pragma once

#include <string>
#include <vector>

#include "devserver/result.hpp"
#include "devserver/settings.hpp"

namespace devserver {

struct CommandLine {
  Settings settings;
  bool help = false;
};

// Reads the arguments of paseo-devserver (argv[1..]); the failure names the bad argument.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

std::string CommandLineHelp();

}  // namespace devserver

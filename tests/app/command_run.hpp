#pragma once
// Runs a shell command to its end: its exit status and what it printed (stdout and stderr).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace app_test {

struct Outcome {
  int status = -1;  // -1 when it did not exit normally
  std::string output;
};

inline Outcome RunCommand(const std::string& command) {
  Outcome run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.output += buffer.data();
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

}  // namespace app_test

/*
 * Records each requested address and passes it to a hook if one is set. The class itself starts no
 * program. The free functions do that: the desktop variant goes through OpenWithProgram, which
 * checks the address before it creates a process.
 */
#include "platform/links.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform {

void Links::OpenURL(const std::string& url) {
  opened_.push_back(url);
  if (hook_) hook_(url);
}

bool IsSafeToHandOver(const std::string& url) {
  std::size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  // Schemes are compared in lower case, so "HTTPS:" passes as "https".
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  bool known = scheme == "http" || scheme == "https" || scheme == "tel" || scheme == "mailto";
  bool clean =
      std::none_of(url.begin(), url.end(), [](unsigned char c) { return std::iscntrl(c) != 0; });
  return known && clean;
}

Status OpenWithDesktopHandler(const std::string& url) {
  return OpenWithProgram("xdg-open", url);
}

Status OpenWithProgram(const std::string& handler, const std::string& url) {
  if (!IsSafeToHandOver(url)) return MakeError("not handed to the desktop: " + url);
  // Everything the child needs is made before fork().
  std::string program = handler;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = ::fork();
  if (child < 0) return MakeError("cannot start " + handler + ": " + std::strerror(errno));
  if (child == 0) {
    // A grandchild runs the handler so that it is never left a zombie of ours.
    if (::fork() == 0) {
      ::execvp(argv[0], argv);
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  // The child exits right after its own fork, so this wait is short. It reaps the child, and the
  // orphaned handler is left to the system. A signal may interrupt the wait, hence the retry on
  // EINTR.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Success means that the first fork worked; the handler's own exit status is not seen here.
  return {};
}

}  // namespace platform

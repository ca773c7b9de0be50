#include "platform/links.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

bool Links::OpenURL(const std::string& url) {
  opened_.push_back(url);
  return !hook_ || hook_(url);
}

bool DesktopHandles(const std::string& url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || !IsSafeToHandOver(url)) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Web pages always have a browser; the question is for the other schemes. The command is
  // fixed text: the scheme is one of IsSafeToHandOver's own.
  if (scheme == "http" || scheme == "https") return true;
  const std::string command = "xdg-mime query default x-scheme-handler/" + scheme + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  char line[256];
  const bool named = std::fgets(line, sizeof line, pipe) != nullptr && line[0] != '\n';
  return ::pclose(pipe) == 0 && named;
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

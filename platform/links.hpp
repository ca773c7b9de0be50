#pragma once
// Opening an address in the system's handler (web pages, "tel://" numbers, map links). The
// simulated device records every address; an optional hook passes them on, for instance to the
// desktop's handler, and says whether anything took it.

#include <functional>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace platform {

class Links {
 public:
  // False when the hook says nothing on the system takes the address.
  bool OpenURL(const std::string& url);
  void set_hook(std::function<bool(const std::string&)> hook) { hook_ = std::move(hook); }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
  std::function<bool(const std::string&)> hook_;
};

// Hands the address to xdg-open as a single argument (no shell). Only http, https, tel and
// mailto addresses are passed on: the addresses come from backend replies, and the desktop
// handler would also open local files and launch programs.
Status OpenWithDesktopHandler(const std::string& url);
// The same with another handler program, looked up in PATH like xdg-open.
Status OpenWithProgram(const std::string& program, const std::string& url);
bool IsSafeToHandOver(const std::string& url);
// Whether the desktop names a handler for the address's scheme ("tel" often has none).
bool DesktopHandles(const std::string& url);

}  // namespace platform

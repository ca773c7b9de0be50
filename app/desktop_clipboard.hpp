#pragma once
// The desktop's clipboard, through SDL (the window's video subsystem owns it).

#include <string>

#include "platform/clipboard.hpp"

namespace app {

class DesktopClipboard : public platform::Clipboard {
 public:
  bool SetText(const std::string& text) override;
};

}  // namespace app

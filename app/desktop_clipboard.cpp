/*
 * Puts text on the system clipboard; SDL reports success as zero.
 */
#include "app/desktop_clipboard.hpp"

#include <SDL.h>

namespace app {

bool DesktopClipboard::SetText(const std::string& text) {
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace app

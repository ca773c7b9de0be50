#include "platform/render/display.hpp"

namespace render {

// A page has no files of its own to write a shot to; the browser takes screenshots itself.
std::string Display::SavePng(const std::string&) const {
  return "shots are not written in the browser";
}

}  // namespace render

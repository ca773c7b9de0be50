#pragma once
// The system clipboard, for text the visitor copies (a number the device could not call). The
// desktop shell sets the real one; the simulated device keeps the last text copied.

#include <string>

namespace platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False when the system did not take it.
  virtual bool SetText(const std::string& text) = 0;
};

class HeldClipboard : public Clipboard {
 public:
  bool SetText(const std::string& text) override {
    text_ = text;
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace platform

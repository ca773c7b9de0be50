#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class ScriptOp {
  Frames,        // frames N
  Seconds,       // seconds S
  WaitFor,       // wait-for VIEW [TIMEOUT_S]
  Tap,           // tap PATH
  TapText,       // tap-text TEXT
  Type,          // type PATH TEXT
  Submit,        // submit PATH
  Drag,          // drag PATH DX DY
  Scroll,        // scroll PATH AMOUNT
  Wheel,         // wheel PATH DX DY
  Key,           // key NAME
  Pinch,         // pinch PATH DISTANCE
  Shot,          // shot NAME
  ExpectView,    // expect-view VIEW
  ExpectText,    // expect-text PATH TEXT
  ExpectLog,     // expect-log TEXT
  ExpectFocus,   // expect-focus PATH
  AlertOk,       // alert-ok
  Back,          // back
  Network,       // network on|off
  BackendFault,  // backend-fault TARGET:KIND[:VALUE[:COUNT]] | clear
  Quit,          // quit
};

// One command of a driver script. `target` is the path, view or shot name; `text` the free text.
struct ScriptCommand {
  int line = 0;
  ScriptOp op = ScriptOp::Quit;
  std::string target;
  std::string text;
  long count = 0;  // frames, or the key (engine::Key)
  double a = 0.0;  // seconds, time-out, dx or scroll amount
  double b = 0.0;  // dy
};

struct ScriptReadResult {
  std::vector<ScriptCommand> commands;
  int error_line = 0;  // 0 when the script is well formed
  std::string error;
  bool ok() const { return error.empty(); }
};

inline constexpr double kDefaultWaitTimeout = 10.0;

// Pure: turns a script's text into commands, or the first bad line and why.
ScriptReadResult ReadScript(std::string_view text);

std::string_view ScriptOpName(ScriptOp op);

// The names `key` takes ("Tab", "Shift+Tab", "Enter", ...), in the order of engine::Key.
const std::vector<std::string_view>& ScriptKeyNames();

}  // namespace app

// The desktop driver's script reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/script_reader.hpp"
#include "fuzz/check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  app::ScriptReadResult result = app::ReadScript(text);
  if (!result.ok()) {
    // A failed read hands back no partial command list, and its error line counts from 1, which
    // leaves 0 to mean success.
    FUZZ_CHECK(result.commands.empty());
    FUZZ_CHECK(result.error_line >= 1);
    return 0;
  }
  FUZZ_CHECK(result.error_line == 0);
  int last_line = 0;
  for (const app::ScriptCommand& command : result.commands) {
    // Lines must strictly increase from 1, so one script line yields at most one command and
    // commands keep the script's order.
    FUZZ_CHECK(command.line > last_line);
    last_line = command.line;
    FUZZ_CHECK(app::ScriptOpName(command.op) != "?");
    if (command.op == app::ScriptOp::Shot) {
      // Shot names become file names in the shots directory.
      FUZZ_CHECK(!command.target.empty() && command.target.front() != '.');
      // With the leading dot refused above, a target such as "../x" or "a/b" cannot pass.
      FUZZ_CHECK(command.target.find('/') == std::string::npos);
    }
    if (command.op == app::ScriptOp::Frames) FUZZ_CHECK(command.count >= 0);
    if (command.op == app::ScriptOp::WaitFor) FUZZ_CHECK(command.a > 0);
  }
  return 0;
}

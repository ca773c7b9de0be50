#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/script_reader.hpp"

namespace engine {
class InputField;
class SceneObject;
}  // namespace engine

namespace app {

class Shell;

struct ScriptOutcome {
  int line = 0;       // of the failing command; 0 on success
  std::string error;  // empty on success
  bool quit = false;  // the script ended with `quit`
  bool ok() const { return error.empty(); }
};

// Plays driver commands against a shell: frames advance by the shell's fixed frame time, taps and
// drags go through the engine's input like a finger would.
class ScriptRunner {
 public:
  ScriptRunner(Shell& shell, std::string shots_dir);

  // Called after every frame the script runs (a window pumps its events and keeps pace there);
  // returning false stops the script as if it had quit.
  std::function<bool()> after_frame;

  ScriptOutcome Run(const std::vector<ScriptCommand>& commands);
  ScriptOutcome RunText(std::string_view text);

 private:
  // Each returns the reason the command failed, or empty.
  std::string Execute(const ScriptCommand& command);
  std::string Frames(long count);
  std::string WaitFor(const std::string& view, double timeout);
  std::string Tap(engine::SceneObject& target, const std::string& name);
  std::string TapText(const std::string& text);
  std::string Focus(const ScriptCommand& command, engine::InputField*& field);
  std::string Drag(engine::SceneObject& target, float dx, float dy);
  std::string Pinch(engine::SceneObject& target, float distance);
  std::string Shot(const std::string& name);
  std::string ExpectText(engine::SceneObject& target, const ScriptCommand& command);
  std::string Find(const std::string& path, engine::SceneObject*& object) const;

  Shell& shell_;
  std::string shots_dir_;
  bool stopped_ = false;
};

// Reads and plays a script file; a file that cannot be read fails at line 0.
// True when the file's text holds `word` (a command name); false too when it cannot be read.
bool ScriptFileMentions(const std::string& path, std::string_view word);
ScriptOutcome RunScriptFile(ScriptRunner& runner, const std::string& path);

}  // namespace app

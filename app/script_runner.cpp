/*
 * Plays parsed commands in order against a Shell. Commands that act feed the engine's input, the
 * fingers or the device state and then run frames so the world can react; the expect commands only
 * read the current state. Each step returns a reason string, empty on success, and Run adds the
 * line number to the first failure. The frame callback can raise a shared stop flag, which makes
 * further frames do nothing and lets Run end as if the script had quit.
 */
#include "app/script_runner.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scene_lookup.hpp"
#include "app/shell.hpp"
#include "engine/draw.hpp"
#include "engine/input.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"
#include "platform/device.hpp"

namespace app {
namespace {

// A drag or pinch is spread over this many frames, so the engine sees a movement and not a jump:
// 80 pixels become eight moves of 10.
constexpr int kDragSteps = 8;

std::string Quote(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string Join(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

ScriptRunner::ScriptRunner(Shell& shell, std::string shots_dir)
    : shell_(shell), shots_dir_(std::move(shots_dir)) {}

// The whole text is parsed first, so a syntax error on the last line keeps even the first command
// from running.
ScriptOutcome ScriptRunner::RunText(std::string_view text) {
  ScriptReadResult read = ReadScript(text);
  if (!read.ok()) return {read.error_line, read.error};
  return Run(read.commands);
}

ScriptOutcome ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
  // Cleared on each run, so a runner stopped once can play another script.
  stopped_ = false;
  for (const ScriptCommand& command : commands) {
    if (command.op == ScriptOp::Quit) return {0, "", true};
    // The error is looked at before the stop flag: a command that fails after the callback asked
    // to stop is still reported as a failure.
    if (std::string error = Execute(command); !error.empty()) return {command.line, error};
    if (stopped_) return {0, "", true};
  }
  return {};
}

// The result is always empty; it exists so that commands can end with `return Frames(1)`. The
// callback runs after the frame it judges, and once it has returned false, later calls within the
// same command return at once.
std::string ScriptRunner::Frames(long count) {
  for (long i = 0; i < count && !stopped_; ++i) {
    shell_.Frame(shell_.settings().frame_seconds);
    if (after_frame && !after_frame()) stopped_ = true;
  }
  return "";
}

// Callers must test the returned string and not the pointer, since `object` is also set when the
// object exists but is hidden.
std::string ScriptRunner::Find(const std::string& path, engine::SceneObject*& object) const {
  object = shell_.world().Find(path);
  if (object == nullptr) return "unknown path " + Quote(path);
  if (!object->active_in_hierarchy()) return path + " is not shown";
  return "";
}

std::string ScriptRunner::Execute(const ScriptCommand& c) {
  engine::Input& input = shell_.world().input();
  engine::SceneObject* target = nullptr;
  std::string error;
  switch (c.op) {
    case ScriptOp::Frames:
      return Frames(c.count);
    case ScriptOp::Seconds:
      // Rounds up to whole frames: at 1/60 s per frame, 0.5 s is 30 frames and 0.51 s (30.6) is
      // 31. The small subtraction keeps a quotient a hair above 30 from costing an extra frame.
      return Frames(static_cast<long>(std::ceil(c.a / shell_.settings().frame_seconds - 1e-9)));
    case ScriptOp::WaitFor:
      return WaitFor(c.target, c.a);
    case ScriptOp::Tap:
      if (error = Find(c.target, target); !error.empty()) return error;
      return Tap(*target, c.target);
    case ScriptOp::TapText:
      return TapText(c.text);
    case ScriptOp::Type: {
      engine::InputField* field = nullptr;
      // TextTyped names no target, so the field must hold the focus first. Getting it may cost a
      // tap and a frame of its own.
      if (error = Focus(c, field); !error.empty()) return error;
      input.TextTyped(c.text);
      return Frames(1);
    }
    case ScriptOp::Submit: {
      engine::InputField* field = nullptr;
      if (error = Focus(c, field); !error.empty()) return error;
      input.KeyPressed(engine::Key::kEnter);
      return Frames(1);
    }
    case ScriptOp::Drag:
      if (error = Find(c.target, target); !error.empty()) return error;
      return Drag(*target, static_cast<float>(c.a), static_cast<float>(c.b));
    case ScriptOp::Pinch:
      if (error = Find(c.target, target); !error.empty()) return error;
      return Pinch(*target, static_cast<float>(c.a));
    case ScriptOp::Scroll:
      if (error = Find(c.target, target); !error.empty()) return error;
      // Scroll is the vertical-only form of wheel. Neither checks whether something covers the
      // object, as Tap does.
      input.Wheel(ScreenCentre(shell_.world(), *target), {0, static_cast<float>(c.a)});
      return Frames(1);
    case ScriptOp::Wheel:
      if (error = Find(c.target, target); !error.empty()) return error;
      input.Wheel(ScreenCentre(shell_.world(), *target),
                  {static_cast<float>(c.a), static_cast<float>(c.b)});
      return Frames(1);
    case ScriptOp::Key:
      input.KeyPressed(static_cast<engine::Key>(c.count));
      return Frames(1);
    case ScriptOp::Shot:
      return Shot(c.target);
    case ScriptOp::ExpectView:
      // An unregistered name gets its own message, so a typing error does not read like a view
      // that failed to open.
      if (!shell_.navigator().view(c.target)) return "unknown view " + Quote(c.target);
      if (!shell_.navigator().IsShown(c.target))
        return "expected view " + c.target + ", shown: " + Join(shell_.navigator().shown_views());
      return "";
    case ScriptOp::ExpectText:
      // Goes to the world directly and not through this class's Find, so the text of a hidden
      // object can be checked as well.
      if (target = shell_.world().Find(c.target); target == nullptr)
        return "unknown path " + Quote(c.target);
      return ExpectText(*target, c);
    case ScriptOp::ExpectLog:
      // Searches every line the log holds, not just those written since the last command, so an
      // earlier match also satisfies it.
      for (const auto& line : shell_.log().lines())
        if (line.text.find(c.text) != std::string::npos) return "";
      return "no log line contains " + Quote(c.text);
    case ScriptOp::ExpectFocus: {
      engine::SceneObject* focus = input.key_focus();
      if (focus != nullptr && focus->path() == c.target) return "";
      return "expected the focus on " + c.target + ", found " +
             (focus ? focus->path() : std::string("none"));
    }
    case ScriptOp::AlertOk: {
      // The button object can exist while no alert is up, so being active is what counts.
      engine::SceneObject* ok = shell_.overlays().alert_ok();
      if (ok == nullptr || !ok->active_in_hierarchy()) return "no alert is shown";
      return Tap(*ok, "the alert's OK button");
    }
    case ScriptOp::Back:
      // The key listener installed by Shell turns Escape into the navigator's "Back" event.
      input.KeyPressed(engine::Key::kEscape);
      return Frames(1);
    case ScriptOp::Network:
      shell_.phone().device.reachability = c.target == "on" ? platform::Reachability::LocalNetwork
                                                            : platform::Reachability::NotReachable;
      return Frames(1);
    case ScriptOp::BackendFault:
      // An empty std::function throws when called, so it is tested first.
      if (!shell_.backend_fault) return "no embedded backend to spoil";
      if (error = shell_.backend_fault(c.target); !error.empty()) return error;
      return Frames(1);
    case ScriptOp::Quit:
      stopped_ = true;
      return "";
  }
  return "unsupported command";
}

// The time-out runs on world time, not the wall clock, so a slow machine does not shorten it. A
// view already shown returns without running a frame.
std::string ScriptRunner::WaitFor(const std::string& view, double timeout) {
  engine::Navigator& nav = shell_.navigator();
  if (!nav.view(view)) return "unknown view " + Quote(view);
  double start = shell_.world().time();
  while (!nav.IsShown(view)) {
    if (stopped_) return "";
    // The loop tests the view before the time, so one that appears in the very last frame still
    // counts. The tolerance absorbs rounding in the summed frame times.
    if (shell_.world().time() - start >= timeout - 1e-9) {
      std::ostringstream out;
      out << "timed out after " << timeout << " s waiting for view " << view
          << " (shown: " << Join(nav.shown_views()) << ")";
      return out.str();
    }
    Frames(1);
  }
  return "";
}

// A press and release at the object's centre, as a finger would; refused when something else
// would take the touch there.
std::string ScriptRunner::Tap(engine::SceneObject& target, const std::string& name) {
  // Only a Button can be refused here; an object without one goes on to the hit test.
  if (auto* button = target.GetComponent<engine::Button>(); button && !button->interactable)
    return name + " is not interactable";
  engine::Input& input = shell_.world().input();
  engine::Vec2 at = ScreenCentre(shell_.world(), target);
  engine::SceneObject* hit = input.HitTest(at);
  if (hit == nullptr) return name + " takes no touch at its centre";
  // A hit on a descendant is accepted, since a button's label may be what lies under its centre.
  if (hit != &target && !target.IsAncestorOf(*hit))
    return name + " is covered by " + hit->path() + " at its centre";
  // Press and release both come before the single frame, unlike a drag, which runs frames in
  // between.
  shell_.fingers().Down(at);
  shell_.fingers().Up(at);
  return Frames(1);
}

std::string ScriptRunner::TapText(const std::string& text) {
  std::vector<engine::SceneObject*> buttons;
  for (std::size_t i = 0; i < shell_.world().root_count(); ++i)
    CollectButtons(shell_.world().root(i), text, buttons);
  if (buttons.empty()) return "no active button shows " + Quote(text);
  // The last one in scene order is drawn on top, where a finger would land.
  return Tap(*buttons.back(), "the button " + Quote(text));
}

// Finds the input field and makes sure it has the focus. A field that already has it is not tapped
// again, and the focus is checked once more after a tap because a touch that lands need not give
// it.
std::string ScriptRunner::Focus(const ScriptCommand& c, engine::InputField*& field) {
  engine::SceneObject* target = nullptr;
  if (std::string error = Find(c.target, target); !error.empty()) return error;
  field = target->GetComponent<engine::InputField>();
  if (field == nullptr) return c.target + " is not a text field";
  if (!field->focused()) {
    if (std::string error = Tap(*target, c.target); !error.empty()) return error;
    if (!field->focused()) return c.target + " did not take the focus";
  }
  return "";
}

std::string ScriptRunner::Drag(engine::SceneObject& target, float dx, float dy) {
  Fingers& finger = shell_.fingers();
  engine::Vec2 from = ScreenCentre(shell_.world(), target);
  finger.Down(from);
  // The press gets a frame of its own before the finger starts to move.
  Frames(1);
  for (int i = 1; i <= kDragSteps; ++i) {
    float t = static_cast<float>(i) / kDragSteps;
    finger.Move({from.x + dx * t, from.y + dy * t});
    Frames(1);
  }
  // Reached even when the callback stopped the script midway, so the finger does not stay down.
  // The last step had t = 1, so the release adds no movement.
  finger.Up({from.x + dx, from.y + dy});
  return Frames(1);
}

// Two fingers either side of the object's centre, spreading apart by `distance` in all (closing
// when negative), in the drag's steps.
std::string ScriptRunner::Pinch(engine::SceneObject& target, float distance) {
  constexpr float kHalfSpan = 40;
  Fingers& finger = shell_.fingers();
  const engine::Vec2 centre = ScreenCentre(shell_.world(), target);
  const engine::Vec2 from{centre.x - kHalfSpan, centre.y};
  finger.DownPinching(from, centre);
  Frames(1);
  for (int i = 1; i <= kDragSteps; ++i) {
    const float t = static_cast<float>(i) / kDragSteps;
    // Only the left finger is steered here, taking half the distance: for 40 it goes from 40 to 60
    // pixels left of the centre. At -80 it reaches the centre, and anything lower carries it past.
    finger.Move({from.x - distance / 2 * t, from.y});
    Frames(1);
  }
  finger.Up({from.x - distance / 2, from.y});
  return Frames(1);
}

std::string ScriptRunner::Shot(const std::string& name) {
  std::error_code ec;
  std::filesystem::create_directories(shots_dir_, ec);
  if (ec) return "cannot create " + shots_dir_ + ": " + ec.message();
  std::string file = name.ends_with(".png") ? name : name + ".png";
  // SaveShot writes the last drawn frame, so drawing first picks up changes made since then and
  // covers a script that has run no frame yet.
  shell_.Draw();
  std::string error = shell_.SaveShot((std::filesystem::path(shots_dir_) / file).string());
  return error.empty() ? "" : "shot " + name + ": " + error;
}

std::string ScriptRunner::ExpectText(engine::SceneObject& target, const ScriptCommand& c) {
  std::string shown;
  // An input field's own text takes precedence over any Text beneath it. The comparison below is
  // exact, blanks and case included.
  if (auto* field = target.GetComponent<engine::InputField>()) {
    shown = field->text();
  } else if (auto* text = target.GetComponentInChildren<engine::Text>(true)) {
    shown = text->text;
  } else {
    return c.target + " shows no text";
  }
  if (shown != c.text)
    return "expected " + Quote(c.text) + " at " + c.target + ", found " + Quote(shown);
  return "";
}

// A plain substring search, not a parse: the word also counts inside a comment or a longer
// command, as "tap" does in "tap-text".
bool ScriptFileMentions(const std::string& path, std::string_view word) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str().find(word) != std::string::npos;
}

ScriptOutcome RunScriptFile(ScriptRunner& runner, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Line 0: the file itself, before any line of it.
  if (!in) return {0, "cannot read the script " + path + ": " + std::strerror(errno)};
  std::ostringstream text;
  text << in.rdbuf();
  return runner.RunText(text.str());
}

}  // namespace app

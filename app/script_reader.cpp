/*
 * Parses a driver script, line by line, into ScriptCommand values. Each line is cut into tokens,
 * its first token is looked up in one table of commands, and the rest is checked against the
 * argument rules of that command. Errors travel as strings, with empty meaning success, and the
 * first one ends the reading and drops the commands gathered so far. Nothing here touches the
 * engine, so a path or view that does not exist is found only when the script runs.
 */
#include "app/script_reader.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/input.hpp"

namespace app {
namespace {

// `value` is the text without its quotes and escapes, while `begin` and `end` are byte offsets
// into the raw line, quotes included and `end` one past the last. In `tap "a b"` the second token
// has the value a b, begin 4 and end 9.
struct Token {
  std::string value;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool quoted = false;
};

struct Tokens {
  std::vector<Token> items;
  std::size_t content_end = 0;  // where the line's content stops (a comment or the end)
  std::string error;
};

// Splits on blanks; "double quotes" keep blanks and accept \" and \\; # opens a comment at a
// token's start only, so a # inside a word stays text.
Tokens Tokenize(std::string_view line) {
  Tokens out;
  std::size_t i = 0;
  out.content_end = line.size();
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '#') {
      out.content_end = i;
      break;
    }
    Token token;
    token.begin = i;
    if (line[i] == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash before any other character stays as typed, so "a\nb" holds a backslash and
        // an n, not a line break.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
        token.value += c;
      }
      if (!closed) {
        out.error = "unterminated quote";
        return out;
      }
      // A closing quote must be followed by a blank or the line's end; otherwise "a"b would
      // quietly become two tokens.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        out.error = "text after closing quote";
        return out;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') token.value += line[i++];
    }
    token.end = i;
    out.items.push_back(std::move(token));
  }
  return out;
}

struct Spec {
  std::string_view name;
  ScriptOp op;
  std::string_view usage;
};

// A new ScriptOp needs a row here, a case in ReadArguments and one in ScriptRunner::Execute. The
// array size must follow the rows: too many do not compile, but too few leave blank entries at the
// end.
constexpr std::array<Spec, 22> kSpecs = {{
    {"frames", ScriptOp::Frames, "frames N"},
    {"seconds", ScriptOp::Seconds, "seconds S"},
    {"wait-for", ScriptOp::WaitFor, "wait-for VIEW [TIMEOUT_S]"},
    {"tap", ScriptOp::Tap, "tap PATH"},
    {"tap-text", ScriptOp::TapText, "tap-text TEXT"},
    {"type", ScriptOp::Type, "type PATH TEXT"},
    {"submit", ScriptOp::Submit, "submit PATH"},
    {"drag", ScriptOp::Drag, "drag PATH DX DY"},
    {"scroll", ScriptOp::Scroll, "scroll PATH AMOUNT"},
    {"wheel", ScriptOp::Wheel, "wheel PATH DX DY"},
    {"key", ScriptOp::Key, "key NAME"},
    {"pinch", ScriptOp::Pinch, "pinch PATH DISTANCE"},
    {"shot", ScriptOp::Shot, "shot NAME"},
    {"expect-view", ScriptOp::ExpectView, "expect-view VIEW"},
    {"expect-text", ScriptOp::ExpectText, "expect-text PATH TEXT"},
    {"expect-log", ScriptOp::ExpectLog, "expect-log TEXT"},
    {"expect-focus", ScriptOp::ExpectFocus, "expect-focus PATH"},
    {"alert-ok", ScriptOp::AlertOk, "alert-ok"},
    {"back", ScriptOp::Back, "back"},
    {"network", ScriptOp::Network, "network on|off"},
    {"backend-fault", ScriptOp::BackendFault, "backend-fault TARGET:KIND[:VALUE[:COUNT]] | clear"},
    {"quit", ScriptOp::Quit, "quit"},
}};

constexpr long kMaxFrames = 1'000'000;
constexpr double kMaxSeconds = 3600.0;
constexpr double kMaxDistance = 100'000.0;

// Accepts a number only when it fills the whole text, so "5s" and "+5" both fail. `limit` bounds
// the magnitude, not the sign; callers that cannot use a negative value refuse it themselves.
std::optional<double> Number(const std::string& text, double limit) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", and a NaN would slip through the limit comparison,
  // hence the separate finiteness test.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      std::fabs(value) > limit)
    return std::nullopt;
  return value;
}

// A shot name becomes a file name inside the shots directory, so it may not climb out of it.
bool IsSafeName(const std::string& name) {
  // Refusing a leading dot rules out "." and ".."; a dot further in is fine, as in "menu.png".
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  for (char c : name) {
    // No slash or backslash is on the list, so the name stays a single path component.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Fills `cmd` from the tokens after the command word; returns the reason when they do not fit.
std::string ReadArguments(const Spec& spec, const Tokens& tokens, std::string_view line,
                          ScriptCommand& cmd) {
  const auto& t = tokens.items;
  // The command word is itself a token and ReadScript skips lines without any, so this cannot wrap
  // below zero.
  std::size_t args = t.size() - 1;
  auto usage = [&] { return "usage: " + std::string(spec.usage); };
  // The free text runs to the end of the line unless it is one quoted token.
  auto rest_text = [&](std::size_t first, std::string& out) {
    if (first >= t.size()) return false;
    // A quoted text must be the last token. It may be empty, which lets `expect-text PATH ""` ask
    // for an empty field.
    if (t[first].quoted) {
      if (first + 1 != t.size()) return false;
      out = t[first].value;
      return true;
    }
    // Unquoted text is cut from the raw line instead of joined from tokens, so runs of blanks
    // survive. `tap-text Log  in # now` gives "Log  in" with both blanks, and the comment drops
    // out because it never became a token.
    out = std::string(line.substr(t[first].begin, t.back().end - t[first].begin));
    return true;
  };
  switch (spec.op) {
    case ScriptOp::AlertOk:
    case ScriptOp::Back:
    case ScriptOp::Quit:
      return args == 0 ? "" : usage();
    case ScriptOp::Frames: {
      if (args != 1) return usage();
      auto n = Number(t[1].value, kMaxFrames);
      // Any spelling of a whole number passes: "2.0" gives 2 and "1e3" gives 1000, while "2.5" is
      // refused. The limit applied above keeps the cast to long in range.
      if (!n || *n < 0 || *n != std::floor(*n)) return "bad frame count '" + t[1].value + "'";
      cmd.count = static_cast<long>(*n);
      return "";
    }
    case ScriptOp::Seconds: {
      if (args != 1) return usage();
      auto s = Number(t[1].value, kMaxSeconds);
      if (!s || *s < 0) return "bad seconds '" + t[1].value + "'";
      cmd.a = *s;
      return "";
    }
    case ScriptOp::WaitFor: {
      if (args < 1 || args > 2) return usage();
      cmd.target = t[1].value;
      cmd.a = kDefaultWaitTimeout;
      if (args == 2) {
        auto s = Number(t[2].value, kMaxSeconds);
        // Zero is refused as a time-out, although `seconds 0` is allowed.
        if (!s || *s <= 0) return "bad time-out '" + t[2].value + "'";
        cmd.a = *s;
      }
      return cmd.target.empty() ? usage() : "";
    }
    case ScriptOp::Network:
      if (args != 1 || (t[1].value != "on" && t[1].value != "off")) return usage();
      cmd.target = t[1].value;
      return "";
    // For backend-fault the rule is kept as plain text; its form is judged only when the command
    // runs.
    case ScriptOp::BackendFault:
    case ScriptOp::Tap:
    case ScriptOp::Submit:
    case ScriptOp::ExpectView:
    case ScriptOp::ExpectFocus:
      if (args != 1 || t[1].value.empty()) return usage();
      cmd.target = t[1].value;
      return "";
    case ScriptOp::Shot:
      if (args != 1) return usage();
      if (!IsSafeName(t[1].value)) return "bad shot name '" + t[1].value + "'";
      cmd.target = t[1].value;
      return "";
    case ScriptOp::TapText:
    case ScriptOp::ExpectLog:
      return rest_text(1, cmd.text) ? "" : usage();
    case ScriptOp::Type:
    case ScriptOp::ExpectText:
      if (args < 2 || t[1].value.empty()) return usage();
      cmd.target = t[1].value;
      return rest_text(2, cmd.text) ? "" : usage();
    case ScriptOp::Key: {
      if (args != 1) return usage();
      // The position in this list is stored as the key and cast back to engine::Key by the runner.
      // The match is case-sensitive.
      const auto& names = ScriptKeyNames();
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == t[1].value) {
          cmd.count = static_cast<long>(i);
          return "";
        }
      return "unknown key '" + t[1].value + "'";
    }
    case ScriptOp::Drag:
    case ScriptOp::Wheel: {
      if (args != 3 || t[1].value.empty()) return usage();
      cmd.target = t[1].value;
      auto dx = Number(t[2].value, kMaxDistance);
      auto dy = Number(t[3].value, kMaxDistance);
      if (!dx || !dy) return "bad distance in '" + t[2].value + " " + t[3].value + "'";
      cmd.a = *dx;
      cmd.b = *dy;
      return "";
    }
    case ScriptOp::Scroll:
    case ScriptOp::Pinch: {
      if (args != 2 || t[1].value.empty()) return usage();
      cmd.target = t[1].value;
      auto amount = Number(t[2].value, kMaxDistance);
      if (!amount) return "bad amount '" + t[2].value + "'";
      cmd.a = *amount;
      return "";
    }
  }
  return usage();
}

}  // namespace

// One name for each engine key, in its order.
static_assert(static_cast<int>(engine::Key::kEnd) == 13);

// The list's positions serve as engine::Key values, from Enter at 0 to End at 13. The assertion
// above pins only kEnd, so a reorder among the earlier keys must be repeated here by hand.
const std::vector<std::string_view>& ScriptKeyNames() {
  static const std::vector<std::string_view> names = {
      "Enter", "Backspace", "Escape", "Tab",    "Shift+Tab", "Space", "Up",
      "Down",  "Left",      "Right",  "PageUp", "PageDown",  "Home",  "End"};
  return names;
}

std::string_view ScriptOpName(ScriptOp op) {
  for (const auto& spec : kSpecs)
    if (spec.op == op) return spec.name;
  return "?";
}

ScriptReadResult ReadScript(std::string_view text) {
  ScriptReadResult result;
  int number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so reported numbers match what an editor shows.
    ++number;
    auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // A last line without a newline is still read; the empty view then ends the loop.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    // Drops the carriage return of a CRLF ending, which would otherwise stick to the last token.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Clearing the commands means a caller never receives the first half of a bad script.
    auto fail = [&](std::string reason) {
      result.commands.clear();
      result.error_line = number;
      result.error = std::move(reason);
      return result;
    };
    Tokens tokens = Tokenize(line);
    if (!tokens.error.empty()) return fail(tokens.error);
    if (tokens.items.empty()) continue;
    const Token& word = tokens.items.front();
    const Spec* spec = nullptr;
    // A quoted first word matches no command, so `"tap" x` is reported as unknown.
    for (const auto& s : kSpecs)
      if (!word.quoted && s.name == word.value) spec = &s;
    if (spec == nullptr) return fail("unknown command '" + word.value + "'");
    ScriptCommand cmd;
    cmd.line = number;
    cmd.op = spec->op;
    if (auto reason = ReadArguments(*spec, tokens, line, cmd); !reason.empty())
      return fail(std::move(reason));
    result.commands.push_back(std::move(cmd));
  }
  return result;
}

}  // namespace app

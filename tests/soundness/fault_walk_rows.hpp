#pragma once
// The requests the fault walk sends: how to start each one, and what it does when it succeeds
// and when it fails.

#include <span>

#include "backend/request_frame.hpp"
#include "tests/soundness/walk_fixture.hpp"

namespace soundness_test {

// Whom a request calls back.
enum class Redraw {
  None,
  OnSuccess,
  AfterAnyReply,  // also after "STATUS" 1 and a "STATUS" that is not a number
  MarkThenUndo,   // the favourite mark at once, and again when a failure undoes it
};

struct Row {
  const char* name;
  backend::Operation operation;
  void (*start)(WalkTest&);
  const char* success_line;  // nullptr: none
  Redraw redraw;
  bool (*applied)(const WalkTest&);     // a good reply's effect; nullptr: the success line says it
  const char* failure_alert = nullptr;  // after every failure
  const char* refusal_alert = nullptr;  // after "STATUS" 1 only
  const char* success_alert = nullptr;
  // Instead of failure_alert, after a failure that leaves it unknown whether the backend acted:
  // sent, but no usable reply.
  const char* unknown_alert = nullptr;
};

std::span<const Row> WalkRows();

}  // namespace soundness_test

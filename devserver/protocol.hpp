#pragma once

#include <array>
#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/database.hpp"
#include "devserver/form_reader.hpp"
#include "devserver/settings.hpp"

namespace devserver {

enum class Language { kNone, kEnglish, kSpanish };

// A form that has passed the frame's checks: "ACTION" first and equal to the address, then
// exactly the action's fields in their order, then "LENGUAGE" (except for the version check).
struct ActionRequest {
  std::string action;
  Language language = Language::kNone;
  std::vector<FormField> fields;  // the action's own fields only

  const std::string& Field(std::string_view name) const;  // a field of the action's list
  bool spanish() const { return language == Language::kSpanish; }
  // The Spanish or the English text; "NONE" reads as English, as in the app.
  const char* Text(const char* es, const char* en) const { return spanish() ? es : en; }
};

// What a handler may use besides its request.
class PasswordHasher;

struct ActionContext {
  Database& db;
  const Settings& settings;
  PasswordHasher& passwords;
  std::string base_url;                                // ends with "/"
  std::array<std::atomic<unsigned>, 3>& banner_turns;  // next banner per kind

  std::string PictureUrl(const std::string& name) const { return base_url + "pictures/" + name; }
  std::string VideoUrl(const std::string& name) const { return base_url + "videos/" + name; }
};

using ActionHandler = std::string (*)(ActionContext&, const ActionRequest&);

struct ActionSpec {
  const char* name;
  std::vector<const char*> fields;  // between "ACTION" and "LENGUAGE", in order
  bool language = true;             // ends with "LENGUAGE"
  ActionHandler handler;
};

std::span<const ActionSpec> Actions();
const ActionSpec* FindAction(std::string_view name);

// Checks a form against the action addressed; the failure text names what is wrong.
Result<ActionRequest> CheckForm(const ActionSpec& spec, const Form& form);

// {"STATUS":1,"ErrorMessage":message}
std::string FailureReply(std::string_view message);
// {"STATUS":0}
std::string SuccessReply();

}  // namespace devserver

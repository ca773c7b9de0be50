#include "backend/offline_replies.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <utility>

#include "backend/account_requests.hpp"
#include "platform/kept_replies.hpp"

namespace backend {

bool DidNotReachBackend(RequestOutcome outcome) {
  return outcome == RequestOutcome::Refused || outcome == RequestOutcome::NetworkError ||
         outcome == RequestOutcome::Unanswered || outcome == RequestOutcome::TimedOut ||
         outcome == RequestOutcome::HttpError;
}

bool KeepsReplies(Operation operation) {
  using O = Operation;
  // Keep and Find both ask this, so an operation not listed is neither stored nor looked up. A new
  // operation falls to the default until it is added here.
  switch (operation) {
    case O::GetStates:
    case O::GetCategories:
    case O::GetSubcategories:
    case O::GetPlacesByCategory:
    case O::GetPlacesBySubcategory:
    case O::GetRecommended:
    case O::QueryPlace:
    case O::GetPlace:
    case O::GetFavoritos:
    case O::GetCarrusel:
    case O::GetPublicidad:
    case O::GetPromos:
    case O::GetCategoriesInfoTourist:
    case O::GetPlacesByCategoryInfoTourist:
    case O::GetMaps:
      return true;
    default:
      return false;
  }
}

bool IsVisitorSecretField(std::string_view name) {
  if (IsSecretName(name)) return true;
  std::string upper;
  // The name is compared in upper case and by substring, so "userPhone" and "telefono_2" both
  // match. The cast to unsigned char is needed because toupper is undefined for negative values.
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("PHONE") != std::string::npos || upper.find("TELEFONO") != std::string::npos;
}

std::string_view FillingField(Operation operation) {
  return operation == Operation::GetFavoritos ? "CATEGORY_ID" : "";
}

// Action "A" with the field ID=57 gives "A", a line feed, then "2:ID=2:57". The same fields in
// another order make a different key.
std::string KeptReplyKey(std::string_view action, const std::vector<platform::FormField>& form) {
  // Separators that no field of a form can hold unnoticed: each part is length-prefixed.
  std::string key(action);
  for (const platform::FormField& f : form) {
    key += '\n';
    key += std::to_string(f.name.size()) + ':' + f.name + '=';
    key += std::to_string(f.value.size()) + ':' + f.value;
  }
  return key;
}

std::string OfflineBarText(const platform::LocalDateTime& t, bool spanish) {
  static constexpr std::array<const char*, 12> kEs = {"ene", "feb", "mar", "abr", "may", "jun",
                                                      "jul", "ago", "sep", "oct", "nov", "dic"};
  static constexpr std::array<const char*, 12> kEn = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The clamp keeps the index within the 12 names even for a month of 0 or 13.
  const std::size_t month = static_cast<std::size_t>(std::clamp(t.month, 1, 12) - 1);
  char text[96];
  if (spanish) {
    std::snprintf(text, sizeof text, "Sin conexión · datos del %d %s %02d:%02d", t.day, kEs[month],
                  t.hour, t.minute);
  } else {
    std::snprintf(text, sizeof text, "Offline · saved %s %d, %02d:%02d", kEn[month], t.day, t.hour,
                  t.minute);
  }
  return text;
}

std::string_view CouldNotLoadText(bool spanish) {
  return spanish ? "No se pudo cargar · Reintentar" : "Couldn't load · Retry";
}

std::string_view NoConnectionText(bool spanish) {
  return spanish ? "Sin conexión · Reintentar" : "No connection · Retry";
}

void OfflineReplies::Keep(const FrameRow& row, const std::vector<platform::FormField>& form,
                          std::string_view body, const platform::LocalDateTime& now) {
  if (!store_ || !KeepsReplies(row.operation)) return;
  // One such field is enough to drop the whole reply, since the form's values become part of the
  // stored key.
  for (const platform::FormField& f : form)
    if (IsVisitorSecretField(f.name)) return;
  store_->Keep(KeptReplyKey(row.action, form), std::string(body), now);
}

// `saved_at` is written only when a reply is found; on nullopt the caller's value is unchanged.
std::optional<std::string> OfflineReplies::Find(const FrameRow& row,
                                                const std::vector<platform::FormField>& form,
                                                platform::LocalDateTime& saved_at) const {
  if (!store_ || !KeepsReplies(row.operation)) return std::nullopt;
  std::optional<platform::KeptReply> kept = store_->Find(KeptReplyKey(row.action, form));
  if (!kept) return std::nullopt;
  saved_at = kept->saved_at;
  return std::move(kept->body);
}

void OfflineReplies::ShowedKept(const platform::LocalDateTime& saved_at) {
  // The bar names the oldest of the kept replies on screen.
  if (!shown_from_ || platform::FormatSavedAt(saved_at) < platform::FormatSavedAt(*shown_from_))
    shown_from_ = saved_at;
}

void OfflineReplies::RememberDestination(std::string_view name) {
  if (!store_ || name.empty()) return;
  // Skips the write when the stored name is already this one.
  if (LastDestination() == name) return;
  store_->Remember(std::string(memo_key::kLastDestination), std::string(name));
}

std::optional<std::string> OfflineReplies::LastDestination() const {
  if (!store_) return std::nullopt;
  return store_->Recall(memo_key::kLastDestination);
}

void OfflineReplies::RememberAnonymousUser(std::string_view device_id, std::int32_t id) {
  // Negative ids are refused here as well as on reading, so -1 can stand for "no id" in
  // AnonymousUser.
  if (!store_ || device_id.empty() || id < 0) return;
  store_->Remember(std::string(memo_key::kAnonymousUser) + std::string(device_id),
                   std::to_string(id));
}

std::optional<std::int32_t> OfflineReplies::AnonymousUser(std::string_view device_id) const {
  if (!store_ || device_id.empty()) return std::nullopt;
  std::optional<std::string> text =
      store_->Recall(std::string(memo_key::kAnonymousUser) + std::string(device_id));
  if (!text) return std::nullopt;
  std::int32_t id = -1;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), id);
  // The whole text must be a number that fits 32 bits: "12x" or an id too large gives nullopt, as
  // if nothing had been remembered.
  if (ec != std::errc() || end != text->data() + text->size() || id < 0) return std::nullopt;
  return id;
}

namespace {

// Fields are compared in order, matching how KeptReplyKey tells requests apart.
bool SameRequest(const Request& r, Operation operation,
                 const std::vector<platform::FormField>& fields) {
  if (r.operation != operation || r.fields.size() != fields.size()) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (r.fields[i].name != fields[i].name || r.fields[i].value != fields[i].value) return false;
  }
  return true;
}

bool SentFrom(const AskAgain& a, std::string_view view) {
  return std::find(a.views.begin(), a.views.end(), view) != a.views.end();
}

// Every view shown when it was sent is still shown: the same screen.
bool StillShown(const AskAgain& a, const std::vector<std::string>& shown) {
  return std::all_of(a.views.begin(), a.views.end(), [&](const std::string& v) {
    return std::find(shown.begin(), shown.end(), v) != shown.end();
  });
}

std::optional<std::string_view> FieldValue(const std::vector<platform::FormField>& fields,
                                           std::string_view name) {
  for (const platform::FormField& f : fields)
    if (f.name == name) return f.value;
  return std::nullopt;
}

// The same request from the same screen, in any other form, filling the same part of it.
bool SameFilling(const AskAgain& a, Operation operation,
                 const std::vector<platform::FormField>& fields,
                 const std::vector<std::string>& views) {
  if (a.request.operation != operation || a.views.empty() || !StillShown(a, views)) return false;
  const std::string_view field = FillingField(operation);
  return field.empty() || FieldValue(a.request.fields, field) == FieldValue(fields, field);
}

bool OfAction(const AskAgain& a, std::string_view action, std::string_view part) {
  if (!action.empty() && RowOf(a.request.operation).action != action) return false;
  if (part.empty()) return true;
  const std::string_view field = FillingField(a.request.operation);
  return !field.empty() && FieldValue(a.request.fields, field) == part;
}

}  // namespace

void OfflineReplies::LiveReplyArrived(Operation operation,
                                      const std::vector<platform::FormField>& fields,
                                      const std::vector<std::string>& views) {
  shown_from_.reset();
  std::erase_if(ask_again_, [&](const AskAgain& a) {
    return SameRequest(a.request, operation, fields) || SameFilling(a, operation, fields, views);
  });
}

void OfflineReplies::Remember(AskAgain again) {
  std::erase_if(ask_again_, [&](const AskAgain& a) {
    return SameRequest(a.request, again.request.operation, again.request.fields) ||
           (a.views == again.views &&
            SameFilling(a, again.request.operation, again.request.fields, again.views));
  });
  constexpr std::size_t kMostRemembered = 64;
  if (ask_again_.size() >= kMostRemembered) ask_again_.erase(ask_again_.begin());
  ask_again_.push_back(std::move(again));
}

bool OfflineReplies::HasFailed(std::string_view view, std::string_view action,
                               std::string_view part) const {
  return std::any_of(ask_again_.begin(), ask_again_.end(), [&](const AskAgain& a) {
    return a.failed && SentFrom(a, view) && OfAction(a, action, part);
  });
}

std::vector<Request> OfflineReplies::TakeFailed(std::string_view view, std::string_view action,
                                                std::string_view part) {
  std::vector<Request> taken;
  std::erase_if(ask_again_, [&](AskAgain& a) {
    if (!a.failed || !SentFrom(a, view) || !OfAction(a, action, part)) return false;
    taken.push_back(std::move(a.request));
    return true;
  });
  return taken;
}

std::vector<AskAgain> OfflineReplies::TakeForShown(const std::vector<std::string>& shown) {
  std::vector<AskAgain> taken;
  for (AskAgain& a : ask_again_)
    if (StillShown(a, shown)) taken.push_back(std::move(a));
  ask_again_.clear();
  return taken;
}

// Unlike TakeForShown, this leaves the entries of the current screen waiting, so it can run on a
// change of screen without sending anything.
void OfflineReplies::ForgetLeft(const std::vector<std::string>& shown) {
  std::erase_if(ask_again_, [&](const AskAgain& a) { return !StillShown(a, shown); });
}

}  // namespace backend

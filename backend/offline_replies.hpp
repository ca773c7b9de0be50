#pragma once
// Working without a network. The last good reply of every catalogue, content and destination
// request is kept (platform/kept_replies.hpp), keyed by its action and its whole form; when such
// a request cannot reach the backend (refused by the connectivity guard, a transport failure, the
// time-out, an HTTP error) the kept reply for the same form goes through the request's own
// reading and delivery as if it had just arrived. The setting `offline_replies` turns it off.
//
// The client also remembers which requests a screen could not get live (failed with nothing
// kept, or answered from the kept replies), so that a retry button or the network's return can
// ask again, once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/request_frame.hpp"
#include "platform/local_clock.hpp"

namespace platform {
class KeptReplies;
}

namespace backend {

// Refused for lack of network, a transport failure, the time-out or an HTTP error.
bool DidNotReachBackend(RequestOutcome outcome);

// The requests whose replies are kept. Account, favourite-change and reservation replies never
// are.
bool KeepsReplies(Operation operation);
// A form field that carries a visitor's secret or phone: a form holding one is never kept.
bool IsVisitorSecretField(std::string_view name);
// The form field that tells apart what several requests of one operation fill on one screen
// (the favourites screen's strip of each category); empty: a request fills one thing.
std::string_view FillingField(Operation operation);
// The key of a reply: its action and every field of its form, in order.
std::string KeptReplyKey(std::string_view action, const std::vector<platform::FormField>& form);

// "Sin conexión · datos del 24 dic 14:05" / "Offline · saved Dec 24, 14:05".
std::string OfflineBarText(const platform::LocalDateTime& saved_at, bool spanish);
// The short message where a screen's content would be.
std::string_view CouldNotLoadText(bool spanish);
std::string_view NoConnectionText(bool spanish);

// A request that did not get a live reply, with the views shown when it was sent.
struct AskAgain {
  Request request;
  std::vector<std::string> views;
  bool failed;  // nothing was kept for it (a kept reply was shown otherwise)
  // The views its kept reply left shown: asked again while they still are, its navigation
  // event would move the visitor a second time to where they already are.
  std::vector<std::string> shown_after = {};
};

// The client's part: the store, the state the screens show, the requests to ask again.
class OfflineReplies {
 public:
  // No store, or the setting off: every request behaves as the frame alone says.
  void Attach(platform::KeptReplies* store, bool enabled) { store_ = enabled ? store : nullptr; }
  bool active() const { return store_ != nullptr; }
  platform::KeptReplies* store() const { return store_; }

  // The frame's two hooks. Keep hands a "STATUS" 0 body to the writer; Find gives the kept
  // reply for the request's form, if any.
  void Keep(const FrameRow& row, const std::vector<platform::FormField>& form,
            std::string_view body, const platform::LocalDateTime& now);
  std::optional<std::string> Find(const FrameRow& row, const std::vector<platform::FormField>& form,
                                  platform::LocalDateTime& saved_at) const;

  // What the screens show: the date of the kept replies on screen, until a live one arrives.
  const std::optional<platform::LocalDateTime>& shown_from() const { return shown_from_; }
  void ShowedKept(const platform::LocalDateTime& saved_at);
  // A live reply also fills what an earlier failure of the same request left empty on the same
  // screen, whatever its form: that failure's message goes.
  void LiveReplyArrived(Operation operation, const std::vector<platform::FormField>& form,
                        const std::vector<std::string>& views);

  // For a start without network: the destination whose categories were last read, and the user
  // id the anonymous sign-in gave this device (no secret is involved in either).
  void RememberDestination(std::string_view name);
  std::optional<std::string> LastDestination() const;
  void RememberAnonymousUser(std::string_view device_id, std::int32_t id);
  std::optional<std::int32_t> AnonymousUser(std::string_view device_id) const;

  // Requests to ask again, by the views that were shown when they were sent. A screen holds
  // one of each request: the newest.
  void Remember(AskAgain again);
  // The requests sent from `view` that failed with nothing kept, of the action `action` or, when
  // it is empty, of any; with `part`, only those filling that part of the screen (FillingField);
  // taken off the list.
  std::vector<Request> TakeFailed(std::string_view view, std::string_view action = {},
                                  std::string_view part = {});
  bool HasFailed(std::string_view view, std::string_view action = {},
                 std::string_view part = {}) const;
  // Every request whose screen is still shown (every view shown when it was sent still is),
  // failed or answered from the kept replies; the list is emptied, so each is asked again once.
  std::vector<AskAgain> TakeForShown(const std::vector<std::string>& shown);
  // Forgets the requests of screens that were left: another place's details, or a home shown
  // for another destination, must not show the earlier showing's failure nor ask it again.
  void ForgetLeft(const std::vector<std::string>& shown);
  bool remembers_any() const { return !ask_again_.empty(); }

 private:
  platform::KeptReplies* store_ = nullptr;
  std::optional<platform::LocalDateTime> shown_from_;
  std::vector<AskAgain> ask_again_;
};

// The remembered values beside the kept replies.
namespace memo_key {
inline constexpr std::string_view kLastDestination = "last_destination";
// Followed by the device identifier: the anonymous user id the backend gave that device.
inline constexpr std::string_view kAnonymousUser = "anonymous_user:";
}  // namespace memo_key

}  // namespace backend

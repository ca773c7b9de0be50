/*
 * Compares the offline state held by the request system with what is on screen, once a frame, and
 * changes only what differs, so no reply has to notify these components. Without services nothing
 * counts as offline or failed, and the bar and the message are hidden.
 */
#include "screens/shell/offline_states.hpp"

#include "backend/offline_replies.hpp"
#include "backend/request_system.hpp"
#include "core/singleton_manager.hpp"
#include "localization/lenguaje_manager.hpp"

namespace screens {

namespace {

backend::RequestSystem* Client() {
  const auto& services = core::SingletonManager::singleton;
  return services ? services->RS.get() : nullptr;
}

bool Spanish() {
  const auto& services = core::SingletonManager::singleton;
  return services && services->LM &&
         services->LM->currentLenguage == localization::LENGUAJE::SPANISH;
}

void SetText(const engine::Ref<engine::Text>& label, std::string_view text) {
  // The frame methods come here again and again, so the label is written only when its text
  // differs.
  if (label && label->text != text) label->text = std::string(text);
}

}  // namespace

void OfflineBar::OnFrame() {
  backend::RequestSystem* rs = Client();
  const auto& shown_from = rs ? rs->offline.shown_from() : std::nullopt;
  if (bar && bar->active_self() != shown_from.has_value()) bar->SetActive(shown_from.has_value());
  if (shown_from) SetText(label, backend::OfflineBarText(*shown_from, Spanish()));
}

bool RetryMessage::Showing() const {
  backend::RequestSystem* rs = Client();
  return rs && rs->offline.HasFailed(view, action, part);
}

void RetryMessage::OnFirstFrame() {
  if (retry)
    retry->AddListener([this] {
      // The client is looked up at the tap, and the same view, action and part as in Showing pick
      // the requests to send.
      if (backend::RequestSystem* rs = Client()) rs->RetryFailed(view, action, part);
    });
}

void RetryMessage::OnFrame() {
  const bool showing = Showing();
  if (panel && panel->active_self() != showing) panel->SetActive(showing);
  if (showing) {
    SetText(label, noConnection ? backend::NoConnectionText(Spanish())
                                : backend::CouldNotLoadText(Spanish()));
  }
}

}  // namespace screens

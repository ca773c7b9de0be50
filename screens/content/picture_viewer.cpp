#include "screens/content/picture_viewer.hpp"

#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"

namespace screens {

void PictureViewer::OnCreate() {
  auto& services = core::SingletonManager::singleton;
  // One viewer for the app: a viewer the services already have stays theirs.
  if (services && services->UTL && !services->UTL->img && viewer) services->UTL->img = viewer;
}

void PictureViewer::OnFirstFrame() {
  if (closeBtn)
    closeBtn->AddListener([this] {
      if (viewer) viewer->SetActive(false);
    });
}

}  // namespace screens

#include "app/bootstrap.hpp"

#include "app/asset_pictures.hpp"
#include "app/demo_form.hpp"
#include "app/shell.hpp"

namespace app {

std::string Bootstrap(AppWiring& wiring) {
  Shell& shell = wiring.shell;
  shell.world().SetPictureLoader(MakeAssetPictureLoader(wiring.assets_dir));

  // The app is put together here. At hand: the options (config file, --set overrides,
  // base URL, data directory), the phone (log, device, alerts, video player) and the world with
  // its navigator. Still to come: the settings, the shared services, the embedded development
  // backend unless --base-url names another, the phone's map component (it needs the directions
  // page setting) and the real first screen with its navigation graph. Until then the app shows
  // the test layout.
  return LoadDemoScreens(shell, wiring.assets_dir);
}

}  // namespace app

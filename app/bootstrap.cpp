#include "app/bootstrap.hpp"

#include "app/asset_pictures.hpp"
#include "app/demo_form.hpp"
#include "app/shell.hpp"

namespace app {

std::string Bootstrap(AppWiring& wiring) {
  Shell& shell = wiring.shell;
  shell.world().SetPictureLoader(MakeAssetPictureLoader(wiring.assets_dir));

  // The lead plugs the services, the embedded development backend (or options.base_url) and
  // the real first screen in here. Until then the app shows the test layout.
  return LoadDemoScreens(shell, wiring.assets_dir);
}

}  // namespace app

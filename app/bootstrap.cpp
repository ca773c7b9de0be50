/*
 * Gives the shell its picture loader, then either loads the demo screens or starts the runtime and
 * hooks it into the shell's frames.
 */
#include "app/bootstrap.hpp"

#include "app/asset_pictures.hpp"
#include "app/demo_form.hpp"
#include "app/shell.hpp"

namespace app {

std::string Bootstrap(AppWiring& wiring) {
  Shell& shell = wiring.shell;
  shell.world().SetPictureLoader(MakeAssetPictureLoader(wiring.assets_dir));
  if (wiring.options.demo) return LoadDemoScreens(shell, wiring.assets_dir);

  RuntimeConfig config;
  config.assets_dir = wiring.assets_dir;
  std::string error;
  wiring.runtime = Runtime::Start(shell, wiring.options, config, error);
  if (!wiring.runtime) return error;
  Runtime* runtime = wiring.runtime.get();
  // The cast drops fractions of a millisecond: 0.0166 s becomes 16 ms.
  if (shell.headless())
    runtime->set_network_pace(
        std::chrono::milliseconds(static_cast<int>(shell.settings().frame_seconds * 1000)));
  // These callbacks hold a bare pointer, so the runtime must outlive their last call.
  shell.before_frame = [runtime] { runtime->BeforeFrame(); };
  shell.app_next_due = [runtime] { return runtime->NextDue(); };
  shell.backend_fault = [runtime](const std::string& rule) {
    return runtime->SetBackendFault(rule);
  };
  return "";
}

}  // namespace app

#include "app/runtime.hpp"

// In the browser the backend is the server that serves the page: there is none inside the app.
namespace app {

std::string Runtime::StartEmbeddedBackend(const Options&, const RuntimeConfig&,
                                          core::SettingValues&) {
  return "the browser build has no embedded backend; give the backend's address";
}

void Runtime::StopEmbeddedBackend() {}

std::string Runtime::SetBackendFault(const std::string&) {
  return "no embedded backend";
}

}  // namespace app

#include "app/runtime.hpp"

#include "app/backend_port.hpp"
#include "app/kept_stores.hpp"
#include "app/shell.hpp"
#include "devserver/faults.hpp"
#include "devserver/server.hpp"
#include "platform/damaged_file.hpp"

// The development backend inside the app, on a loopback port.
namespace app {

std::string Runtime::StartEmbeddedBackend(const Options& options, const RuntimeConfig& config,
                                          core::SettingValues& values) {
  using namespace core::setting;
  devserver::Settings server;
  // No control endpoints: tests reach the embedded backend through its methods only.
  server.control_enabled = false;
  if (stores_.unwritable.empty()) {
    server.db_path = files_->data_directory() + "/devserver.sqlite";
    server.set_aside_damaged = [&log = shell_.phone().log](const std::string& path,
                                                           const std::string& fault) {
      return platform::SetAside(path, fault, log, platform::kSqliteSidecars).ok();
    };
  } else {
    server.db_path = ":memory:";
  }
  if (options.seed) server.seed = *options.seed;
  server.geocoding_key = values[std::string(kGeocodingApiKey)];
  if (config.fast_password_hashing) server.hashing = devserver::PasswordHashing::FastForTests();
  const bool keeps = stores_.unwritable.empty();
  const std::string& data_dir = files_->data_directory();
  const std::optional<int> remembered =
      keeps ? RememberedBackendPort(data_dir) : std::optional<int>();
  if (remembered) server.port = *remembered;
  backend_ = std::make_shared<devserver::Server>(server);
  devserver::Status started = backend_->Start();
  if (!started.ok() && remembered) {
    // Taken by another program meanwhile: any free port, remembered from now on.
    server.port = 0;
    backend_ = std::make_shared<devserver::Server>(server);
    started = backend_->Start();
  }
  if (!started.ok() && keeps) {
    // The directory took the write check's few bytes but not the database (a nearly full disk,
    // say): when the backend runs in memory, the whole app keeps nothing, as when the directory
    // cannot be written at all.
    devserver::Settings in_memory = server;
    in_memory.db_path = ":memory:";
    in_memory.set_aside_damaged = {};
    in_memory.port = 0;
    backend_ = std::make_shared<devserver::Server>(in_memory);
    if (backend_->Start().ok()) {
      if (std::string failed =
              KeepNothing(*files_, shell_.phone().log,
                          "the development backend's database: " + started.error, stores_);
          !failed.empty())
        return failed;
      return SwitchToBackend(values);
    }
  }
  if (!started.ok()) return "development backend: " + started.error;
  if (keeps && backend_->port() != remembered)
    RememberBackendPort(data_dir, backend_->port(), shell_.phone().log);
  return SwitchToBackend(values);
}

std::string Runtime::SwitchToBackend(core::SettingValues& values) {
  using namespace core::setting;
  // The client's own switch to the development address does the rest.
  values[std::string(kDevBaseUrl)] = backend_->api_url();
  values[std::string(kUseDevBackend)] = "true";
  std::string base = backend_->base_url();
  if (base.ends_with('/')) base.pop_back();
  values[std::string(kGeocodingUrl)] = base;
  return "";
}

void Runtime::StopEmbeddedBackend() {
  if (backend_) backend_->Stop();
}

std::string Runtime::SetBackendFault(const std::string& rule) {
  if (!backend_) return "no embedded backend";
  if (rule == "clear") {
    backend_->ClearFaults();
    return "";
  }
  devserver::Result<devserver::FaultRule> parsed = devserver::ParseFaultRule(rule, 60000);
  if (!parsed.ok()) return parsed.error();
  backend_->SetFault(parsed.value().target, parsed.value().fault);
  return "";
}

}  // namespace app

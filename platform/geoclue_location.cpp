#include "platform/geoclue_location.hpp"

#include <dbus/dbus.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.GeoClue2";
constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* kManager = "org.freedesktop.GeoClue2.Manager";
constexpr const char* kClient = "org.freedesktop.GeoClue2.Client";
constexpr const char* kLocation = "org.freedesktop.GeoClue2.Location";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr int kCallTimeoutMs = 10000;
constexpr int kPollMs = 50;  // how long a stop or a start waits, at most, for the worker

// GeoClue's accuracy levels: city, street, exact.
dbus_uint32_t AccuracyLevel(float desired_accuracy_m) {
  if (desired_accuracy_m <= 100) return 8;
  if (desired_accuracy_m <= 1000) return 6;
  return 4;
}

struct Error {
  DBusError e;
  Error() { dbus_error_init(&e); }
  ~Error() { dbus_error_free(&e); }
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  bool set() const { return dbus_error_is_set(&e); }
  std::string text() const {
    return set() ? std::string(e.name) + ": " + (e.message ? e.message : "") : std::string();
  }
};

struct Message {
  DBusMessage* m = nullptr;
  explicit Message(DBusMessage* message) : m(message) {}
  ~Message() {
    if (m) dbus_message_unref(m);
  }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
};

}  // namespace

struct GeoClueLocation::Bus {
  DBusConnection* connection = nullptr;
  std::string client;  // the client object's path, once GeoClue gave one
  bool client_active = false;

  ~Bus() {
    if (connection) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
    }
  }

  // A blocking call on the worker; nullptr with `error` set when it failed.
  DBusMessage* Call(DBusMessage* call, Error& error) {
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(connection, call, kCallTimeoutMs, &error.e);
    dbus_message_unref(call);
    return reply;
  }

  bool CallVoid(const char* path, const char* interface, const char* method, Error& error) {
    Message reply(Call(dbus_message_new_method_call(kService, path, interface, method), error));
    return reply.m != nullptr;
  }

  bool SetProperty(const char* name, int type, const void* value, Error& error) {
    DBusMessage* call = dbus_message_new_method_call(kService, client.c_str(), kProperties, "Set");
    DBusMessageIter args, variant;
    const char* interface = kClient;
    const char signature[2] = {static_cast<char>(type), '\0'};
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &name);
    dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&args, &variant);
    Message reply(Call(call, error));
    return reply.m != nullptr;
  }

  // Reads one basic property of `type` into `out` (a double, or a const char* for a path).
  bool GetProperty(const char* path, const char* interface, const char* name, int type, void* out,
                   Error& error, Message& holder) {
    DBusMessage* call = dbus_message_new_method_call(kService, path, kProperties, "Get");
    dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                             DBUS_TYPE_INVALID);
    holder.m = Call(call, error);
    if (!holder.m) return false;
    DBusMessageIter args, variant;
    if (!dbus_message_iter_init(holder.m, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
      return false;
    dbus_message_iter_recurse(&args, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != type) return false;
    dbus_message_iter_get_basic(&variant, out);
    return true;
  }

  bool ServiceThere(Error& error) {
    if (dbus_bus_name_has_owner(connection, kService, &error.e)) return true;
    if (error.set()) return false;
    // Not running yet, but the bus would start it on the first call.
    Message reply(Call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "ListActivatableNames"),
                       error));
    if (!reply.m) return false;
    char** names = nullptr;
    int count = 0;
    if (!dbus_message_get_args(reply.m, &error.e, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &names, &count,
                               DBUS_TYPE_INVALID))
      return false;
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || std::strcmp(names[i], kService) == 0;
    dbus_free_string_array(names);
    return found;
  }
};

GeoClueLocation::GeoClueLocation(std::string bus_address, std::string desktop_id)
    : bus_address_(std::move(bus_address)), desktop_id_(std::move(desktop_id)) {
  worker_ = std::thread([this] { Run(); });
}

GeoClueLocation::~GeoClueLocation() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  worker_.join();
}

bool GeoClueLocation::Available() const {
  std::lock_guard lock(mutex_);
  return probe_ != Probe::Absent && !refused_;
}

void GeoClueLocation::Start(float desired_accuracy_m, float update_distance_m) {
  std::lock_guard lock(mutex_);
  if (started_ && status_ != LocationStatus::Failed) return;
  started_ = true;
  status_ = LocationStatus::Initializing;
  commands_.push_back({true, desired_accuracy_m, update_distance_m});
}

void GeoClueLocation::Stop() {
  std::lock_guard lock(mutex_);
  if (!started_) return;
  started_ = false;
  status_ = LocationStatus::Stopped;
  commands_.push_back({false, 0, 0});
}

LocationStatus GeoClueLocation::status() {
  std::lock_guard lock(mutex_);
  return status_;
}

LocationPosition GeoClueLocation::last_position() const {
  std::lock_guard lock(mutex_);
  return position_;
}

bool GeoClueLocation::WaitUntilProbed(int timeout_ms) const {
  std::unique_lock lock(mutex_);
  return probed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                          [this] { return probe_ != Probe::Unknown; });
}

std::string GeoClueLocation::last_error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void GeoClueLocation::Fail(const std::string& error, bool refused) {
  std::lock_guard lock(mutex_);
  error_ = error;
  refused_ = refused_ || refused;
  if (started_) status_ = LocationStatus::Failed;
}

void GeoClueLocation::ReadFix(Bus& bus, const std::string& location_path) {
  if (location_path.empty() || location_path == "/") return;
  Error error;
  Message lat_reply(nullptr), lon_reply(nullptr);
  double latitude = 0, longitude = 0;
  if (!bus.GetProperty(location_path.c_str(), kLocation, "Latitude", DBUS_TYPE_DOUBLE, &latitude,
                       error, lat_reply) ||
      !bus.GetProperty(location_path.c_str(), kLocation, "Longitude", DBUS_TYPE_DOUBLE, &longitude,
                       error, lon_reply)) {
    Fail("GeoClue: unreadable location " + location_path + ": " + error.text(), false);
    return;
  }
  std::lock_guard lock(mutex_);
  if (!started_) return;
  position_ = {latitude, longitude};
  status_ = LocationStatus::Running;
}

void GeoClueLocation::HandleStart(Bus& bus, const Command& command) {
  Error error;
  if (bus.client.empty()) {
    Message reply(bus.Call(
        dbus_message_new_method_call(kService, kManagerPath, kManager, "GetClient"), error));
    const char* path = nullptr;
    if (!reply.m || !dbus_message_get_args(reply.m, &error.e, DBUS_TYPE_OBJECT_PATH, &path,
                                           DBUS_TYPE_INVALID)) {
      Fail("GeoClue: no client: " + error.text(), false);
      return;
    }
    bus.client = path;
    const std::string rule = std::string("type='signal',sender='") + kService + "',interface='" +
                             kClient + "',member='LocationUpdated',path='" + bus.client + "'";
    dbus_bus_add_match(bus.connection, rule.c_str(), nullptr);
  }
  const char* id = desktop_id_.c_str();
  const dbus_uint32_t distance = static_cast<dbus_uint32_t>(command.distance_m);
  const dbus_uint32_t level = AccuracyLevel(command.accuracy_m);
  if (!bus.SetProperty("DesktopId", DBUS_TYPE_STRING, &id, error) ||
      !bus.SetProperty("DistanceThreshold", DBUS_TYPE_UINT32, &distance, error) ||
      !bus.SetProperty("RequestedAccuracyLevel", DBUS_TYPE_UINT32, &level, error)) {
    Fail("GeoClue: client not set up: " + error.text(), false);
    return;
  }
  if (!bus.CallVoid(bus.client.c_str(), kClient, "Start", error)) {
    // The agent (or the service's own rules) said no to this app.
    const bool refused = error.set() && std::strcmp(error.e.name, DBUS_ERROR_ACCESS_DENIED) == 0;
    Fail("GeoClue: start " + std::string(refused ? "refused" : "failed") + ": " + error.text(),
         refused);
    return;
  }
  bus.client_active = true;
  // A service that already has a fix gives it at once, without a signal.
  Message holder(nullptr);
  const char* location = nullptr;
  if (bus.GetProperty(bus.client.c_str(), kClient, "Location", DBUS_TYPE_OBJECT_PATH, &location,
                      error, holder))
    ReadFix(bus, location);
}

void GeoClueLocation::HandleStop(Bus& bus) {
  if (!bus.client_active) return;
  bus.client_active = false;
  Error error;
  if (!bus.CallVoid(bus.client.c_str(), kClient, "Stop", error)) {
    std::lock_guard lock(mutex_);
    error_ = "GeoClue: stop failed: " + error.text();
  }
}

void GeoClueLocation::Run() {
  Bus bus;
  {
    Error error;
    if (bus_address_.empty()) {
      bus.connection = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error.e);
    } else {
      bus.connection = dbus_connection_open_private(bus_address_.c_str(), &error.e);
      if (bus.connection && !dbus_bus_register(bus.connection, &error.e)) {
        dbus_connection_close(bus.connection);
        dbus_connection_unref(bus.connection);
        bus.connection = nullptr;
      }
    }
    if (bus.connection) dbus_connection_set_exit_on_disconnect(bus.connection, FALSE);
    const bool there = bus.connection && bus.ServiceThere(error);
    std::lock_guard lock(mutex_);
    probe_ = there ? Probe::Present : Probe::Absent;
    if (!there)
      error_ = bus.connection
                   ? "GeoClue is not on the bus" + (error.set() ? ": " + error.text() : "")
                   : "no bus for GeoClue: " + error.text();
  }
  probed_.notify_all();

  while (true) {
    std::deque<Command> commands;
    {
      std::lock_guard lock(mutex_);
      if (quit_) break;
      commands.swap(commands_);
    }
    for (const Command& command : commands) {
      if (!bus.connection) {
        Fail(error_, false);
      } else if (command.start) {
        HandleStart(bus, command);
      } else {
        HandleStop(bus);
      }
    }
    if (!bus.connection) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
      continue;
    }
    if (!dbus_connection_read_write(bus.connection, kPollMs)) {
      Fail("GeoClue: the bus went away", false);
      {
        std::lock_guard lock(mutex_);
        probe_ = Probe::Absent;
      }
      dbus_connection_close(bus.connection);
      dbus_connection_unref(bus.connection);
      bus.connection = nullptr;
      continue;
    }
    while (DBusMessage* raw = dbus_connection_pop_message(bus.connection)) {
      Message message(raw);
      if (!dbus_message_is_signal(raw, kClient, "LocationUpdated") || bus.client.empty() ||
          bus.client != (dbus_message_get_path(raw) ? dbus_message_get_path(raw) : ""))
        continue;
      const char* old_path = nullptr;
      const char* new_path = nullptr;
      if (dbus_message_get_args(raw, nullptr, DBUS_TYPE_OBJECT_PATH, &old_path,
                                DBUS_TYPE_OBJECT_PATH, &new_path, DBUS_TYPE_INVALID))
        ReadFix(bus, new_path);
    }
  }
  if (bus.connection) HandleStop(bus);
}

}  // namespace platform

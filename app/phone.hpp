#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/options.hpp"
#include "platform/alert_dialog.hpp"
#include "platform/device.hpp"
#include "platform/log.hpp"
#include "platform/native_maps.hpp"
#include "platform/video_player.hpp"

namespace app {

struct ShellSettings;

// The simulated phone the app runs on: its log, device services, dialogs, video player and
// map component. The shell draws what they show and feeds them the visitor's input.
struct Phone {
  platform::Log log;
  platform::Device device;
  platform::AlertDialogs alerts;
  platform::VideoPlayer video;
  // Made by the wiring, which knows the directions page setting; none until then.
  std::unique_ptr<platform::NativeMaps> maps;
  // With --date the local clock starts at noon of that day (at --time if given; --time alone
  // keeps today's date) and runs with engine time, so a headless run reads the same times on
  // every run.
  std::optional<platform::LocalDateTime> clock_start;
};

// Sets what the phone reports from the command line and the shell's screen. In a window an
// opened address is also handed to the desktop's handler; headless runs only log it.
void ConfigurePhone(const Options& options, const ShellSettings& settings, bool window,
                    Phone& phone);

// The shipped program's position: without --position it comes from the desktop's location
// service (GeoClue), which counts as switched off when it is not there. Tests keep the
// simulation.
void UseDesktopLocation(const Options& options, Phone& phone);

// Moves a started clock to `clock_start` plus `seconds` of engine time.
void AdvanceClock(Phone& phone, double seconds);

// True when `program` is an executable file in one of PATH's directories.
bool ProgramInPath(const std::string& program);

}  // namespace app

/*
 * Runs the server from command line to shutdown: it parses the arguments, starts the server, then
 * waits in sigwait until SIGINT or SIGTERM tells it to stop. The exit status is 2 for a bad
 * command line, 1 when the start fails and 0 after help or a normal stop.
 */
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "devserver/options.hpp"
#include "devserver/server.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto cl = devserver::ParseCommandLine(args);
  if (!cl.ok()) {
    std::fprintf(stderr, "paseo-devserver: %s\n%s", cl.error().c_str(),
                 devserver::CommandLineHelp().c_str());
    return 2;
  }
  if (cl->help) {
    std::fputs(devserver::CommandLineHelp().c_str(), stdout);
    return 0;
  }
  // Block the stop signals before any thread starts, so they all reach sigwait below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Threads inherit this mask, so it must be set before Start; an unblocked thread would let the
  // signal end the process without Stop.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  devserver::Server server(cl->settings);
  if (devserver::Status s = server.Start(); !s.ok()) {
    std::fprintf(stderr, "paseo-devserver: %s\n", s.error.c_str());
    return 1;
  }
  std::printf("paseo-devserver: serving %s (api %s, geocoder %s, demo seed %llu, db %s)\n",
              server.base_url().c_str(), server.api_url().c_str(), server.geocode_url().c_str(),
              static_cast<unsigned long long>(server.seed().value_or(0)),
              cl->settings.db_path.c_str());
  std::fflush(stdout);
  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  server.Stop();
  std::printf("paseo-devserver: stopped\n");
  return 0;
}

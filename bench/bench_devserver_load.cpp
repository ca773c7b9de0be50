// The development backend under the loads that used to stop it.
//
// BM_FortyConcurrentSignIns runs the standalone paseo-devserver (a later start, on a database a
// first one made, with the real password-hashing cost) and signs one visitor in 40 times at
// once, over and over, sampling the process's resident memory every 2 ms. Arg 0 is the backend
// as shipped (as many hashes at once as fit in 192 MiB); arg 1 lets all 32 workers hash at once,
// as before. They report
//   "peak_mb": the most resident memory seen (VmHWM of the process, its start included)
//   "of_goal": peak_mb / 300 MB (goal: under 1)
//
// BM_GoodRequestBesideSlowClients times one GETSTATES while 40 clients (arg 40) each send one
// header line every 0.3 s, against the same request with none (arg 0), on the backend as the
// app embeds it:
//   "of_goal": the request's time / 1 s (goal: under 1)

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/server.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

httplib::MultipartFormDataItems Form(const std::string& action,
                                     std::vector<std::pair<std::string, std::string>> fields) {
  httplib::MultipartFormDataItems items = {{"ACTION", action, "", "text/plain"}};
  for (auto& [name, value] : fields) items.push_back({name, value, "", "text/plain"});
  items.push_back({"LENGUAGE", "ENGLISH", "", "text/plain"});
  return items;
}

bool Succeeded(const httplib::Result& reply) {
  return reply && reply->status == 200 && reply->body.rfind("{\"STATUS\":0", 0) == 0;
}

// One paseo-devserver process, stopped with its object.
class Backend {
 public:
  Backend(const std::string& db, std::vector<std::string> extra) {
    std::vector<std::string> args = {PASEO_DEVSERVER_BINARY, "--port", "0", "--db", db};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // "paseo-devserver: serving http://127.0.0.1:PORT/ (...)"
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) line += c;
    ::close(out[0]);
    const std::string marker = "127.0.0.1:";
    const size_t at = line.find(marker);
    if (at == std::string::npos) std::abort();
    port_ = std::atoi(line.c_str() + at + marker.size());
  }
  ~Backend() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  int port() const { return port_; }
  // A line of /proc/PID/status, in MB.
  double StatusMb(const char* key) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string name;
    double kb = 0;
    while (status >> name) {
      if (name == key) {
        status >> kb;
        return kb / 1024;
      }
      status.ignore(1 << 12, '\n');
    }
    return 0;
  }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

constexpr int kSignIns = 40;

void BM_FortyConcurrentSignIns(benchmark::State& state) {
  const fs::path db =
      fs::temp_directory_path() / ("paseo-bench-signins-" + std::to_string(::getpid()) + ".sqlite");
  fs::remove(db);
  { Backend first(db.string(), {"--no-control"}); }  // makes the demo data
  std::vector<std::string> extra = {"--no-control"};
  if (state.range(0) == 1) extra = {"--no-control", "--concurrent-hashes", "32"};
  double peak = 0;
  int failed = 0;
  {
    Backend backend(db.string(), extra);
    httplib::Client setup("127.0.0.1", backend.port());
    setup.set_read_timeout(30, 0);
    const auto registered =
        setup.Post("/api/auth/REGISTER", Form("REGISTER", {{"USERNAME", "bench@example.com"},
                                                           {"PASSWORD", "ocho-letras"},
                                                           {"NAME", "Ana"},
                                                           {"LASTNAME", "Ruiz"},
                                                           {"PHONE", "9841234567"}}));
    if (!Succeeded(registered)) state.SkipWithError("the visitor could not register");
    for (auto _ : state) {
      std::atomic<int> running{kSignIns};
      std::vector<std::thread> visitors;
      for (int i = 0; i < kSignIns; ++i) {
        visitors.emplace_back([&] {
          httplib::Client client("127.0.0.1", backend.port());
          client.set_read_timeout(60, 0);
          if (!Succeeded(client.Post(
                  "/api/auth/LOGIN",
                  Form("LOGIN", {{"USERNAME", "bench@example.com"}, {"PASSWORD", "ocho-letras"}}))))
            ++failed;
          --running;
        });
      }
      while (running > 0) {
        peak = std::max(peak, backend.StatusMb("VmRSS:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      for (std::thread& t : visitors) t.join();
    }
    peak = std::max(peak, backend.StatusMb("VmHWM:"));
  }
  fs::remove(db);
  if (failed > 0) state.SkipWithError("a sign-in failed");
  state.counters["peak_mb"] = peak;
  state.counters["of_goal"] = peak / 300;
}
BENCHMARK(BM_FortyConcurrentSignIns)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Clients that each send one header line every 0.3 s.
class SlowClients {
 public:
  SlowClients(int port, int count) {
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(static_cast<uint16_t>(port));
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) std::abort();
      fds_.push_back(fd);
    }
    sender_ = std::thread([this] {
      Send("POST /api/auth/GETSTATES HTTP/1.1\r\n");
      for (int line = 0; !stop_; ++line) {
        for (int i = 0; i < 30 && !stop_; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Send("X-Slow-" + std::to_string(line) + ": 1\r\n");
      }
    });
  }
  ~SlowClients() {
    stop_ = true;
    sender_.join();
    for (int fd : fds_) ::close(fd);
  }

 private:
  void Send(const std::string& text) {
    for (int fd : fds_) ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
  }
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::thread sender_;
};

void BM_GoodRequestBesideSlowClients(benchmark::State& state) {
  devserver::Settings settings;
  settings.hashing = devserver::PasswordHashing::FastForTests();
  devserver::Server server(settings);
  if (!server.Start().ok()) std::abort();
  const int slow_count = static_cast<int>(state.range(0));
  double slowest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // New slow clients for each request, half a deadline in: well inside their heads.
    auto slow = std::make_unique<SlowClients>(server.port(), slow_count);
    if (slow_count > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(10, 0);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = Succeeded(client.Post("/api/auth/GETSTATES", Form("GETSTATES", {})));
    slowest = std::max(
        slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    if (!ok) state.SkipWithError("the good request failed");
    slow.reset();
    state.ResumeTiming();
  }
  state.counters["slowest_ms"] = slowest * 1000;
  state.counters["of_goal"] = slowest;
}
BENCHMARK(BM_GoodRequestBesideSlowClients)
    ->Arg(0)
    ->Arg(40)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
